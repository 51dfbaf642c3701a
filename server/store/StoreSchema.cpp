#include "server/store/StoreSchema.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Step n brings the schema from version n to n + 1. A new table or column is a new step at the
// end; a step that has shipped is never changed. "%ID%" is each database's row id column.
const QList<QStringList>& Migrations() {
    static const QList<QStringList> s_steps = {
        {
            // Every request and report as it came: at is when the server took it (milliseconds
            // since 1970, UTC) and day its UTC day; origin and seq name it once, so that a row
            // written again from the spool is not counted twice.
            u"CREATE TABLE reports (id %ID%, origin BIGINT NOT NULL, seq BIGINT NOT NULL,"
            " at BIGINT NOT NULL, day INTEGER NOT NULL, request TEXT NOT NULL, peer TEXT NOT NULL,"
            " mac TEXT NOT NULL, version TEXT, tool BIGINT, offered_version TEXT,"
            " offered_sertime TEXT, fields TEXT NOT NULL)"_s,
            u"CREATE UNIQUE INDEX reports_origin ON reports (origin, seq)"_s,
            u"CREATE INDEX reports_day ON reports (day)"_s,
            u"CREATE INDEX reports_feedback ON reports (at) WHERE request = 'feedback'"_s,
            // Days before rolled_until are summed up in day_totals and day_tools.
            u"CREATE TABLE rollup_state (rolled_until INTEGER NOT NULL)"_s,
            u"INSERT INTO rollup_state (rolled_until) VALUES (0)"_s,
            u"CREATE TABLE day_totals (day INTEGER PRIMARY KEY, active BIGINT NOT NULL,"
            " starts BIGINT NOT NULL, new_desktops BIGINT NOT NULL)"_s,
            u"CREATE TABLE day_tools (day INTEGER NOT NULL, tool BIGINT NOT NULL,"
            " runs BIGINT NOT NULL, PRIMARY KEY (day, tool))"_s,
            // Each desktop's first day and latest version, over the rolled-up days.
            u"CREATE TABLE desktops (mac TEXT PRIMARY KEY, first_day INTEGER NOT NULL,"
            " last_version TEXT, last_version_at BIGINT, last_version_day INTEGER)"_s,
            u"CREATE INDEX desktops_first_day ON desktops (first_day)"_s,
            u"CREATE INDEX desktops_version_day ON desktops (last_version_day)"_s,
            // Which desktop was offered which client, and when it first ran it.
            u"CREATE TABLE offers (version TEXT NOT NULL, sertime TEXT NOT NULL,"
            " mac TEXT NOT NULL, offered_at BIGINT NOT NULL, adopted_at BIGINT,"
            " PRIMARY KEY (version, sertime, mac))"_s,
            u"CREATE INDEX offers_mac ON offers (mac, version)"_s,
        },
        {
            // Who may sign in to the operator console, with an Argon2id hash of the password in
            // libsodium's string form.
            u"CREATE TABLE console_users (name TEXT PRIMARY KEY, password_hash TEXT NOT NULL,"
            " changed_at BIGINT NOT NULL)"_s,
        },
    };
    return s_steps;
}

QString ForDatabase(QString strSql, bool bPostgres) {
    return strSql.replace(u"%ID%"_s,
                          bPostgres ? u"BIGSERIAL PRIMARY KEY"_s : u"INTEGER PRIMARY KEY"_s);
}

int StoredVersion(StoreDatabase& store) {
    const QStringList tables = store.Db().tables();
    if (!tables.contains(u"schema_version"_s)) {
        store.Run(u"CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"_s);
        return 0;
    }
    return store.Value(u"SELECT MAX(version) FROM schema_version"_s).toInt();
}

} // namespace

int KnownSchemaVersion() {
    return int(Migrations().size());
}

void MigrateSchema(StoreDatabase& store) {
    const int nKnown = KnownSchemaVersion();
    while (true) {
        bool bDone = false;
        store.InTransaction([&] {
            // Servers that start together on one PostgreSQL database migrate one after another.
            if (store.IsPostgres())
                store.Run(u"SELECT pg_advisory_xact_lock(7305522)"_s);
            const int nVersion = StoredVersion(store);
            if (nVersion > nKnown)
                throw SqlError(u"the store has schema version %1, newer than the %2 this server "
                               "knows; run a newer jovra-server"_s.arg(nVersion)
                                   .arg(nKnown));
            if (nVersion == nKnown) {
                bDone = true;
                return;
            }
            for (const QString& strStep : Migrations()[nVersion])
                store.Run(ForDatabase(strStep, store.IsPostgres()));
            store.Run(u"INSERT INTO schema_version (version) VALUES (?)"_s, {nVersion + 1});
        });
        if (bDone)
            return;
    }
}
