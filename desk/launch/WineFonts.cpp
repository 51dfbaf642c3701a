#include "desk/launch/WineFonts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QStringEncoder>
#include <QStringList>

namespace {

// The names Chinese Windows programs ask for, in Chinese and in English.
const QStringList CHINESE_FONT_NAMES = {
    QStringLiteral("宋体"),
    QStringLiteral("SimSun"),
    QStringLiteral("新宋体"),
    QStringLiteral("NSimSun"),
    QStringLiteral("微软雅黑"),
    QStringLiteral("Microsoft YaHei"),
    QStringLiteral("Microsoft YaHei UI"),
    QStringLiteral("黑体"),
    QStringLiteral("SimHei"),
    QStringLiteral("楷体"),
    QStringLiteral("KaiTi"),
    QStringLiteral("楷体_GB2312"),
    QStringLiteral("KaiTi_GB2312"),
    QStringLiteral("仿宋"),
    QStringLiteral("FangSong"),
    QStringLiteral("仿宋_GB2312"),
    QStringLiteral("FangSong_GB2312"),
    QStringLiteral("隶书"),
    QStringLiteral("LiSu"),
    QStringLiteral("幼圆"),
    QStringLiteral("YouYuan"),
    QStringLiteral("MS Shell Dlg"),
    QStringLiteral("MS Shell Dlg 2"),
};
// Dialogs name these; Wine substitutes them by a face of its own that has no Chinese glyphs.
const QStringList DIALOG_FONT_NAMES = {QStringLiteral("MS Shell Dlg"),
                                       QStringLiteral("MS Shell Dlg 2")};
// Sans faces first, in the order of how well they cover Chinese.
const QStringList PREFERRED_FAMILIES = {
    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
    QStringLiteral("Source Han Sans SC"),  QStringLiteral("WenQuanYi Zen Hei"),
    QStringLiteral("Droid Sans Fallback"), QStringLiteral("AR PL UMing CN"),
};

QString RegistryText(QString strText) {
    return u'"' +
           strText.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) +
           u'"';
}

QString RegistryKey(const QString& strKey, const QStringList& names, const QString& strFamily) {
    QString strText = u'[' + strKey + QStringLiteral("]\r\n");
    for (const QString& strName : names)
        strText += RegistryText(strName) + u'=' + RegistryText(strFamily) + QStringLiteral("\r\n");
    return strText + QStringLiteral("\r\n");
}

} // namespace

QString InstalledChineseFontFamily() {
    const QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    for (const QString& strFamily : PREFERRED_FAMILIES) {
        if (families.contains(strFamily, Qt::CaseInsensitive))
            return strFamily;
    }
    return families.value(0);
}

QByteArray WineFontRegistry(const QString& strFamily) {
    const QString strText =
        QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n") +
        RegistryKey(QStringLiteral("HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements"),
                    CHINESE_FONT_NAMES, strFamily) +
        RegistryKey(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\"
                                   "CurrentVersion\\FontSubstitutes"),
                    DIALOG_FONT_NAMES, strFamily);
    // regedit reads this format in UTF-16 with a byte-order mark.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder(strText);
}

QString WineFontRegistryFile(const QString& strPrefix) {
    return QDir(strPrefix).filePath(QStringLiteral("jovra-fonts.reg"));
}

bool AreWineFontsApplied(const QString& strPrefix, const QByteArray& baRegistry) {
    QFile file(WineFontRegistryFile(strPrefix));
    return file.open(QIODevice::ReadOnly) && file.readAll() == baRegistry;
}
