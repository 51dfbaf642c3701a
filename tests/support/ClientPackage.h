#pragma once

#include "tests/support/ZipFixture.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A zip archive of the entries.
QByteArray PackageBytes(const QList<FixtureEntry>& entries);

// The files of client 2.0.0: the desktop (the stand-in, executable), its notes and a new file.
QList<FixtureEntry> ClientEntries(bool bWithDesktop = true);
QByteArray ClientPackageBytes(bool bWithDesktop = true);
// Client 2.0.0 as an archiver on Windows writes it, so with no Unix modes: the desktop (the
// stand-in), the updater (updaterBytes), the notes and a new file.
QByteArray WindowsClientPackageBytes(const QByteArray& updaterBytes);

// The catalog announces client 2.0.0, sertime 1800000000, in package, which it keeps at
// ClientTwoPackage() below its files/.
class CatalogFolder;
void AnnounceClientTwo(CatalogFolder& catalog, const QByteArray& package);
QString ClientTwoPackage();

// The installed client 1.0.0 as the tests lay it out before an update: usercfg.dat with its
// version and sertime and the notes the package replaces.
class ProgramDir;
bool InstallClientOne(const ProgramDir& folder);
