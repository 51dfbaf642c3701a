// Writes the starting corpus of the catalog reply fuzzer: replies with games, tools of every icon
// kind, delete records and short records.
#include "fuzz/catalog/SyncSeeds.h"

using namespace Qt::StringLiterals;

namespace {

// Separates records, while DC1 separates the fields within one.
const QChar DC2(0x12);

// Makes a record of 15 fields, in which the id fills both the third and the fourth.
QString Game(const QString& strId, const QString& strPng) {
    return Fields({u"1"_s, u"186"_s, strId, strId, u"游戏"_s, QString(), u"0"_s, u"info"_s,
                   u"http://h/d"_s, u"g.exe"_s, strPng, u"http://h/s"_s, u"http://h/w"_s, QString(),
                   u"1700000101"_s});
}

// Also 15 fields. The icon address is built from the id, so the id "../x" puts ../x.png into the
// address too.
QString Tool(const QString& strType, const QString& strGame, const QString& strId) {
    return Fields({u"1"_s, strType, strGame, strId, u"工具"_s, u"1.0"_s, u"0"_s, u"info"_s,
                   u"pkg.zip"_s, u"bin/run.sh"_s, u"http://h/i/"_s + strId + u".png"_s, QString(),
                   QString(), u"note"_s, u"1700000201"_s});
}

} // namespace

int main(int argc, char** argv) {
    // Fields adds no separator after the last field; without the extra DC1 the first record would
    // run into 1700000300.
    const QString strLead = Fields({u"^3"_s, u"4"_s, u"1700000300"_s}) + QChar(0x11);
    // The seeds go from an empty reply through well-formed records to odd ones: an icon name
    // without a slash, an id that climbs a folder, a record of nine fields, and the types " 186"
    // and "186.0", which differ from 186 only as text.
    return WriteSeeds(
        argc, argv,
        {QString(),
         strLead + Fields({u"4567"_s, u"01007"_s, u"02004,03002"_s, u"1700000050"_s, u"0"_s}),
         strLead + Game(u"1001"_s, u"http://h/icons/1001.png"_s) + DC2 +
             Tool(u"191"_s, u"1001"_s, u"3001"_s) + DC2 + Tool(u"192"_s, u"0"_s, u"00123"_s) + DC2 +
             Tool(u"188"_s, u"0"_s, u"2002"_s),
         strLead + Game(u"1002"_s, u"noslash.png"_s) + DC2 + Tool(u"191"_s, u"0"_s, u"../x"_s) +
             DC2 + Fields({u"4567"_s, u"01002"_s, u"12345"_s, u"9"_s, u"0"_s}) + DC2 +
             Fields({u"1"_s, u"187"_s, u"0"_s, u"7"_s, u"t"_s, u"v"_s, u"0"_s, u"i"_s, u"u"_s}),
         strLead + Tool(u" 186"_s, u"0"_s, u"5"_s) + DC2 + Tool(u"186.0"_s, u"0"_s, u"6"_s)});
}
