/*
 * Reads and raises the stored catalog stamp. Both paths go through StampValue, so the value
 * compared before a write is the one ReadLastTime reports.
 */
#include "desk/catalog/LastTime.h"

#include "common/ini/ProfileFile.h"
#include "desk/catalog/CatalogPaths.h"

using namespace Qt::StringLiterals;

namespace {

// Sign and leading digits, wrapping as a 32-bit conversion does: "-1" is 4294967295.
quint32 StampValue(QStringView strText) {
    // Parsing stops at the first character that is no digit: "12ab" gives 12, and an empty text
    // gives 0, which is how a missing stamp reads.
    qsizetype nPos = 0;
    const bool bNegative = strText.startsWith(u'-');
    if (bNegative || strText.startsWith(u'+'))
        ++nPos;
    quint32 nValue = 0;
    for (; nPos < strText.size(); ++nPos) {
        const char16_t c = strText[nPos].unicode();
        if (c < u'0' || c > u'9')
            break;
        // Too many digits wrap instead of failing: "4294967297" gives 1.
        nValue = nValue * 10u + quint32(c - u'0');
    }
    return bNegative ? 0u - nValue : nValue;
}

quint32 StoredLastTime(const ProfileFile& userCfg) {
    return StampValue(userCfg.GetString(u"jovraver"_s, u"lasttime"_s, QString()));
}

} // namespace

quint32 ReadLastTime(const QString& strAppDir) {
    return StoredLastTime(ProfileFile(UserCfgPath(strAppDir)));
}

bool RaiseStoredLastTime(const QString& strAppDir, int nTime) {
    return ProfileFile::Edit(UserCfgPath(strAppDir), [nTime](ProfileFile& userCfg) {
        // An equal stamp is not rewritten. A negative nTime counts as large: -1 compares as
        // 4294967295, is stored as "-1" and reads back as the same number.
        if (StoredLastTime(userCfg) < quint32(nTime))
            userCfg.SetString(u"jovraver"_s, u"lasttime"_s, QString::number(nTime));
    });
}
