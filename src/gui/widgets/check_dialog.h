#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "check/definition_check.h"

class QComboBox;
class QTreeWidget;

namespace velmora {

// The problems of the scanned tree and of the build of the files marked
// required, one row each (severity, what, file, setting, details): errors
// first, sortable by any column, with a filter by kind and the count of each
// severity in the title. Activating a row (double click or Enter) hands its
// file, setting and kind to `on_activate`. It stays open beside the main window.
class CheckDialog final : public QDialog {
public:
    using Activate =
        std::function<void(const std::string& rel_path, const std::string& setting, ProblemKind kind)>;

    CheckDialog(QWidget* owner, const std::vector<DefinitionProblem>& problems, Activate on_activate);

    QTreeWidget* problems() const { return problems_; }
    QComboBox* kind_filter() const { return kind_filter_; }

private:
    void show_kind(int filter_index);

    QTreeWidget* problems_;
    QComboBox* kind_filter_;
};

// What a problem kind is called in the window.
QString problem_kind_text(ProblemKind kind);

// "错误" or "警告".
QString severity_text(Severity severity);

// "2 个错误，3 个警告", or "没有发现问题".
QString problem_count_text(const std::vector<DefinitionProblem>& problems);

// A problem's details as a user reads them.
QString problem_detail_text(const DefinitionProblem& problem);

}  // namespace velmora
