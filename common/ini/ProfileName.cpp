/*
 * Turns section and key names into folded bytes plus a hash, so that names differing only in case
 * become equal keys. Names of pure ASCII take a quick path byte by byte, and the first other
 * character sends the whole name through Qt's case folding. All paths end in MakeKey, so equal
 * folded bytes get equal hashes whether the key owns or borrows them.
 */
#include "common/ini/ProfileName.h"

#include "common/ini/ProfileText.h"

#include <QString>

#include <algorithm>

namespace {

bool IsAscii(char16_t c) {
    return c < 0x80;
}

bool IsUpperAscii(char16_t c) {
    return c >= 'A' && c <= 'Z';
}

char LowerAscii(char16_t c) {
    return char(IsUpperAscii(c) ? c - 'A' + 'a' : c);
}

// FNV-1a, cheaper than the general byte hash for names of a few bytes, with a final mix because
// the index takes its buckets from the low bits.
ProfileNameKey MakeKey(QByteArray baFolded) {
    quint64 nHash = 14695981039346656037ULL;
    // Iterating over a view keeps a borrowed array from detaching, which would copy it. The cast
    // stops bytes from 0x80 up from being sign-extended into the high bits of the hash.
    for (const char c : QByteArrayView(baFolded))
        nHash = (nHash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    nHash ^= nHash >> 33;
    nHash *= 0xff51afd7ed558ccdULL;
    nHash ^= nHash >> 33;
    return ProfileNameKey{std::move(baFolded), size_t(nHash)};
}

QByteArray FoldOther(const QString& strName) {
    return strName.toCaseFolded().toUtf8();
}

} // namespace

bool operator==(const ProfileNameKey& left, const ProfileNameKey& right) {
    return left.m_nHash == right.m_nHash && left.m_baFolded == right.m_baFolded;
}

size_t qHash(const ProfileNameKey& key, size_t nSeed) {
    return key.m_nHash ^ nSeed;
}

ProfileNameKey FoldProfileName(QByteArrayView baUtf8) {
    QByteArray baFolded(baUtf8.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < baUtf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(baUtf8[i]);
        // The bytes folded so far are dropped, because case folding needs whole characters and not
        // single UTF-8 bytes.
        if (!IsAscii(c))
            return MakeKey(FoldOther(ProfileTextFromUtf8(baUtf8)));
        baFolded[i] = LowerAscii(c);
    }
    return MakeKey(std::move(baFolded));
}

// "port" is borrowed as it stands, while "Port" and names beyond ASCII get a folded copy.
ProfileNameKey BorrowFoldedProfileName(QByteArrayView baUtf8) {
    const bool bFolded = std::none_of(baUtf8.begin(), baUtf8.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return !IsAscii(u) || IsUpperAscii(u);
    });
    return bFolded ? MakeKey(QByteArray::fromRawData(baUtf8.data(), baUtf8.size()))
                   : FoldProfileName(baUtf8);
}

// Using the buffer again for another name overwrites the bytes of a key that still borrows it.
ProfileNameKey FoldProfileName(QStringView strName, ProfileNameBuffer& buffer) {
    buffer.resize(strName.size());
    for (qsizetype i = 0; i < strName.size(); ++i) {
        const char16_t c = strName[i].unicode();
        if (!IsAscii(c))
            return MakeKey(FoldOther(strName.toString()));
        buffer[i] = LowerAscii(c);
    }
    return MakeKey(QByteArray::fromRawData(buffer.data(), buffer.size()));
}
