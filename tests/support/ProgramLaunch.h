#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ProgramDir;

// Copies one file of the staged program directory, a built program for one, into dir.
bool CopyStagedFile(const ProgramDir& dir, const QString& strFile);

// Copies what the build installs (the programs and the pictures beside them, the empty data
// folders) from the staged program directory into dir.
bool StageProgramDirectory(const ProgramDir& dir);

// Writes jovra.ini: the report server at 127.0.0.1:nReportPort, the receive time-out in seconds.
bool WriteDeskSettings(const ProgramDir& dir, quint16 nReportPort, int nReceiveTimeout = 10);

// The real programs of one program directory, started as a user starts them but without a display,
// with a single-instance name and a configuration home of their own. Whatever still runs from the
// directory at the end, also programs these started in turn, is ended.
class CProgramLaunch {
public:
    explicit CProgramLaunch(const ProgramDir& dir);
    CProgramLaunch(const QString& strAppDir, const QString& strConfigHome);
    ~CProgramLaunch();
    CProgramLaunch(const CProgramLaunch&) = delete;
    CProgramLaunch& operator=(const CProgramLaunch&) = delete;

    // What a program of this process must use to be the same instance as the started ones.
    const QString& InstanceName() const { return m_strInstance; }
    // Later starts show their windows on this X display instead.
    void ShowOn(const QString& strDisplay);
    // Later starts, and the programs they start, get this environment variable.
    void SetVariable(const QString& strName, const QString& strValue);
    void UnsetVariable(const QString& strName);

    // A program of the directory, or one outside it by its absolute path, a launcher of the
    // directory's programs for one.
    QProcess& Start(const QString& strProgram, const QStringList& args = {});
    // The process of the program running from the directory, -1 when none runs.
    qint64 RunningPid(const QString& strProgram) const;

private:
    QString m_strAppDir;
    QString m_strInstance;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
