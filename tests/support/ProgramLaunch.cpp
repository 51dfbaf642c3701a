#include "tests/support/ProgramLaunch.h"

#include "common/platform/ProcessControl.h"
#include "tests/support/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QString StageDir() {
    // The environment variable wins over the path compiled in; set but empty, it counts as not
    // set.
    const QString strDir = qEnvironmentVariable("JOVRA_STAGE_DIR");
    return (strDir.isEmpty() ? QStringLiteral(JOVRA_STAGE_DIR) : strDir) + u'/';
}

// Names both the files to copy and the processes the destructor looks for; a program left out here
// would be neither staged nor ended as a descendant.
const QStringList kPrograms = {u"Jovra_desk"_s, u"Jv_Update"_s, u"Jovra_web"_s};

} // namespace

bool CopyStagedFile(const ProgramDir& dir, const QString& strFile) {
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(dir.FilePath(strFile));
    return QFile::copy(StageDir() + strFile, dir.FilePath(strFile));
}

bool StageProgramDirectory(const ProgramDir& dir) {
    const QStringList files =
        kPrograms + QStringList{u"waiticon.jpg"_s, u"waitbg.jpg"_s, u"ToolIcon/defaultC.png"_s,
                                u"ToolIcon/defaultD.png"_s, u"ToolIcon/defaultE.png"_s};
    // The folders come before the files because QFile::copy does not create ToolIcon for the
    // default pictures.
    for (const QString& strFolder :
         {u"GameIcon"_s, u"GameTool"_s, u"ToolIcon"_s, u"LocalGameTool"_s, u"ToolDownload"_s}) {
        if (!QDir().mkpath(dir.FilePath(strFolder)))
            return false;
    }
    for (const QString& strFile : files) {
        if (!CopyStagedFile(dir, strFile))
            return false;
    }
    return true;
}

bool WriteDeskSettings(const ProgramDir& dir, quint16 nReportPort, int nReceiveTimeout) {
    return dir.Write(
        u"jovra.ini"_s,
        "[server]\naddress=127.0.0.1\nport=" + QByteArray::number(nReportPort) +
            "\nconnect_timeout=5\nreceive_timeout=" + QByteArray::number(nReceiveTimeout) + "\n");
}

CProgramLaunch::CProgramLaunch(const ProgramDir& dir)
    : CProgramLaunch(dir.AppDir(), dir.ConfigHome()) {}

CProgramLaunch::CProgramLaunch(const QString& strAppDir, const QString& strConfigHome)
    : m_strAppDir(strAppDir), m_environment(QProcessEnvironment::systemEnvironment()) {
    static int s_nLaunches = 0;
    // In process 4711 the first two launches are Jovra_test_4711_1 and Jovra_test_4711_2, so
    // neither launches in one process nor test processes running side by side share an instance.
    m_strInstance =
        u"Jovra_test_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(++s_nLaunches);
    m_environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    m_environment.remove(u"DISPLAY"_s);
    m_environment.remove(u"WAYLAND_DISPLAY"_s);
    m_environment.insert(u"JOVRA_INSTANCE"_s, m_strInstance);
    m_environment.insert(u"XDG_CONFIG_HOME"_s, strConfigHome);
}

CProgramLaunch::~CProgramLaunch() {
    // Direct children are killed and reaped first, so the search by name below deals with what
    // they left behind.
    for (const auto& pProcess : m_processes) {
        pProcess->kill();
        pProcess->waitForFinished();
    }
    for (const QString& strProgram : kPrograms) {
        qint64 nPid = RunningPid(strProgram);
        // Several processes of one name may run, so the search repeats until none is found or one
        // cannot be ended.
        while (nPid > 0 && TerminateProcess(nPid))
            nPid = RunningPid(strProgram);
    }
}

void CProgramLaunch::ShowOn(const QString& strDisplay) {
    m_environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    m_environment.insert(u"DISPLAY"_s, strDisplay);
}

void CProgramLaunch::SetVariable(const QString& strName, const QString& strValue) {
    m_environment.insert(strName, strValue);
}

void CProgramLaunch::UnsetVariable(const QString& strName) {
    m_environment.remove(strName);
}

QProcess& CProgramLaunch::Start(const QString& strProgram, const QStringList& args) {
    // Held by pointer so that the returned reference stays valid when the vector grows.
    m_processes.push_back(std::make_unique<QProcess>());
    QProcess& process = *m_processes.back();
    process.setProcessEnvironment(m_environment);
    // Error output shows up in the test's own, while standard output stays readable through the
    // QProcess.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QDir::isAbsolutePath(strProgram) ? strProgram : m_strAppDir + strProgram, args);
    process.waitForStarted();
    return process;
}

qint64 CProgramLaunch::RunningPid(const QString& strProgram) const {
    return FindProcessByName(strProgram, m_strAppDir, Qt::CaseSensitive);
}
