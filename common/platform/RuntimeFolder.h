#pragma once

#include <QString>

// A folder of this user alone for sockets and locks: nobody else can take a name in it or pose as
// one of this user's programs. The temporary folder when the system names none.
QString UserRuntimeFolder();
