#pragma once

#include <QString>

class QProcess;

// The Windows console program of the tests, built with MinGW-w64: each start appends
// "ran in <its WINEPREFIX>" to ran.txt in its working folder.
QString WineMarkerProgram();

// A Wine prefix made ready once for every test of a run that needs one, so that only one test pays
// for Wine's first start; empty when Wine could not make it.
QString SharedWinePrefix();

// The lines ran.txt in strFolder holds once the marker ran; waits up to nWaitMs for the first.
QStringList WaitForMarkerRuns(const QString& strFolder, int nWaitMs);

// Starts the program at strPath in process with no display, a Windows program through Wine in the
// shared prefix.
void StartDemoProgram(QProcess& process, const QString& strPath);
