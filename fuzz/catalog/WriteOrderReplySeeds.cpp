// Writes the starting corpus of the order reply fuzzer.
#include "fuzz/catalog/SyncSeeds.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QStringList pieces;
    // Gives 1,1 to 6,6, then 0,7 and 1,8: the first numbers repeat and include 0, the second ones
    // are unique.
    for (int i = 1; i <= 60; ++i)
        pieces << u"%1,%2"_s.arg(i % 7).arg(i);
    // The third seed repeats 3 and uses numbers beyond 5, the fourth stops before its pieces, and
    // the last carries all 60.
    return WriteSeeds(argc, argv,
                      {Fields({u"^9"_s, u"0"_s, u"0"_s, u"0"_s}),
                       Fields({u"^9"_s, u"2"_s, u"0"_s, u"1"_s, u"5,1|1,2"_s, u"1700000400"_s}),
                       Fields({u"^9"_s, u"2"_s, u"0"_s, u"1"_s, u"1,3|2,3|3,0|4,100|9,1"_s}),
                       Fields({u"^9"_s, u"2"_s, u"0"_s, u"1"_s}),
                       Fields({u"^9"_s, u"60"_s, u"0"_s, u"1"_s, pieces.join(u'|'), u"7"_s})});
}
