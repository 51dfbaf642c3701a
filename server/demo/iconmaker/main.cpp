// Draws the demo catalog's icons (32 x 32 PNG) into <demo folder>/files/icons. Shapes only, no
// text, so the output needs no font and stays the same from run to run.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

enum class Shape {
    Circle,
    Triangle,
    Diamond,
    Star,
    Ring,
    Plus,
    Hexagon,
    Crescent,
    Bolt,
    Arrow,
    Bars,
    Gear
};

// One output file. pszName is the whole file name with its extension, and nHue is an HSV hue in
// degrees, from 0 to 359, from which the tile's gradient and border colours are derived.
struct IconDesign {
    const char* pszName;
    int nHue;
    Shape eShape;
};

QPainterPath Polygon(const QList<QPointF>& points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

// Places corners clockwise around the icon's centre (16, 16), the first one dTurn radians from
// straight up. A positive dInner doubles the points and alternates both radii: 5 corners with
// dInner 4.5 give 10 points 36 degrees apart. A dInner of 0 gives a plain polygon.
QPainterPath RegularPolygon(int nCorners, double dRadius, double dInner, double dTurn) {
    QList<QPointF> points;
    const int nPoints = dInner > 0 ? nCorners * 2 : nCorners;
    for (int i = 0; i < nPoints; ++i) {
        const double dAngle = dTurn + 2 * std::numbers::pi * i / nPoints;
        const double dLength = dInner > 0 && i % 2 ? dInner : dRadius;
        // Sine for x and minus cosine for y put angle 0 at the top, because y grows downwards:
        // radius 10 at angle 0 gives (16, 6).
        points << QPointF(16 + dLength * std::sin(dAngle), 16 - dLength * std::cos(dAngle));
    }
    return Polygon(points);
}

QPainterPath ShapePath(Shape eShape) {
    QPainterPath path;
    switch (eShape) {
    case Shape::Circle:
        path.addEllipse(QPointF(16, 16), 8, 8);
        break;
    case Shape::Triangle:
        path = RegularPolygon(3, 10, 0, 0);
        break;
    case Shape::Diamond:
        path = RegularPolygon(4, 10, 0, 0);
        break;
    case Shape::Star:
        path = RegularPolygon(5, 10, 4.5, 0);
        break;
    case Shape::Ring:
        path.addEllipse(QPointF(16, 16), 9, 9);
        // The path's default odd-even fill turns the inner circle into a hole.
        path.addEllipse(QPointF(16, 16), 5, 5);
        break;
    case Shape::Plus:
        path.addRect(13, 7, 6, 18);
        path.addRect(7, 13, 18, 6);
        // The two bars overlap in the middle 6 x 6 square, which the default odd-even fill would
        // leave empty.
        path.setFillRule(Qt::WindingFill);
        break;
    case Shape::Hexagon:
        // A turn of 30 degrees puts corners at the far left and right and flat edges at top and
        // bottom.
        path = RegularPolygon(6, 9, 0, std::numbers::pi / 6);
        break;
    case Shape::Crescent: {
        QPainterPath cut;
        cut.addEllipse(QPointF(20, 13), 7, 7);
        path.addEllipse(QPointF(16, 16), 9, 9);
        path = path.subtracted(cut);
        break;
    }
    case Shape::Bolt:
        path = Polygon({{18, 5}, {9, 18}, {15, 18}, {13, 27}, {23, 13}, {17, 13}});
        break;
    case Shape::Arrow:
        path = Polygon({{7, 13}, {17, 13}, {17, 8}, {25, 16}, {17, 24}, {17, 19}, {7, 19}});
        break;
    case Shape::Bars:
        // The bars share the bottom edge y = 25: 16 + 9, 11 + 14 and 7 + 18.
        path.addRect(8, 16, 4, 9);
        path.addRect(14, 11, 4, 14);
        path.addRect(20, 7, 4, 18);
        break;
    case Shape::Gear:
        path = RegularPolygon(8, 10, 7.5, 0);
        path = path.subtracted([] {
            QPainterPath hole;
            hole.addEllipse(QPointF(16, 16), 3.5, 3.5);
            return hole;
        }());
        break;
    }
    return path;
}

QImage DrawIcon(const IconDesign& design) {
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and those outside the rounded corners are never fully
    // painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 32);
    gradient.setColorAt(0, QColor::fromHsv(design.nHue, 140, 250));
    gradient.setColorAt(1, QColor::fromHsv(design.nHue, 230, 160));
    painter.setPen(QPen(QColor::fromHsv(design.nHue, 255, 110), 1));
    painter.setBrush(gradient);
    // The half-pixel inset centres the 1-pixel pen on the outermost pixels, so the border stays
    // sharp and inside the image.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawPath(ShapePath(design.eShape));
    return image;
}

const IconDesign kIcons[] = {
    {"1001.png", 210, Shape::Star},     {"1002.png", 0, Shape::Diamond},
    {"1003.png", 280, Shape::Crescent}, {"1004.png", 30, Shape::Arrow},
    {"1005.png", 190, Shape::Circle},   {"1006.png", 15, Shape::Triangle},
    {"1007.png", 180, Shape::Hexagon},  {"1008.png", 120, Shape::Gear},
    {"1009.png", 160, Shape::Ring},     {"1010.png", 340, Shape::Plus},
    {"1011.png", 260, Shape::Bolt},     {"1012.png", 90, Shape::Bars},
    {"2005.png", 45, Shape::Bars},      {"2006.png", 200, Shape::Bolt},
    {"3001.png", 220, Shape::Gear},     {"3003.png", 10, Shape::Plus},
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // QGuiApplication has already removed the options it knows from argc, so only the program's
    // own arguments are counted.
    if (argc != 2) {
        QTextStream(stderr) << "usage: jovra_demo_icons <demo folder>\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]) + u"/files/icons"_s);
    if (!folder.mkpath(u"."_s))
        return 1;
    for (const IconDesign& design : kIcons) {
        // The first failed save ends the run; icons written before it stay in the folder.
        if (!DrawIcon(design).save(folder.filePath(QString::fromLatin1(design.pszName)), "PNG"))
            return 1;
    }
    return 0;
}
