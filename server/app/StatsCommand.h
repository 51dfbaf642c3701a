#pragma once

#include <QStringList>

// jovra-server stats [--catalog DIR | --store URL | --config FILE] [--days N] [--format F]: the
// figures of the store on standard output. Returns the exit code.
int RunStatsCommand(const QStringList& arguments);
