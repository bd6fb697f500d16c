#include "app/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace lgx::app {

bool installQtKorean(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // "qt_ko" names the catalogues of every installed Qt module (qtbase_ko, qtserialport_ko, ...).
    if (!translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qt"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return app.installTranslator(translator);
}

} // namespace lgx::app
