/*
 * Writes each text to its own file, numbered from seed-0, and returns an exit code for main: 2 for
 * wrong arguments, 1 at the first file that fails.
 */
#include "fuzz/catalog/SyncSeeds.h"

#include <QFile>

#include <cstdio>

int WriteSeeds(int argc, char** argv, const QStringList& seeds) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        QFile file(QFile::decodeName(argv[1]) + QStringLiteral("/seed-%1").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(seeds[i].toUtf8()) < 0)
            return 1;
    }
    return 0;
}

// An empty field keeps its separator, so later fields hold their positions.
QString Fields(const QStringList& fields) {
    return fields.join(QChar(0x11));
}
