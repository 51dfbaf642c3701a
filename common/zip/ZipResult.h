#pragma once

#include <QtGlobal>

// Result of every ZipReader operation: 0 is success, callers only test for non-zero.
enum ZipResult : quint32 {
    ZR_OK = 0,
    ZR_ARGUMENT = 0x10000,  // index out of range, or an unusable base folder
    ZR_NOFILE = 0x200,      // archive unreadable, or the output cannot be created under its name
    ZR_LOCALHEADER = 0x700, // the local header does not match the central directory
    ZR_LOCALEXTRA = 0x800,  // the local extra field cannot be reached or read
    ZR_WRITE = 0x400,       // writing the output file failed
    ZR_PASSWORD = 0x1000,   // the entry is encrypted
    ZR_DATA = 0x5000000,    // data unreadable, not decompressible, or not matching its CRC-32
    ZR_STOPPED = 0x20000,   // the caller stopped an extraction between two entries
};
