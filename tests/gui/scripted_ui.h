#pragma once

#include <deque>
#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "gui/widgets/ui_seam.h"

namespace velmora::testing {

// One message box or chooser as the controller asked for it.
struct UiCall {
    // "information", "warning", "error", "question", "continue question", "save question",
    // "changed file question", "directory", "open", "save"
    QString kind;
    QString title;
    QString text;
    SaveFileRequest save_request = {};  // for "save"
    QList<FileFilter> filters = {};     // for "open"; its text is the starting folder
    bool default_answer = true;         // for "question": what Enter answers
};

// The UI seam of GUI tests: records every call and answers from scripts. An
// unscripted question answers no, and an unscripted chooser or question
// whether to save (or to overwrite a changed file) cancels.
class ScriptedUi final : public UiSeam {
public:
    QList<UiCall> calls;
    std::deque<bool> question_answers;
    std::deque<std::optional<QString>> chooser_answers;
    std::deque<SaveChoice> save_answers;
    std::deque<ChangedFileChoice> changed_file_answers;
    // Runs inside every box, as the user would act while it is open.
    std::function<void(const UiCall&)> while_open;

    void information(const QString& title, const QString& text) override { record({"information", title, text}); }
    void warning(const QString& title, const QString& text) override { record({"warning", title, text}); }
    void error(const QString& title, const QString& text) override { record({"error", title, text}); }
    bool question(const QString& title, const QString& text, bool default_answer = true) override {
        record({"question", title, text, {}, {}, default_answer});
        return take(question_answers).value_or(false);
    }
    // Answered from `question_answers`, like a yes/no question.
    bool confirm_continue(const QString& title, const QString& text) override {
        record({"continue question", title, text});
        return take(question_answers).value_or(false);
    }
    SaveChoice ask_to_save(const QString& title, const QString& text) override {
        record({"save question", title, text});
        return take(save_answers).value_or(SaveChoice::cancel);
    }
    ChangedFileChoice ask_about_changed_file(const QString& title, const QString& text) override {
        record({"changed file question", title, text});
        return take(changed_file_answers).value_or(ChangedFileChoice::cancel);
    }
    std::optional<QString> choose_directory(const QString& title, const QString& start_directory) override {
        record({"directory", title, start_directory});
        return take(chooser_answers).value_or(std::nullopt);
    }
    std::optional<QString> choose_open_file(const QString& title, const QList<FileFilter>& filters,
                                            const QString& start_directory) override {
        UiCall call{"open", title, start_directory};
        call.filters = filters;
        record(call);
        return take(chooser_answers).value_or(std::nullopt);
    }
    std::optional<QString> choose_save_file(const SaveFileRequest& request) override {
        UiCall call{"save", {}, request.file_name};
        call.save_request = request;
        record(call);
        return take(chooser_answers).value_or(std::nullopt);
    }

    // "kind|title|text" of every call, for compact comparisons.
    QStringList summary() const {
        QStringList lines;
        for (const auto& call : calls) lines << call.kind + "|" + call.title + "|" + call.text;
        return lines;
    }

private:
    void record(const UiCall& call) {
        calls << call;
        if (while_open) while_open(call);
    }
    template <class T>
    static std::optional<T> take(std::deque<T>& answers) {
        std::optional<T> answer;
        if (answers.empty()) return answer;
        answer.emplace(std::move(answers.front()));
        answers.pop_front();
        return answer;
    }
};

}  // namespace velmora::testing
