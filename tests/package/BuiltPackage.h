#pragma once

#include <QString>
#include <QStringList>

#include <utility>

// The package strName_<version>_<arch>.deb that the target "package" built (scripts/test builds
// it before the tests); empty when there is none.
QString BuiltPackage(const QString& strName);

// Exit code and merged output of a tool run to its end; -1 when it did not end normally.
std::pair<int, QString> RunTool(const QString& strProgram, const QStringList& args);
