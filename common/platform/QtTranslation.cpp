/*
 * Loads Qt's own Simplified Chinese texts and installs them for the whole application, giving null
 * when either step fails.
 */
#include "common/platform/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* InstallQtTranslation() {
    // The application object is the parent and deletes the translator with itself.
    auto* pTranslator = new QTranslator(QCoreApplication::instance());
    if (pTranslator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(pTranslator))
        return pTranslator;
    delete pTranslator;
    return nullptr;
}
