#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>

class QWidget;

namespace velmora {

// One entry of a file chooser's type list, such as "头文件" for "*.h".
struct FileFilter {
    QString name;
    QString pattern;
};

// The type list of every chooser of a header: headers first.
inline QList<FileFilter> header_file_filters() {
    return {{QStringLiteral("头文件"), QStringLiteral("*.h")}, {QStringLiteral("所有文件"), QStringLiteral("*")}};
}

// The answers to the question whether to save unsaved work first.
enum class SaveChoice { save, discard, cancel };

// The answers to the question what to do with a file that changed on disk
// since it was read: overwrite it, read it in instead, or leave both alone.
enum class ChangedFileChoice { overwrite, reload, cancel };

// What a save-file chooser starts with.
struct SaveFileRequest {
    QString default_suffix;  // added when the typed name has none
    QList<FileFilter> filters;  // the first is selected
    QString file_name;
    QString directory;
};

// Every message box and chooser the program shows goes through this one
// interface: the application uses Qt's standard modal dialogs, GUI tests a
// scripted stand-in that records each call and gives the answers they want.
class UiSeam {
public:
    virtual ~UiSeam() = default;

    virtual void information(const QString& title, const QString& text) = 0;
    virtual void warning(const QString& title, const QString& text) = 0;
    virtual void error(const QString& title, const QString& text) = 0;
    // A yes/no question; true for yes. Enter answers what `default_answer`
    // says: no where yes could lose or spoil work.
    virtual bool question(const QString& title, const QString& text, bool default_answer = true) = 0;
    // Whether to go on: "继续" (the default) or "取消"; true to go on.
    virtual bool confirm_continue(const QString& title, const QString& text) = 0;
    // Whether to save before going on: "保存", "不保存" or "取消".
    virtual SaveChoice ask_to_save(const QString& title, const QString& text) = 0;
    // What to do with a file changed on disk: "保存", "重新加载" or "取消"
    // (the default, as both others drop someone's work).
    virtual ChangedFileChoice ask_about_changed_file(const QString& title, const QString& text) = 0;

    // Each chooser gives nothing when the user cancels.
    virtual std::optional<QString> choose_directory(const QString& title, const QString& start_directory) = 0;
    // An empty `start_directory` leaves the start to the platform's chooser.
    virtual std::optional<QString> choose_open_file(const QString& title, const QList<FileFilter>& filters,
                                                    const QString& start_directory) = 0;
    // Asks before an existing file is replaced.
    virtual std::optional<QString> choose_save_file(const SaveFileRequest& request) = 0;
};

// The seam of the running application: Qt's standard dialogs, modal to `parent`.
std::unique_ptr<UiSeam> make_qt_ui_seam(QWidget* parent);

// Titles of message boxes.
namespace box_title {
inline const QString notice = QStringLiteral("提示");
inline const QString warning = QStringLiteral("警告");
inline const QString error = QStringLiteral("错误");
inline const QString success = QStringLiteral("成功");
inline const QString confirm = QStringLiteral("确认");
}  // namespace box_title

}  // namespace velmora
