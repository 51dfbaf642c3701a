#include "desk/web/WebEnginePreparation.h"
#include "desk/web/WebHelper.h"

#include <QApplication>

#include <chrono>

// Jovra_web <desktop's server> <idle milliseconds>: started by the desktop, never by the user.
int main(int argc, char** argv) {
    PrepareWebEngine();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    CWebHelper helper(args[1], std::chrono::milliseconds(args[2].toLongLong()));
    QObject::connect(&helper, &CWebHelper::Finished, &app, &QCoreApplication::quit);
    if (!helper.Connect())
        return 1;
    return QApplication::exec();
}
