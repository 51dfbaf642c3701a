/*
 * Stateless helpers that compute a tile's outline, the address of an entry's introduction and a
 * program's folder.
 */
#include "desk/catalog/view/TileShape.h"

#include <QPolygon>
#include <QUrl>
#include <QUrlQuery>

namespace {

constexpr int CORNER_CUT = 2;

} // namespace

QRegion TileOutline(const QSize& size) {
    const int l = 0;
    const int t = 0;
    const int r = size.width();
    const int b = size.height();
    const int c = CORNER_CUT;
    const QPolygon outline({{l, t + c},
                            {l + c, t},
                            {r - c, t},
                            {r, t + c},
                            {r, b - c},
                            {r - c, b},
                            {l + c, b},
                            {l, b - c}});
    return QRegion(outline);
}

QString EntryIntroAddress(const QString& strDownloadHost, int nId) {
    // The path brings its own slash, so the host must end without one.
    QUrl url(strDownloadHost + QStringLiteral("/jv_intro.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("aid"), QString::number(nId));
    url.setQuery(query);
    return url.toString();
}

QString ProgramFolder(const QString& strProgramPath) {
    const qsizetype nSlash = strProgramPath.lastIndexOf(u'/');
    // Keeps the slash: "games/a/run.exe" gives "games/a/", a bare "run.exe" gives nothing.
    // Backslashes do not count as separators.
    return nSlash < 0 ? QString() : strProgramPath.left(nSlash + 1);
}
