#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "scan/setting_index.h"

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace velmora {

// The finder of settings in the whole scanned tree: a pattern entry and the
// hits below it (name, file, default, and a conflict note for a name defined
// in several files). It stays open beside the main window; activating a hit
// (double click or Enter) hands its file and name to `on_activate`.
class FindDialog final : public QDialog {
public:
    using Search = std::function<std::vector<SettingHit>(const std::string& pattern)>;
    using Activate = std::function<void(const std::string& rel_path, const std::string& name)>;

    FindDialog(QWidget* owner, Search search, Activate on_activate);

    QLineEdit* pattern() const { return pattern_; }
    QTreeWidget* results() const { return results_; }

    // Searches again, as after the index changed with a new scan.
    void refresh();

private:
    Search search_;
    Activate on_activate_;
    QLineEdit* pattern_;
    QTreeWidget* results_;
    QLabel* summary_;
};

}  // namespace velmora
