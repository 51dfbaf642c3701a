/*
 * Stages a program directory from the build, writes the desktop's server settings into it and runs
 * the real programs there, apart from the user's own session. A launch object builds one
 * environment in its constructor and gives it to each process it starts; its destructor ends those
 * processes first and then looks in the directory for others by name.
 */
#include "tests/e2e/ProgramLaunch.h"

#include "common/platform/ProcessControl.h"
#include "tests/update/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QString StageDir() {
    // An empty variable counts as unset, so the directory fixed at build time is used.
    const QString strDir = qEnvironmentVariable("JOVRA_STAGE_DIR");
    return (strDir.isEmpty() ? QStringLiteral(JOVRA_STAGE_DIR) : strDir) + u'/';
}

const QStringList kPrograms = {u"Jovra_desk"_s, u"Jv_Update"_s};

} // namespace

bool StageProgramDirectory(const ProgramFolder& folder) {
    const QStringList files =
        kPrograms + QStringList{u"waiticon.jpg"_s, u"waitbg.jpg"_s, u"ToolIcon/defaultC.png"_s,
                                u"ToolIcon/defaultD.png"_s, u"ToolIcon/defaultE.png"_s};
    for (const QString& strFolder :
         {u"GameIcon"_s, u"GameTool"_s, u"ToolIcon"_s, u"LocalGameTool"_s, u"ToolDownload"_s}) {
        if (!QDir().mkpath(folder.FilePath(strFolder)))
            return false;
    }
    for (const QString& strFile : files) {
        // QFile::copy does not overwrite, so an earlier file has to go first.
        QFile::remove(folder.FilePath(strFile));
        if (!QFile::copy(StageDir() + strFile, folder.FilePath(strFile)))
            return false;
    }
    return true;
}

bool WriteDeskSettings(const ProgramFolder& folder, quint16 nReportPort, int nReceiveTimeout) {
    return folder.Write(
        u"jovra.ini"_s,
        "[server]\naddress=127.0.0.1\nport=" + QByteArray::number(nReportPort) +
            "\nconnect_timeout=5\nreceive_timeout=" + QByteArray::number(nReceiveTimeout) + "\n");
}

CProgramLaunch::CProgramLaunch(const ProgramFolder& folder, const QString& strConfigHome)
    : m_folder(folder), m_environment(QProcessEnvironment::systemEnvironment()) {
    static int s_nLaunches = 0;
    m_environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    m_environment.remove(u"DISPLAY"_s);
    m_environment.remove(u"WAYLAND_DISPLAY"_s);
    // The process id separates test runs, the counter separates launches within one: the second
    // launch of process 812 gets Jovra_e2e_812_2. Starts through one object share the name.
    m_environment.insert(
        u"JOVRA_INSTANCE"_s,
        u"Jovra_e2e_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(++s_nLaunches));
    m_environment.insert(u"XDG_CONFIG_HOME"_s, strConfigHome);
}

CProgramLaunch::~CProgramLaunch() {
    for (const auto& pProcess : m_processes) {
        pProcess->kill();
        pProcess->waitForFinished();
    }
    for (const QString& strProgram : kPrograms) {
        // Several processes of one program may run, so the search repeats after each one ended; a
        // failed termination stops the loop instead of spinning.
        qint64 nPid = RunningPid(strProgram);
        while (nPid > 0 && TerminateProcess(nPid))
            nPid = RunningPid(strProgram);
    }
}

QProcess& CProgramLaunch::Start(const QString& strProgram, const QStringList& args) {
    // Held by pointer, so references returned earlier stay valid when the vector grows.
    m_processes.push_back(std::make_unique<QProcess>());
    QProcess& process = *m_processes.back();
    process.setProcessEnvironment(m_environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(m_folder.FilePath(strProgram), args);
    process.waitForStarted();
    return process;
}

qint64 CProgramLaunch::RunningPid(const QString& strProgram) const {
    return FindProcessByName(strProgram, m_folder.Path(), Qt::CaseSensitive);
}
