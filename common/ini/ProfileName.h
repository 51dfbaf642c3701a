#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>
#include <QVarLengthArray>

#include <cstddef>

// Section and key names compare without regard to case: both sides fold to the same bytes (ASCII
// lowered, other text case-folded). The key carries its hash, so index probes compare hashes
// before bytes.
struct ProfileNameKey {
    QByteArray m_baFolded;
    size_t m_nHash = 0;
};

bool operator==(const ProfileNameKey& left, const ProfileNameKey& right);
size_t qHash(const ProfileNameKey& key, size_t nSeed);

ProfileNameKey FoldProfileName(QByteArrayView baUtf8);

// The borrowing forms avoid an allocation per name; their key is valid while its source is.

// Borrows baUtf8 itself when it is folded already.
ProfileNameKey BorrowFoldedProfileName(QByteArrayView baUtf8);

using ProfileNameBuffer = QVarLengthArray<char, 128>;

// Folds into buffer and borrows it; a name beyond ASCII gets storage of its own.
ProfileNameKey FoldProfileName(QStringView strName, ProfileNameBuffer& buffer);
