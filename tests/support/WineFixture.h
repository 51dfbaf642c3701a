#pragma once

#include <QString>

class QProcess;

// The Windows console program of the tests, built with MinGW-w64: each start appends
// "ran in <its WINEPREFIX>" to ran.txt in its working folder.
QString WineMarkerProgram();

// The Windows console program of the tests that writes locale.txt in its working folder: "acp <ANSI
// code page>", "ui <interface language, 4 hex digits>", "text <GBK text of 中文 read through the
// ANSI code page>", then "font <name> with|without <family>" for each Windows Chinese font name:
// whether the face Wine gives that name has the glyph of 中, and the face's family.
QString WineLocaleProgram();

// The lines locale.txt in strFolder holds once the locale program ran; waits up to nWaitMs.
QStringList WaitForLocaleReport(const QString& strFolder, int nWaitMs);

// A Wine prefix made ready once for every test of a run that needs one, so that only one test pays
// for Wine's first start; empty when Wine could not make it.
QString SharedWinePrefix();

// The lines ran.txt in strFolder holds once the marker ran; waits up to nWaitMs for the first.
QStringList WaitForMarkerRuns(const QString& strFolder, int nWaitMs);

// Starts the program at strPath in process with no display, a Windows program through Wine in the
// shared prefix.
void StartDemoProgram(QProcess& process, const QString& strPath);
