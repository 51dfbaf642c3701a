#pragma once

#include "common/zip/ZipEntryInfo.h"

// Attributes and permission bits from the host in the high byte of "version made by" and the
// external attributes of the central directory.
void ApplyHostAttributes(quint32 nVersionMadeBy, quint32 nExternal, ZipEntryInfo& info);

// Permission bits for a file written from the entry: those its Unix host stored, else those of the
// regular file it replaces (nReplacedMode, -1 when none), else rw for all; read-only clears the
// write bits. Set-id and sticky bits are never restored.
quint32 EntryFileMode(const ZipEntryInfo& info, int nReplacedMode);
