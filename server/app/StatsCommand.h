#pragma once

#include <QStringList>

// jovra-server stats [--catalog DIR | --store URL] [--days N] [--format text|csv|json]: the
// figures of the store on standard output. Returns the exit code.
int RunStatsCommand(const QStringList& arguments);
