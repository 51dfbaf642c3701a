#include "assets/artgen/ArtSet.h"
#include "assets/artgen/ArtStyle.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

// jovra_artgen <repository root>: redraws the skin and the installed pictures in place.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: jovra_artgen <repository root>\n";
        return 2;
    }
    // Without the CJK face every Chinese caption would come out as boxes.
    const QString strFamily = QFontInfo(ArtFont(12)).family();
    if (strFamily != ArtFont(12).family()) {
        err << "font not installed: " << ArtFont(12).family() << " (got " << strFamily << ")\n";
        return 1;
    }
    QString strError;
    if (!WriteArtSet(args.at(1), BuildArtSet(), strError)) {
        err << strError << '\n';
        return 1;
    }
    return 0;
}
