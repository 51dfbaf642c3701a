/*
 * Runs tables of entry names through CleanEntryName, which drops the parts that lead out of a
 * folder, and SplitEntryPath, which cuts a name into parts or refuses it. Only strings are
 * involved, no files.
 */
#include "common/zip/ZipEntryName.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ZipEntryNameTest, CleaningRemovesEveryWayOutAndKeepsSeparators) {
    struct Case {
        QString strName;
        QString strClean;
    };
    // Removal has to repeat until nothing is left to remove: "C:/..\D:\x" loses a drive, a parent
    // step and a second drive, leaving "x". Dots inside a longer part, as in "a..b", are kept.
    const Case cases[] = {
        {u"C:\\Windows\\x.dll"_s, u"Windows\\x.dll"_s},
        {u"/etc/x"_s, u"etc/x"_s},
        {u"a/../../b.txt"_s, u"b.txt"_s},
        {u"../b.txt"_s, u"b.txt"_s},
        {u"..\\..\\x.txt"_s, u"x.txt"_s},
        {u"a\\../b"_s, u"b"_s},
        {u"a/..\\b"_s, u"b"_s},
        {u"C:/..\\D:\\x"_s, u"x"_s},
        {u"\\\\server\\share\\x"_s, u"server\\share\\x"_s},
        {u"dir/sub\\file"_s, u"dir/sub\\file"_s},
        {u"a..b/c..d"_s, u"a..b/c..d"_s},
        {u".."_s, u".."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strName.toStdString());
        EXPECT_EQ(CleanEntryName(c.strName), c.strClean);
    }
}

TEST(ZipEntryNameTest, SplittingRefusesPartsThatLeaveTheirFolder) {
    struct Case {
        QString strName;
        bool bOk;
        QStringList parts;
    };
    // Empty and "." parts are skipped, while a ".." part or one holding a zero character refuses
    // the whole name.
    const Case cases[] = {
        {u"a\\b/c.txt"_s, true, {u"a"_s, u"b"_s, u"c.txt"_s}},
        {u"a//./b/"_s, true, {u"a"_s, u"b"_s}},
        {u"a/.."_s, false, {}},
        {u"a/..\\"_s, false, {}},
        {u"a/"_s + QChar(0) + u"/b"_s, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strName.toStdString());
        QStringList parts;
        EXPECT_EQ(SplitEntryPath(c.strName, parts), c.bOk);
        // On refusal the content of parts is left unchecked.
        if (c.bOk) {
            EXPECT_EQ(parts, c.parts);
        }
    }
}

} // namespace
