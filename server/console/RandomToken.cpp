#include "server/console/RandomToken.h"

#include "common/sign/MinisignFormat.h"

#include <sodium.h>

#include <array>

QByteArray RandomToken() {
    std::array<unsigned char, 32> bytes{};
    if (!StartSodium())
        qFatal("libsodium cannot start: no random session tokens");
    randombytes_buf(bytes.data(), bytes.size());
    return ArrayBytes(bytes).toHex();
}
