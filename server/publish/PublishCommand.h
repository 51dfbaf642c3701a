#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// `jovra-server publish ARGS`: edits the catalog under its publishing lock and prints what changed
// to out (problems to err). The exit code: 0 done, 1 refused or failed, 2 a wrong command line.
int RunPublish(const QStringList& args, QTextStream& out, QTextStream& err);
