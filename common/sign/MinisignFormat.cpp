/*
 * Converts between raw bytes and the text pieces of minisign files through libsodium and Qt.
 * Decoding is strict about length and trailing characters, so callers can copy fields at fixed
 * offsets without checking sizes again.
 */
#include "common/sign/MinisignFormat.h"

#include <sodium.h>

bool StartSodium() {
    // sodium_init gives 1 when it has already run, so repeated calls succeed.
    return sodium_init() >= 0;
}

QByteArray Base64(const QByteArray& bytes) {
    constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
    // The length counts a terminating zero: 42 bytes need 56 characters and 57 bytes of room.
    QByteArray text(qsizetype(sodium_base64_encoded_len(size_t(bytes.size()), kVariant)), '\0');
    sodium_bin2base64(text.data(), size_t(text.size()),
                      reinterpret_cast<const unsigned char*>(bytes.constData()),
                      size_t(bytes.size()), kVariant);
    text.chop(1); // the terminating zero
    return text;
}

std::optional<QByteArray> FromBase64(const QByteArray& text, qsizetype nSize) {
    // One spare byte tells a longer text from one of the right size.
    QByteArray bytes(nSize + 1, '\0');
    size_t nDecoded = 0;
    const char* pEnd = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), size_t(bytes.size()),
                          text.constData(), size_t(text.size()), nullptr, &nDecoded, &pEnd,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        pEnd != text.constData() + text.size() || nDecoded != size_t(nSize))
        return std::nullopt;
    bytes.truncate(nSize);
    return bytes;
}

QByteArrayList TextLines(const QByteArray& text) {
    // A final line break yields an empty last line: "a\r\nb\n" gives "a", "b" and "".
    QByteArrayList lines = text.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

QByteArray KeyIdText(const MinisignKeyId& keyId) {
    QByteArray text;
    // Last byte first, two digits each: an id that starts with 0x0a and ends with 0x01 prints as
    // "01...0A".
    for (auto it = keyId.rbegin(); it != keyId.rend(); ++it)
        text += QByteArray::number(*it, 16).rightJustified(2, '0');
    return text.toUpper();
}
