#pragma once

#include <QString>

// Room an unpacked package needs beside what it replaces: its size and a margin for the file
// system's own use.
qint64 RoomNeeded(qint64 nUnpackedSize);

// Whether the file system that holds strFolder has RoomNeeded(nUnpackedSize) free. A file system
// that cannot tell counts as having room: the unpacking itself still fails cleanly when it fills.
bool HasRoomFor(const QString& strFolder, qint64 nUnpackedSize);
