#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "gui/widgets/ui_seam.h"

namespace velmora {
namespace {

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
        return QMessageBox::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No,
                                     default_answer ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
    }

    bool confirm_continue(const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent_);
        QPushButton* go_on = box.addButton(QStringLiteral("继续"), QMessageBox::AcceptRole);
        QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(go_on);
        box.setEscapeButton(cancel);
        box.exec();
        return box.clickedButton() == go_on;
    }

    SaveChoice ask_to_save(const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent_);
        QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == save) return SaveChoice::save;
        if (box.clickedButton() == discard) return SaveChoice::discard;
        return SaveChoice::cancel;
    }

    ChangedFileChoice ask_about_changed_file(const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent_);
        QPushButton* overwrite = box.addButton(QStringLiteral("保存"), QMessageBox::DestructiveRole);
        QPushButton* reload = box.addButton(QStringLiteral("重新加载"), QMessageBox::ResetRole);
        QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == overwrite) return ChangedFileChoice::overwrite;
        if (box.clickedButton() == reload) return ChangedFileChoice::reload;
        return ChangedFileChoice::cancel;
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
        QFileDialog dialog(parent_);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(request.default_suffix);
        dialog.setNameFilter(filter_text(request.filters));
        dialog.setDirectory(request.directory);
        dialog.selectFile(request.file_name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }

private:
    QWidget* parent_;
};

}  // namespace

std::unique_ptr<UiSeam> make_qt_ui_seam(QWidget* parent) { return std::make_unique<QtUiSeam>(parent); }

}  // namespace velmora
