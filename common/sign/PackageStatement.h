#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// What a package is, as the trusted comment of its .minisig states it, on one line:
//   jovra-package kind=tool ids=<id>[,<id>...] size=<bytes>
//   jovra-package kind=client version=<version> sertime=<sertime> size=<bytes>
// The first word is fixed; then key=value words separated by single spaces, each key once and in
// any order, none unknown. An operator writes the same line with minisign -S -t "...".
struct PackageStatement {
    enum class Kind { Tool, Client };

    Kind eKind = Kind::Tool;
    QList<int> ids;     // tools only; each as ReadPlainId takes it
    QString strVersion; // clients only
    QString strSertime; // clients only: decimal digits
    qint64 nSize = 0;

    // Nothing unless the line is a well-formed statement of one kind with all its keys.
    static std::optional<PackageStatement> Parse(QByteArrayView line);
    QByteArray Format() const;

    bool NamesTool(int nId) const { return eKind == Kind::Tool && ids.contains(nId); }
};

// The statement a .minisig's trusted comment makes; to be believed only once the signature has
// verified against the trusted key.
std::optional<PackageStatement> StatementOf(const QByteArray& signature);

// Server time stamps compared as numbers: an installed one that is empty (or not a number) counts
// as 0; a candidate that is not a plain decimal number is never newer.
bool IsNewerSertime(QStringView candidate, QStringView installed);
