#pragma once

#include "server/store/StoreDatabase.h"
#include "server/store/StoreLocation.h"

#include <optional>

// The console's own connection to the report store, for the one thread that uses it: opened, and
// the schema brought up to date, at first use, and again after Drop.
class ConsoleStore {
public:
    explicit ConsoleStore(StoreLocation location) : m_location(std::move(location)) {}

    // Throws SqlError when the store cannot be opened.
    StoreDatabase& Db();
    // After a failure: the next use opens a new connection.
    void Drop() { m_db.reset(); }

private:
    const StoreLocation m_location;
    std::optional<StoreDatabase> m_db;
};
