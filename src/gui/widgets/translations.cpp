#include "gui/widgets/translations.h"

#include <string_view>
#include <utility>

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velmora {
namespace {

// Texts Qt shows in its file choosers that its own Chinese translation lacks
// (the file type column), asked for only when no other translator has them.
class MissingQtTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override {
        static const std::pair<std::string_view, const char*> file_types[] = {
            {"Folder", "文件夹"}, {"File Folder", "文件夹"}, {"File", "文件"}, {"Drive", "驱动器"},
            {"Alias", "替身"},    {"Shortcut", "快捷方式"},  {"%1 File", "%1 文件"}};
        if (!context || !source || std::string_view(context) != "QAbstractFileIconProvider") return {};
        for (const auto& [english, chinese] : file_types)
            if (english == source) return QString::fromUtf8(chinese);
        return {};
    }
};

}  // namespace

void install_qt_translations(QApplication& application) {
    // Installed first, so that Qt's own translation is asked before it.
    QApplication::installTranslator(new MissingQtTexts(&application));
    // Owned by the application, so it serves every window until the end.
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace velmora
