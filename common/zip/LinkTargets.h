#pragma once

#include "common/zip/ZipEntryInfo.h"

#include <QList>
#include <QStringList>

#include <optional>

// The text of the symbolic link each link entry is made as: its target resolved in the package's
// own tree, then, with bStripTop, moved with the names that lose their top folder, and written
// relative to the link's folder; empty for the other entries. Nothing when a link leads outside
// the target folder, absolutely or through another link of the package, or when an entry would be
// written through a link.
std::optional<QStringList> LinkTexts(const QList<ZipEntryInfo>& entries, bool bStripTop);
