#pragma once

#include "server/store/StoreLocation.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <optional>
#include <stdexcept>

// A failed statement; the text is the database's own message.
class SqlError : public std::runtime_error {
public:
    explicit SqlError(const QString& strMessage) : std::runtime_error(strMessage.toStdString()) {}
    QString Text() const { return QString::fromStdString(what()); }
};

// One connection of the calling thread, closed and removed with the object. Qt SQL connections
// belong to the thread that opened them.
class StoreDatabase {
public:
    // A new SQLite file is made owner-only; SQLite runs in WAL mode with synchronous=FULL. A
    // statement waits at most nBusyMs for another's lock (SQLite).
    static std::optional<StoreDatabase> Open(const StoreLocation& location, QString& strError,
                                             int nBusyMs = 10000);
    StoreDatabase(StoreDatabase&& other) noexcept;
    StoreDatabase& operator=(StoreDatabase&&) = delete;
    ~StoreDatabase();

    QSqlDatabase& Db() { return m_db; }
    bool IsPostgres() const { return m_bPostgres; }

    // Runs one statement with its values bound in order; throws SqlError.
    QSqlQuery Run(const QString& strSql, const QVariantList& values = {});
    // The first column of the first row, or a null value when there is no row.
    QVariant Value(const QString& strSql, const QVariantList& values = {});

    // Runs work in one transaction, committed when it returns, rolled back when it throws.
    template <typename Work> void InTransaction(Work&& work) {
        if (!m_db.transaction())
            throw SqlError(LastError());
        try {
            work();
        } catch (...) {
            m_db.rollback();
            throw;
        }
        if (!m_db.commit()) {
            const QString strError = LastError();
            m_db.rollback();
            throw SqlError(strError);
        }
    }

private:
    StoreDatabase(QSqlDatabase db, bool bPostgres);
    QString LastError() const;

    QSqlDatabase m_db;
    QString m_strName;
    bool m_bPostgres = false;
};
