#include "server/console/ConsoleStore.h"

#include "server/store/StoreSchema.h"

StoreDatabase& ConsoleStore::Db() {
    if (!m_db) {
        QString strError;
        std::optional<StoreDatabase> db = StoreDatabase::Open(m_location, strError);
        if (!db)
            throw SqlError(strError);
        MigrateSchema(*db);
        m_db.emplace(std::move(*db));
    }
    return *m_db;
}
