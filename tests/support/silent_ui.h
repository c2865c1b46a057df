#pragma once

#include <cstdio>
#include <optional>

#include <QList>
#include <QString>

#include "gui/widgets/ui_seam.h"

namespace velmora::testing {

// A UI seam for benchmarks: every box is silent (warnings and errors are
// printed), every question is answered no, and every chooser gives `chosen`
// (nothing while it is empty).
class SilentUi final : public UiSeam {
public:
    QString chosen;
    bool success_shown = false;
    bool failed = false;

    void information(const QString& title, const QString&) override { success_shown = title == "成功"; }
    void warning(const QString&, const QString& text) override { std::printf("warning: %s\n", qPrintable(text)); }
    void error(const QString&, const QString& text) override {
        failed = true;
        std::printf("error: %s\n", qPrintable(text));
    }
    bool question(const QString&, const QString&, bool) override { return false; }
    bool confirm_continue(const QString&, const QString&) override { return false; }
    SaveChoice ask_to_save(const QString&, const QString&) override { return SaveChoice::discard; }
    ChangedFileChoice ask_about_changed_file(const QString&, const QString&) override {
        return ChangedFileChoice::cancel;
    }
    std::optional<QString> choose_directory(const QString&, const QString&) override { return answer(); }
    std::optional<QString> choose_open_file(const QString&, const QList<FileFilter>&, const QString&) override {
        return answer();
    }
    std::optional<QString> choose_save_file(const SaveFileRequest&) override { return answer(); }

private:
    std::optional<QString> answer() const {
        if (chosen.isEmpty()) return std::nullopt;
        return chosen;
    }
};

}  // namespace velmora::testing
