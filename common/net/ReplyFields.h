#pragma once

#include "common/net/ReportFraming.h"

#include <QStringList>
#include <QStringView>
#include <QtGlobal>

// Where the replies of the report server keep their values. Fields are separated by DC1, the
// records of a catalog reply by DC2.

// Every reply starts with "^" and the type digit of its request, then two fields.
inline constexpr qsizetype REPLY_LEADING_FIELDS = 3;
// A flag field is on only when it is exactly this text.
inline constexpr QStringView REPLY_FLAG_ON = u"1";

inline constexpr qsizetype VERSION_FIELD_NEWER = 3;
inline constexpr qsizetype VERSION_FIELD_SERTIME = 4;
inline constexpr qsizetype VERSION_FIELD_VERSION = 5;
inline constexpr qsizetype VERSION_FIELD_CLIENTADD = 6;

inline constexpr qsizetype ORDER_FIELD_NEW_ORDER = 3;
inline constexpr qsizetype ORDER_FIELD_MOVES = 4;
inline constexpr qsizetype ORDER_FIELD_PXTIME = 5;
// The move list: "GAMEID,POSITION" pieces separated by "|".
inline constexpr QChar ORDER_MOVE_SEPARATOR = u'|';
inline constexpr QChar ORDER_POSITION_SEPARATOR = u',';

inline constexpr qsizetype CATALOG_FIELD_STAMP = 2;
// An add/update record has at least this many fields, the leading ones of the first included.
inline constexpr qsizetype CATALOG_ADD_RECORD_MIN_FIELDS = 9;
// A delete record has exactly this many fields besides the leading ones.
inline constexpr qsizetype CATALOG_DELETE_RECORD_COLUMNS = 5;
// A delete list shorter than this is ignored.
inline constexpr qsizetype CATALOG_DELETE_LIST_MIN_LENGTH = 5;
inline constexpr QChar CATALOG_ID_SEPARATOR = u',';
// Column 1 of an add/update record of an online game, compared exactly.
inline constexpr QStringView CATALOG_GAME_TYPE = u"186";
// Column 0 of an add/update record; not read.
inline constexpr QStringView CATALOG_ADD_MARKER = u"1";
// Column 0 of a delete record must contain it for the deletions to take place.
inline constexpr QStringView CATALOG_DELETE_MARKER = u"4567";

// Columns of a catalog record; in the first record they follow the leading fields.
enum CatalogColumn : qsizetype {
    CATALOG_COL_MARKER = 0,
    CATALOG_COL_TYPE = 1,
    CATALOG_COL_GAMEID = 2,
    CATALOG_COL_ID = 3,
    CATALOG_COL_TITLE = 4,
    CATALOG_COL_VERSION = 5,
    CATALOG_COL_SCALE = 6,
    CATALOG_COL_INFO = 7,
    CATALOG_COL_URL = 8,
    CATALOG_COL_EXENAME = 9,
    CATALOG_COL_PNG = 10,
    CATALOG_COL_SITE = 11,
    CATALOG_COL_SHOWWEB = 12,
    CATALOG_COL_NOTE = 13,
    CATALOG_COL_TIME = 14,
    CATALOG_COL_DELETE_GAMES = 1,
    CATALOG_COL_DELETE_TOOLS = 2,
    CATALOG_COL_DELETE_STAMP = 3,
};

// The leading fields of a reply to eType with the numbers of fields 1 and 2.
QStringList ReplyLeadingFields(ReportType eType, qint64 nFirst = 0, qint64 nSecond = 0);
QString JoinReplyFields(const QStringList& fields);
// True when field nIndex exists and is on.
bool ReplyFlagOn(const QStringList& fields, qsizetype nIndex);
