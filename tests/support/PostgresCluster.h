#pragma once

#include "server/store/StoreLocation.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A PostgreSQL cluster of Debian's postgresql for the tests of one program: made with initdb in a
// temporary folder on first use, run by the postgres user when the tests run as root, reached
// only through a unix socket in that folder at a port chosen at run time; stopped at exit.
class PostgresCluster {
public:
    // The program's cluster; nullptr with the reason in strError when it cannot be started.
    static PostgresCluster* Shared(QString& strError);
    // A cluster of its own; a durable one syncs as a production server does, the others do not.
    static std::unique_ptr<PostgresCluster> Make(bool bDurable, QString& strError);
    ~PostgresCluster();

    // A new empty database for one test.
    StoreLocation NewDatabase();
    const QString& SocketDir() const { return m_strDir; }
    int Port() const { return m_nPort; }
    // Runs one statement as the cluster's owner in database strDatabase.
    bool Admin(const QString& strDatabase, const QString& strSql) const;

private:
    PostgresCluster() = default;
    bool Start(bool bDurable, QString& strError);
    bool RunAsOwner(const QStringList& command, QString& strOutput) const;

    QTemporaryDir m_dir;
    QString m_strDir;
    int m_nPort = 0;
    int m_nNextDatabase = 0;
};
