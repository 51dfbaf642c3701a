/*
 * Pairs generated pictures with repository paths and writes them to disk. BuildArtSet runs SkinSet
 * twice, the second time under an ArtScale of 2, then adds the theme icons and the installed
 * pictures at the outer scale. Nothing touches the disk until WriteArtSet hands the entries one by
 * one to WriteOne, which picks JPEG or PNG from the path's ending. The scale is not passed as an
 * argument: it reaches the canvases through shared state, and Skin reads it back from the image to
 * name the file.
 */
#include "assets/artgen/ArtSet.h"

#include "assets/artgen/ArtStyle.h"
#include "assets/artgen/BusyArt.h"
#include "assets/artgen/ButtonArt.h"
#include "assets/artgen/DialogArt.h"
#include "assets/artgen/IconArt.h"
#include "assets/artgen/MainWindowArt.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

using namespace Qt::Literals::StringLiterals;

// "<id>.png", or "<id>@2x.png" for the high-DPI set, where Qt looks for it.
static ArtFile Skin(int nId, QImage image) {
    const QString strSuffix = image.devicePixelRatio() == 1 ? QString() : u"@2x"_s;
    return {u"desk/resources/png/%1%2.png"_s.arg(nId).arg(strSuffix), std::move(image)};
}

static ArtFile Installed(const QString& strName, QImage image) {
    return {u"assets/installed/"_s + strName, std::move(image)};
}

// The application's icon in the desktop's icon theme, at the sizes menus and launchers ask for.
static QList<ArtFile> ThemeIcons() {
    QList<ArtFile> files;
    // One arg call fills both %1 marks, so 16 gives package/icons/16x16/apps/jovra.png.
    for (const int nSize : {16, 24, 32, 48, 64, 128, 256})
        files.append({u"package/icons/%1x%1/apps/jovra.png"_s.arg(nSize), AppIcon(nSize)});
    return files;
}

// Draws at whatever scale is current when it is called, so one list serves both resolutions. The
// number becomes the file name, and changing it renames the picture in both sets.
static QList<ArtFile> SkinSet() {
    const QColor cancelBase(112, 130, 146);
    return {
        Skin(128, UpdaterIcon(64)),
        Skin(129, MainWindowBackground()),
        Skin(130, TitleButtonStrip(ETitleGlyph::Minimise)),
        Skin(131, TitleButtonStrip(ETitleGlyph::Close)),
        Skin(132, TabStrip(u"通用工具"_s)),
        Skin(133, TabStrip(u"网络游戏"_s)),
        Skin(134, TabStrip(u"我的Jovra"_s)),
        Skin(137, TileDeleteStrip()),
        Skin(138, TextButtonStrip(QSize(44, 17), u"管理"_s, ArtColor::TileBlue, 12)),
        Skin(139, TextButtonStrip(QSize(44, 18), u"返回"_s, ArtColor::TileBlue, 12)),
        Skin(140, TileFrame()),
        Skin(148, WebPopupBackground(QSize(575, 438), QRect(2, 30, 570, 400))),
        Skin(151, SettingsBackground()),
        Skin(152, TextButtonStrip(QSize(60, 20), u"确定"_s, ArtColor::TileBlue, 12)),
        Skin(153, TextButtonStrip(QSize(60, 20), u"取消"_s, cancelBase, 12)),
        Skin(154, TitleButtonStrip(ETitleGlyph::Menu)),
        Skin(156, DownloadBarPicture()),
        Skin(157, DownloadBackground()),
        Skin(158, ForumButtonStrip(QSize(72, 20), u"论坛"_s)),
        Skin(162, AppIcon(64)),
        Skin(165, WebPopupBackground(QSize(1017, 730), QRect(2, 30, 1012, 693))),
        Skin(166, AboutBackground()),
        Skin(168, PagerStrip(EPagerGlyph::Page)),
        Skin(169, PagerStrip(EPagerGlyph::First)),
        Skin(170, PagerStrip(EPagerGlyph::Previous)),
        Skin(171, PagerStrip(EPagerGlyph::Next)),
        Skin(172, PagerStrip(EPagerGlyph::Last)),
        Skin(174, CaptionMarker()),
        Skin(175, TextButtonStrip(QSize(68, 17), u"一键删除"_s, ArtColor::Danger, 12)),
        Skin(178, TitleButtonStrip(ETitleGlyph::Help)),
    };
}

QList<ArtFile> BuildArtSet() {
    QList<ArtFile> files = SkinSet();
    {
        // The braces end this object before the remaining pictures are drawn; if it lived longer,
        // waitbg.jpg would come out at 460 × 196 pixels.
        const ArtScale twice(2);
        files += SkinSet();
    }
    files += ThemeIcons();
    // Drawn once and shared, so the spinner frames carry the same pixels that are saved as
    // waitbg.jpg.
    const QImage busyBackground = BusyBackground();
    files += {
        Installed(u"ToolIcon/defaultC.png"_s, DefaultLinkIcon()),
        Installed(u"ToolIcon/defaultD.png"_s, DefaultProgramIcon()),
        Installed(u"ToolIcon/defaultE.png"_s, DefaultDownloadIcon()),
        Installed(u"waitbg.jpg"_s, busyBackground),
        Installed(u"waiticon.jpg"_s, BusySpinner(busyBackground)),
    };
    return files;
}

static bool WriteOne(const QString& strPath, const QImage& image, QString& strError) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(strPath).absolutePath())) {
        strError = u"cannot create the folder of "_s + strPath;
        return false;
    }
    QImageWriter writer(strPath);
    bool bWritten = false;
    // The match is case-sensitive, and any other ending is written as PNG. JPEG has no alpha
    // channel, hence the RGB32 copy.
    if (strPath.endsWith(u".jpg"_s)) {
        writer.setFormat("jpeg");
        writer.setQuality(95);
        bWritten = writer.write(image.convertToFormat(QImage::Format_RGB32));
    } else {
        // Canvases hold premultiplied colour while PNG stores straight alpha, so the image is
        // converted first.
        writer.setFormat("png");
        bWritten = writer.write(image.convertToFormat(QImage::Format_ARGB32));
    }
    if (!bWritten)
        strError = strPath + u": "_s + writer.errorString();
    return bWritten;
}

// Files written before a failure stay on disk. An empty list succeeds and leaves strError
// untouched.
bool WriteArtSet(const QString& strRoot, const QList<ArtFile>& files, QString& strError) {
    for (const ArtFile& file : files) {
        if (!WriteOne(QDir(strRoot).filePath(file.strPath), file.image, strError))
            return false;
    }
    return true;
}
