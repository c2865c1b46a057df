#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "definitions/definition_check.h"

class QTreeWidget;

namespace velmora {

// The problems of the scanned tree's definitions, one row each (what, file,
// setting, details). Activating a row (double click or Enter) hands its file
// and setting to `on_activate`. It stays open beside the main window.
class CheckDialog final : public QDialog {
public:
    using Activate = std::function<void(const std::string& rel_path, const std::string& setting)>;

    CheckDialog(QWidget* owner, const std::vector<DefinitionProblem>& problems, Activate on_activate);

    QTreeWidget* problems() const { return problems_; }

private:
    QTreeWidget* problems_;
};

// What a problem kind is called in the window.
QString problem_kind_text(std::string_view kind);

// A problem's details as a user reads them.
QString problem_detail_text(const DefinitionProblem& problem);

}  // namespace velmora
