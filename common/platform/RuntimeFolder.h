#pragma once

#include <QString>

// A folder of this user alone for sockets and locks: nobody else can take a name in it or pose as
// one of this user's programs. XDG_RUNTIME_DIR when it is such a folder; otherwise jovra-runtime in
// the user's cache folder, made 0700 and used only while this user owns it and nobody else may
// enter it; when even that is taken, a folder of a name nobody could guess, made for this process.
// Never a fixed name in a shared folder.
QString UserRuntimeFolder();
