#!/usr/bin/env python3
"""Writes the zip archive the tests describe on stdin (JSON) with Python's zipfile.

{"path": ..., "entries": [{"name": hex, "data": hex, "zeros": n, "method": 0|8,
"date_time": [y, m, d, H, M, S], "create_system": n, "create_version": n, "external": n,
"flags": n, "local_extra": hex}]}
Names are written as the bytes given, with the flags given; a local extra field goes into the
local header only, as archivers that keep access times there write it. An entry's data is "zeros"
zero bytes followed by "data"; the zeros become holes in the archive, so that an entry of several
GiB takes no room on a file system with sparse files.
"""
import json
import sys
import zipfile

CHUNK = 1 << 24
ZEROS = bytes(CHUNK)


class RawNameInfo(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.raw_name, self.flag_bits | self.wanted_flags


class SparseFile:
    """A file that skips over blocks of zeros instead of writing them."""

    def __init__(self, path):
        self.file = open(path, "wb")
        self.position = 0
        self.end = 0

    def write(self, data):
        if len(data) >= 4096 and data == (ZEROS if len(data) == CHUNK else bytes(len(data))):
            self.file.seek(len(data), 1)
        else:
            self.file.write(data)
        self.position += len(data)
        self.end = max(self.end, self.position)
        return len(data)

    def tell(self):
        return self.position

    def seek(self, offset, whence=0):
        self.position = self.file.seek(offset, whence)
        return self.position

    def seekable(self):
        return True

    def flush(self):
        self.file.flush()

    def close(self):
        self.file.truncate(self.end)
        self.file.close()


def main():
    layout = json.load(sys.stdin)
    out = SparseFile(layout["path"])
    with zipfile.ZipFile(out, "w") as archive:
        for entry in layout["entries"]:
            info = RawNameInfo(date_time=tuple(entry["date_time"]))
            info.raw_name = bytes.fromhex(entry["name"])
            info.filename = info.raw_name.decode("latin-1")
            info.wanted_flags = entry["flags"]
            info.compress_type = zipfile.ZIP_DEFLATED if entry["method"] == 8 else zipfile.ZIP_STORED
            info.create_system = entry["create_system"]
            info.create_version = entry["create_version"]
            info.external_attr = entry["external"]
            info.extra = bytes.fromhex(entry["local_extra"])
            data = bytes.fromhex(entry["data"])
            zeros = entry.get("zeros", 0)
            info.file_size = zeros + len(data)
            with archive.open(info, "w", force_zip64=info.file_size > 0x7FFFFFFF) as dest:
                while zeros > 0:
                    dest.write(ZEROS if zeros >= CHUNK else bytes(zeros))
                    zeros -= CHUNK
                dest.write(data)
            info.extra = b""
    out.close()


if __name__ == "__main__":
    main()
