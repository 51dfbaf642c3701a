#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class ProgramFolder;

// Copies what the build installs (the programs and the pictures beside them, the empty data
// folders) from the staged program directory into folder.
bool StageProgramDirectory(const ProgramFolder& folder);

// Writes jovra.ini: the report server at 127.0.0.1:nReportPort, the receive time-out in seconds.
bool WriteDeskSettings(const ProgramFolder& folder, quint16 nReportPort, int nReceiveTimeout = 10);

// The real programs of one program directory, started as a user starts them but without a display,
// with a single-instance name and a configuration home of their own. Whatever still runs from the
// directory at the end, also programs these started in turn, is ended.
class CProgramLaunch {
public:
    CProgramLaunch(const ProgramFolder& folder, const QString& strConfigHome);
    ~CProgramLaunch();
    CProgramLaunch(const CProgramLaunch&) = delete;
    CProgramLaunch& operator=(const CProgramLaunch&) = delete;

    QProcess& Start(const QString& strProgram, const QStringList& args = {});
    // The process of the program running from the directory, -1 when none runs.
    qint64 RunningPid(const QString& strProgram) const;

private:
    const ProgramFolder& m_folder;
    QProcessEnvironment m_environment;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
