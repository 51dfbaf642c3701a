#include "tests/support/PostgresCluster.h"

#include "tests/support/LocalPorts.h"

#include <QDir>
#include <QProcess>

#include <memory>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kBin = u"/usr/lib/postgresql/15/bin/"_s;
const QString kOwner = u"jovra"_s;

bool RunsAsRoot() {
    return ::geteuid() == 0;
}

} // namespace

PostgresCluster* PostgresCluster::Shared(QString& strError) {
    static std::unique_ptr<PostgresCluster> s_pCluster;
    static QString s_strError;
    static bool s_bTried = false;
    if (!s_bTried) {
        s_bTried = true;
        s_pCluster = Make(false, s_strError);
    }
    strError = s_strError;
    return s_pCluster.get();
}

std::unique_ptr<PostgresCluster> PostgresCluster::Make(bool bDurable, QString& strError) {
    std::unique_ptr<PostgresCluster> pCluster(new PostgresCluster);
    if (!pCluster->Start(bDurable, strError))
        return nullptr;
    return pCluster;
}

bool PostgresCluster::RunAsOwner(const QStringList& command, QString& strOutput) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(m_strDir);
    if (RunsAsRoot())
        process.start(u"runuser"_s, QStringList{u"-u"_s, u"postgres"_s, u"--"_s} + command);
    else
        process.start(command.first(), command.mid(1));
    process.waitForFinished(60000);
    strOutput = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool PostgresCluster::Start(bool bDurable, QString& strError) {
    if (!m_dir.isValid()) {
        strError = u"no temporary folder"_s;
        return false;
    }
    m_strDir = m_dir.path();
    if (RunsAsRoot()) {
        const passwd* pUser = ::getpwnam("postgres");
        if (!pUser ||
            ::chown(QFile::encodeName(m_strDir).constData(), pUser->pw_uid, pUser->pw_gid) != 0) {
            strError = u"no postgres user to run the cluster"_s;
            return false;
        }
    }
    const QString strData = m_strDir + u"/data"_s;
    QString strOutput;
    if (!RunAsOwner({kBin + u"initdb"_s, u"-D"_s, strData, u"-U"_s, kOwner, u"-A"_s, u"trust"_s,
                     u"--no-sync"_s, u"-E"_s, u"UTF8"_s, u"--locale=C"_s},
                    strOutput)) {
        strError = u"initdb failed: "_s + strOutput;
        return false;
    }
    // PostgreSQL listens on no TCP port here, but its socket file is named after one.
    m_nPort = FreeLocalPort();
    QString strOptions =
        u"-p %1 -k %2 -c listen_addresses='' -c max_connections=50"_s.arg(m_nPort).arg(m_strDir);
    if (!bDurable)
        strOptions += u" -c fsync=off -c full_page_writes=off"_s;
    if (!RunAsOwner({kBin + u"pg_ctl"_s, u"-D"_s, strData, u"-o"_s, strOptions, u"-l"_s,
                     m_strDir + u"/server.log"_s, u"-w"_s, u"start"_s},
                    strOutput)) {
        strError = u"pg_ctl start failed: "_s + strOutput;
        return false;
    }
    return true;
}

PostgresCluster::~PostgresCluster() {
    QString strOutput;
    RunAsOwner({kBin + u"pg_ctl"_s, u"-D"_s, m_strDir + u"/data"_s, u"-m"_s, u"immediate"_s,
                u"-w"_s, u"stop"_s},
               strOutput);
}

bool PostgresCluster::Admin(const QString& strDatabase, const QString& strSql) const {
    QString strOutput;
    return RunAsOwner({kBin + u"psql"_s, u"-h"_s, m_strDir, u"-p"_s, QString::number(m_nPort),
                       u"-U"_s, kOwner, u"-d"_s, strDatabase, u"-v"_s, u"ON_ERROR_STOP=1"_s,
                       u"-qc"_s, strSql},
                      strOutput);
}

StoreLocation PostgresCluster::NewDatabase() {
    const QString strName = u"test%1"_s.arg(++m_nNextDatabase);
    Admin(u"postgres"_s, u"CREATE DATABASE "_s + strName);
    StoreLocation location;
    location.eKind = StoreLocation::Kind::Postgres;
    location.strUser = kOwner;
    location.strHost = m_strDir;
    location.nPort = m_nPort;
    location.strDatabase = strName;
    return location;
}
