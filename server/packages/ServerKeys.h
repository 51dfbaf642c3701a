#pragma once

#include <QString>

// --keygen: a new key pair for --sign-key in strDir, jovra.key (owner only) and jovra.pub, the
// folder made when missing. strMessage says where they are and what jovra.ini needs, or what
// failed.
bool MakeServerKeys(const QString& strDir, QString& strMessage);
