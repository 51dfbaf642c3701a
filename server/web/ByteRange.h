#pragma once

#include <QtGlobal>

#include <string>

// What a Range header asks of a body of nSize bytes. One byte range is served: "bytes=a-b",
// "bytes=a-" or "bytes=-n" (the last n bytes); anything else (several ranges, another unit, a
// malformed value) is ignored, and the whole body goes out.
struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind eKind = Kind::Whole;
    qint64 nFirst = 0;
    qint64 nLast = -1; // inclusive
};

ByteRange ParseByteRange(const std::string& header, qint64 nSize);
