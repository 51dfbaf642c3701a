#include "tests/support/PostgresCluster.h"

#include <QDir>
#include <QProcess>

#include <memory>

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kBin = u"/usr/lib/postgresql/15/bin/"_s;
const QString kOwner = u"jovra"_s;

bool RunsAsRoot() {
    return ::geteuid() == 0;
}

// PostgreSQL listens on no TCP port here, but its socket file is named after one.
int FreePort() {
    const int nFd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLength = sizeof address;
    ::bind(nFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(nFd, reinterpret_cast<sockaddr*>(&address), &nLength);
    ::close(nFd);
    return ntohs(address.sin_port);
}

} // namespace

PostgresCluster* PostgresCluster::Shared(QString& strError) {
    static std::unique_ptr<PostgresCluster> s_pCluster;
    static QString s_strError;
    static bool s_bTried = false;
    if (!s_bTried) {
        s_bTried = true;
        std::unique_ptr<PostgresCluster> pCluster(new PostgresCluster);
        if (pCluster->Start(s_strError))
            s_pCluster = std::move(pCluster);
    }
    strError = s_strError;
    return s_pCluster.get();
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

bool PostgresCluster::Start(QString& strError) {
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
    m_nPort = FreePort();
    const QString strOptions =
        u"-p %1 -k %2 -c listen_addresses='' -c fsync=off -c full_page_writes=off"_s.arg(m_nPort)
            .arg(m_strDir);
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
