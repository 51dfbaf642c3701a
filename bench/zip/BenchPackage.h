#pragma once

#include <QString>

struct BenchPackageSize {
    int nFiles = 0;
    qint64 nUncompressed = 0;
    qint64 nPackage = 0;
};

// Writes a package of 1,000 files in 50 folders, about 100 MB, always the same bytes: sizes
// spread from 1 KB to 900 KB; 70 % random bytes (half of them stored), 20 % text, 10 % runs.
bool WriteBenchPackage(const QString& strPath, BenchPackageSize& size);

// Writes a package of four files of 256 MiB, 1 GiB in all, always the same bytes: two of random
// bytes (stored), one of text and one of runs (both deflated).
bool WriteLargeBenchPackage(const QString& strPath, BenchPackageSize& size);
