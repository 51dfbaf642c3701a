#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <array>
#include <cstring>
#include <optional>

// The pieces of minisign's file formats that keys and signatures share.

using MinisignKeyId = std::array<unsigned char, 8>;

inline constexpr char kUntrustedPrefix[] = "untrusted comment: ";
inline constexpr char kTrustedPrefix[] = "trusted comment: ";
inline constexpr char kLegacyAlgorithm[] = "Ed";
inline constexpr char kPrehashedAlgorithm[] = "ED";

template <size_t N> QByteArray ArrayBytes(const std::array<unsigned char, N>& array) {
    return QByteArray(reinterpret_cast<const char*>(array.data()), qsizetype(N));
}

// The caller has checked that bytes holds N bytes from nAt.
template <size_t N>
void CopyBytes(const QByteArray& bytes, qsizetype nAt, std::array<unsigned char, N>& out) {
    std::memcpy(out.data(), bytes.constData() + nAt, N);
}

// libsodium is ready for use; false only when it cannot start.
bool StartSodium();

QByteArray Base64(const QByteArray& bytes);
// The whole text must be standard base64 of exactly nSize bytes.
std::optional<QByteArray> FromBase64(const QByteArray& text, qsizetype nSize);

// The text's lines without their line ends.
QByteArrayList TextLines(const QByteArray& text);

// As minisign prints key ids: the 8 bytes as one little-endian number in upper-case hex.
QByteArray KeyIdText(const MinisignKeyId& keyId);
