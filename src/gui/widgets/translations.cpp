#include "gui/widgets/translations.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velmora {

void install_qt_translations(QApplication& application) {
    // Owned by the application, so it serves every window until the end.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace velmora
