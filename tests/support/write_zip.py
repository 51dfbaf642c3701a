#!/usr/bin/env python3
"""Writes the zip archive the tests describe on stdin (JSON) with Python's zipfile.

{"path": ..., "entries": [{"name": hex, "data": hex, "method": 0|8, "date_time": [y, m, d, H, M, S],
"create_system": n, "create_version": n, "external": n, "flags": n, "local_extra": hex}]}
Names are written as the bytes given, with the flags given; a local extra field goes into the
local header only, as archivers that keep access times there write it.
"""
import json
import sys
import zipfile


class RawNameInfo(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.raw_name, self.flag_bits | self.wanted_flags


def main():
    spec = json.load(sys.stdin)
    with zipfile.ZipFile(spec["path"], "w") as archive:
        for entry in spec["entries"]:
            info = RawNameInfo(date_time=tuple(entry["date_time"]))
            info.raw_name = bytes.fromhex(entry["name"])
            info.filename = info.raw_name.decode("latin-1")
            info.wanted_flags = entry["flags"]
            info.compress_type = zipfile.ZIP_DEFLATED if entry["method"] == 8 else zipfile.ZIP_STORED
            info.create_system = entry["create_system"]
            info.create_version = entry["create_version"]
            info.external_attr = entry["external"]
            info.extra = bytes.fromhex(entry["local_extra"])
            archive.writestr(info, bytes.fromhex(entry["data"]), compresslevel=6)
            info.extra = b""


if __name__ == "__main__":
    main()
