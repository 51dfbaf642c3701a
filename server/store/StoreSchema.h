#pragma once

#include "server/store/StoreDatabase.h"

// The schema version this server writes and reads.
int KnownSchemaVersion();

// Creates the schema or brings an older one up to date, one step per version, each step in its
// own transaction. A store of a newer version than known is refused, untouched. Throws SqlError.
void MigrateSchema(StoreDatabase& store);
