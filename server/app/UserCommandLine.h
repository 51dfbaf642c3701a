#pragma once

#include <QStringList>

// jovra-server user add NAME | user remove NAME | user list, with the store named as for serving
// (--catalog DIR, --store URL, --config FILE). arguments are the program's, "user" second.
// Returns the exit code.
int RunUserCommandLine(const QStringList& arguments);
