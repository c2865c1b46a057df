/*
 * Shows message boxes and file choosers as Qt's modal dialogs over one parent widget and turns
 * each outcome into a plain value. Notices and yes/no questions go straight to QMessageBox's
 * static functions. Questions with worded buttons go through ask(), which returns the position of
 * the pressed button for the caller to map to its own answer. Choosers return nullopt when nothing
 * was picked. The parent pointer is the one piece of state, so no call depends on an earlier one.
 */
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "gui/widgets/ui_seam.h"

namespace velmora {
namespace {

// Builds Qt's filter string, with each pattern in parentheses and ";;" between entries: 头文件 with
// *.h and 所有文件 with * give "头文件 (*.h);;所有文件 (*)".
QString filter_text(const QList<FileFilter>& filters) {
    QStringList entries;
    for (const auto& filter : filters) entries << filter.name + " (" + filter.pattern + ")";
    return entries.join(";;");
}

class QtUiSeam final : public UiSeam {
public:
    explicit QtUiSeam(QWidget* parent) : parent_(parent) {}

    void information(const QString& title, const QString& text) override {
        QMessageBox::information(parent_, title, text);
    }
    void warning(const QString& title, const QString& text) override {
        QMessageBox::warning(parent_, title, text);
    }
    void error(const QString& title, const QString& text) override {
        QMessageBox::critical(parent_, title, text);
    }
    bool question(const QString& title, const QString& text, bool default_answer) override {
        // The comparison makes every result other than Yes a no, however the box was left.
        return QMessageBox::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No,
                                     default_answer ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
    }

    bool confirm_continue(const QString& title, const QString& text) override {
        // Position 0 is the default and 1 the escape answer, so Escape or closing the box returns
        // false.
        return ask(QMessageBox::Question, title, text,
                   {{QStringLiteral("继续"), QMessageBox::AcceptRole}, {QStringLiteral("取消"), QMessageBox::RejectRole}},
                   0, 1) == 0;
    }

    SaveChoice ask_to_save(const QString& title, const QString& text) override {
        // Listed in the order of the buttons below, because ask() returns a position; change both
        // together. Closing the box gives 2, which is cancel.
        static constexpr SaveChoice answers[] = {SaveChoice::save, SaveChoice::discard, SaveChoice::cancel};
        return answers[ask(QMessageBox::Question, title, text,
                           {{QStringLiteral("保存"), QMessageBox::AcceptRole},
                            {QStringLiteral("不保存"), QMessageBox::DestructiveRole},
                            {QStringLiteral("取消"), QMessageBox::RejectRole}},
                           0, 2)];
    }

    ChangedFileChoice ask_about_changed_file(const QString& title, const QString& text) override {
        // Overwriting another program's save is never the default.
        static constexpr ChangedFileChoice answers[] = {ChangedFileChoice::overwrite, ChangedFileChoice::reload,
                                                        ChangedFileChoice::cancel};
        // Position 2 is both default and escape, so a hasty Enter and a closed box each give
        // cancel and leave the file alone.
        return answers[ask(QMessageBox::Warning, title, text,
                           {{QStringLiteral("保存"), QMessageBox::DestructiveRole},
                            {QStringLiteral("重新加载"), QMessageBox::ResetRole},
                            {QStringLiteral("取消"), QMessageBox::RejectRole}},
                           2, 2)];
    }

    std::optional<QString> choose_directory(const QString& title, const QString& start_directory) override {
        const QString chosen = QFileDialog::getExistingDirectory(parent_, title, start_directory);
        if (chosen.isEmpty()) return std::nullopt;
        return chosen;
    }

    std::optional<QString> choose_open_file(const QString& title, const QList<FileFilter>& filters,
                                            const QString& start_directory) override {
        const QString chosen = QFileDialog::getOpenFileName(parent_, title, start_directory, filter_text(filters));
        if (chosen.isEmpty()) return std::nullopt;
        return chosen;
    }

    std::optional<QString> choose_save_file(const SaveFileRequest& request) override {
        // Built by hand because QFileDialog::getSaveFileName takes no default suffix. With the
        // suffix "h", a typed name "config" comes back as "config.h".
        QFileDialog dialog(parent_);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.default_suffix);
        dialog.setNameFilter(filter_text(request.filters));
        dialog.setDirectory(request.directory);
        // Selected after the directory is set, so that a bare file name is taken within that
        // directory.
        dialog.selectFile(request.file_name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }

private:
    struct Answer {
        QString text;
        QMessageBox::ButtonRole role;
    };

    // Asks with one button per answer and returns the index of the one
    // pressed; closing the box counts as the `escape` answer.
    int ask(QMessageBox::Icon icon, const QString& title, const QString& text, const QList<Answer>& answers,
            int default_answer, int escape) {
        // Both positions index `answers` without a check, so they must be below its size.
        QMessageBox box(icon, title, text, QMessageBox::NoButton, parent_);
        QList<QPushButton*> buttons;
        // The list keeps the order of `answers`, while the platform may lay the buttons out
        // differently by role; the position found below therefore always refers to `answers`.
        for (const Answer& answer : answers) buttons << box.addButton(answer.text, answer.role);
        box.setDefaultButton(buttons[default_answer]);
        box.setEscapeButton(buttons[escape]);
        box.exec();
        const auto pressed = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
        // indexOf gives -1 when no listed button was clicked, and the escape position keeps the
        // callers' array lookups in range.
        return pressed < 0 ? escape : static_cast<int>(pressed);
    }

    // Not owned; it has to outlive every dialog shown through this object.
    QWidget* parent_;
};

}  // namespace

// The caller owns the result; `parent` does not delete it.
std::unique_ptr<UiSeam> make_qt_ui_seam(QWidget* parent) { return std::make_unique<QtUiSeam>(parent); }

}  // namespace velmora
