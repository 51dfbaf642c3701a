#pragma once

#include <QtGlobal>

// A TCP port of 127.0.0.1 that nothing listens on at the moment of asking.
quint16 FreeLocalPort();
// Whether something accepts a connection at that port of 127.0.0.1 now.
bool AcceptsConnections(quint16 nPort);
