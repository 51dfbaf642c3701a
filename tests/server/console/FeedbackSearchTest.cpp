#include "server/store/FeedbackSearch.h"
#include "server/console/ConsoleStore.h"
#include "server/store/ReportWrite.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kDay = 20000; // a UTC day, counted from 1970

ReportRow Feedback(qint64 nSeq, qint64 nAtMs, const QString& strGame, const QString& strEntry,
                   const QString& strText) {
    return {1, nSeq, nAtMs,
            QJsonObject{{u"peer"_s, u"10.0.0.1"_s},
                        {u"request"_s, u"feedback"_s},
                        {u"mac"_s, u"0-1a-2b-c-4d-5e"_s},
                        {u"game"_s, strGame},
                        {u"entry"_s, strEntry},
                        {u"text"_s, strText}}};
}

FeedbackFilter Filter(void (*set)(FeedbackFilter&)) {
    FeedbackFilter filter;
    set(filter);
    return filter;
}

QStringList Texts(const QList<FeedbackItem>& items) {
    QStringList texts;
    for (const FeedbackItem& item : items)
        texts << item.strText;
    return texts;
}

} // namespace

TEST(FeedbackSearch, EachPartOfTheFilterNarrowsTheNewestFirstList) {
    QTemporaryDir dir;
    StoreLocation location;
    location.strPath = dir.filePath(u"reports.db"_s);
    ConsoleStore store(location);
    const qint64 nMorning = kDay * kDayMs + 3600'000;
    WriteRows(store.Db(),
              {Feedback(1, nMorning, u"0"_s, u"2001"_s, u"程序无法运行"_s),
               Feedback(2, nMorning + 1000, u"1001"_s, u"1001"_s, u"Download 100% slow"_s),
               Feedback(3, nMorning + kDayMs, u"1001"_s, u"2005"_s, u"say \"hi\" a_b"_s),
               Feedback(4, nMorning + 2 * kDayMs, u"0"_s, u"2001"_s, u"download stalls"_s)},
              kDay + 2, 400);

    const struct {
        FeedbackFilter filter;
        QStringList texts;
    } cases[] = {
        {{},
         {u"download stalls"_s, u"say \"hi\" a_b"_s, u"Download 100% slow"_s, u"程序无法运行"_s}},
        {Filter([](FeedbackFilter& f) { f.strGame = u"1001"_s; }),
         {u"say \"hi\" a_b"_s, u"Download 100% slow"_s}},
        {Filter([](FeedbackFilter& f) { f.strEntry = u"2001"_s; }),
         {u"download stalls"_s, u"程序无法运行"_s}},
        {Filter([](FeedbackFilter& f) { f.strText = u"DOWNLOAD"_s; }),
         {u"download stalls"_s, u"Download 100% slow"_s}},
        {Filter([](FeedbackFilter& f) { f.strText = u"100%"_s; }), {u"Download 100% slow"_s}},
        {Filter([](FeedbackFilter& f) { f.strText = u"0%"_s; }), {u"Download 100% slow"_s}},
        {Filter([](FeedbackFilter& f) { f.strText = u"%"_s; }), {u"Download 100% slow"_s}},
        {Filter([](FeedbackFilter& f) { f.strText = u"a_b"_s; }), {u"say \"hi\" a_b"_s}},
        {Filter([](FeedbackFilter& f) { f.strText = u"_"_s; }), {u"say \"hi\" a_b"_s}},
        {Filter([](FeedbackFilter& f) { f.strText = u"\"hi\""_s; }), {u"say \"hi\" a_b"_s}},
        {Filter([](FeedbackFilter& f) { f.strText = u"无法"_s; }), {u"程序无法运行"_s}},
        {Filter([](FeedbackFilter& f) { f.strText = u"' OR 1=1 --"_s; }), {}},
        {Filter([](FeedbackFilter& f) { f.nFromMs = (kDay + 1) * kDayMs; }),
         {u"download stalls"_s, u"say \"hi\" a_b"_s}},
        {Filter([](FeedbackFilter& f) { f.nUntilMs = (kDay + 1) * kDayMs; }),
         {u"Download 100% slow"_s, u"程序无法运行"_s}},
        {Filter([](FeedbackFilter& f) {
             f.strGame = u"0"_s;
             f.strText = u"download"_s;
         }),
         {u"download stalls"_s}},
        {Filter([](FeedbackFilter& f) { f.nLimit = 1; }), {u"download stalls"_s}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Texts(SearchFeedback(store.Db(), c.filter)), c.texts)
            << c.filter.strGame.toStdString() << "|" << c.filter.strText.toStdString();
    }
}
