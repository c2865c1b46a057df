#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include <QDialog>
#include <QList>

#include "model/build_model.h"
#include "scan/setting_index.h"

class QLabel;
class QLineEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

// What one search found, made ready to show: the hits and their rows, built
// off the event loop, which then only puts the rows into the list. The rows
// carry the texts shown; the hits keep what going to a hit and its setters
// need. Rows never taken are deleted with this.
class FoundSettings {
public:
    // `conflicting_files` gives the files whose definitions of a name conflict
    // in the build the file statuses describe; empty when it is no conflict.
    FoundSettings(std::vector<SettingHit> hits,
                  const std::function<std::vector<std::string>(const std::string& name)>& conflicting_files);
    // A search that could not be done, and why.
    static FoundSettings failure(const QString& why);
    FoundSettings(FoundSettings&& other) noexcept;
    FoundSettings& operator=(FoundSettings&& other) noexcept;
    ~FoundSettings();

    const QString& failure_text() const { return failure_; }
    // Hands the rows over; the caller puts them into a view, which owns them.
    QList<QTreeWidgetItem*> take_rows();
    std::vector<SettingHit> take_hits() { return std::move(hits_); }

private:
    FoundSettings() = default;

    std::vector<SettingHit> hits_;
    QList<QTreeWidgetItem*> rows_;
    QString failure_;
};

// The finder of settings in the whole scanned tree: a pattern entry, the hits
// below it (name, file, default, and a note: the files defining the name, a
// conflict, the condition of a conditional setting, the words around a
// description match), and under them the places that set the selected hit's
// value: for a name the build defines, every value the build gives it, the one
// it uses first; for any other name, every file of the tree that sets it. It
// stays open beside the main window; activating a hit (double click or Enter)
// hands it to `activate`.
//
// Searching never holds up the event loop: each keystroke starts a search
// elsewhere and the rows shown stay until its result arrives. Only the newest
// search's result is shown; starting one asks the one before to stop, and a
// result that arrives after a newer search began is dropped.
class FindDialog final : public QDialog {
public:
    // Hands a search's result to the finder; called on the event loop.
    using Deliver = std::function<void(FoundSettings&& found)>;

    // What the finder asks of the tree it searches.
    struct Sources {
        // Starts searching for `pattern` off the event loop and hands the
        // result to `deliver` on it (right away where it cannot be done
        // elsewhere). `stop` is requested once a newer search replaces this one.
        std::function<void(const std::string& pattern, std::stop_token stop, Deliver deliver)> search;
        // The files of the whole tree that set a name's value.
        std::function<std::vector<SettingSetter>(const std::string& name)> setters;
        // The build's model as it is now; null (or no function) while there is none.
        std::function<std::shared_ptr<const BuildModel>()> build;
        std::function<void(const SettingHit& hit)> activate;
    };

    FindDialog(QWidget* owner, Sources sources);

    QLineEdit* pattern() const { return pattern_; }
    QTreeWidget* results() const { return results_; }
    QTreeWidget* setters() const { return setters_; }
    QLabel* setters_label() const { return setters_label_; }

    // Searches again, as after the index or the file statuses changed.
    void refresh();
    // Whether the newest search's result is still to come.
    bool searching() const { return searching_; }

private:
    void show_found(const QString& pattern, FoundSettings&& found);
    void show_setters(int hit);
    // The values the build gives `setting`, the one it uses first.
    void show_build_values(const BuildSetting& setting);
    void activate_first_hit();

    Sources sources_;
    std::vector<SettingHit> hits_;  // of the rows, in their order
    QString searched_;              // the pattern of hits_
    std::uint64_t newest_search_ = 0;
    std::stop_source newest_stop_;
    bool searching_ = false;
    bool activate_when_found_ = false;  // Enter came while searching
    QTimer* searching_cue_;
    QLineEdit* pattern_;
    QTreeWidget* results_;
    QLabel* summary_;
    QLabel* setters_label_;
    QTreeWidget* setters_;
};

}  // namespace velmora
