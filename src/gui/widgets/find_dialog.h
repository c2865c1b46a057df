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

// The finder of settings in the whole scanned tree: a pattern entry, the hits
// below it (name, file, default, and a note: the files defining the name, a
// conflict, the condition of a conditional setting, the words around a
// description match), and under them the places that set the selected hit's
// value. It stays open beside the main window; activating a hit (double click
// or Enter) hands it to `activate`.
class FindDialog final : public QDialog {
public:
    // What the finder asks of the tree it searches.
    struct Sources {
        std::function<std::vector<SettingHit>(const std::string& pattern)> search;
        // The files whose definitions of the name conflict in the build the
        // file statuses describe; empty when it is no conflict.
        std::function<std::vector<std::string>(const std::string& name)> conflicting_files;
        std::function<std::vector<SettingSetter>(const std::string& name)> setters;
        std::function<void(const SettingHit& hit)> activate;
    };

    FindDialog(QWidget* owner, Sources sources);

    QLineEdit* pattern() const { return pattern_; }
    QTreeWidget* results() const { return results_; }
    QTreeWidget* setters() const { return setters_; }
    QLabel* setters_label() const { return setters_label_; }

    // Searches again, as after the index or the file statuses changed.
    void refresh();

private:
    void show_setters(int hit);

    Sources sources_;
    std::vector<SettingHit> hits_;  // of the rows, in their order
    QString searched_;              // the pattern of hits_
    QLineEdit* pattern_;
    QTreeWidget* results_;
    QLabel* summary_;
    QLabel* setters_label_;
    QTreeWidget* setters_;
};

}  // namespace velmora
