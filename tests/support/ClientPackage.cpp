/*
 * Builds the client 2.0.0 packages, announces one in a catalog and lays out an installed client
 * 1.0.0 for it to update. The entry lists become zip bytes through PackageBytes, and
 * AnnounceClientTwo stores such bytes where the client entry points.
 */
#include "tests/support/ClientPackage.h"

#include "common/ini/ProfileFunctions.h"
#include "tests/support/CatalogFolder.h"
#include "tests/support/StandIn.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

QList<FixtureEntry> ClientEntries(bool bWithDesktop) {
    QList<FixtureEntry> entries = {UnixEntry("readme.txt", "2.0", 0100644),
                                   UnixEntry("data/notes.txt", "new in 2.0", 0100644)};
    if (bWithDesktop)
        entries.prepend(UnixEntry("Jovra_desk", StandInBytes(), 0100755));
    return entries;
}

QByteArray PackageBytes(const QList<FixtureEntry>& entries) {
    // The archive exists on disk only during this call, since the directory goes with dir; the
    // bytes are therefore read before returning. A failed write gives an empty array.
    QTemporaryDir dir;
    const QString strPath = dir.filePath(u"client.zip"_s);
    return WriteZip(strPath, entries) ? ReadFileBytes(strPath) : QByteArray();
}

QByteArray ClientPackageBytes(bool bWithDesktop) {
    return PackageBytes(ClientEntries(bWithDesktop));
}

QByteArray WindowsClientPackageBytes(const QByteArray& updaterBytes) {
    return PackageBytes({WindowsEntry("Jovra_desk", StandInBytes()),
                         WindowsEntry("Jv_Update", updaterBytes),
                         WindowsEntry("Jovra_web", "helper 2.0"), WindowsEntry("readme.txt", "2.0"),
                         WindowsEntry("data/notes.txt", "new in 2.0")});
}

QString ClientTwoPackage() {
    return u"packages/JovraClient-2.0.0.zip"_s;
}

void AnnounceClientTwo(CatalogFolder& catalog, const QByteArray& package) {
    // The stored path has the files/ prefix and the announced one does not, because the package
    // field is relative to files/.
    catalog.Write(u"files/"_s + ClientTwoPackage(), package);
    catalog.SetClient({{u"version"_s, u"2.0.0"_s},
                       {u"sertime"_s, 1800000000},
                       {u"package"_s, ClientTwoPackage()}});
}

bool InstallClientOne(const ProgramDir& folder) {
    const QString strConfig = folder.FilePath(u"usercfg.dat"_s);
    // The installed sertime, 1700000100, is below the announced 1800000000, as 1.0.0 is below
    // 2.0.0. The chain stops at the first failed write and returns false.
    return WriteProfileString(strConfig, u"jovraver"_s, u"version"_s, u"1.0.0"_s) &&
           WriteProfileString(strConfig, u"jovraver"_s, u"sertime"_s, u"1700000100"_s) &&
           WriteProfileString(strConfig, u"system"_s, u"exit"_s, u"1"_s) &&
           folder.Write(u"readme.txt"_s, "1.0");
}
