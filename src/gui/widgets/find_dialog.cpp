/*
 * Runs the find window: a pattern box, a list of hits, and below it the places that give the
 * current hit's setting its value. Each change of the pattern stops the search before it and
 * starts another through sources_.search, whose callback brings a FoundSettings with its list rows
 * already made. show_found replaces rows and hits_ together, because each row carries only the
 * index of its hit. A row that becomes current leads to show_setters, which asks the build first
 * and sources_.setters when the build does not know the name.
 */
#include "gui/widgets/find_dialog.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <initializer_list>
#include <optional>
#include <unordered_map>
#include <utility>

#include "gui/widgets/effective_value_texts.h"
#include "gui/widgets/event_hook.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/result_list.h"
#include "gui/widgets/theme.h"
#include "gui/widgets/ui_texts.h"

namespace velmora {
namespace {

// The order must match the headings the constructor gives the results list; the first column also
// carries hit_role.
enum FindColumn { name_column = 0, file_column, default_column, note_column };
// The first column marks the value the build uses; it is empty for a name outside the build.
enum SetterColumn { setter_use_column = 0, setter_file_column, setter_value_column, setter_condition_column };
// A row's place in the hits, unseen.
constexpr int hit_role = Qt::UserRole;
// Only this many hits become rows, while all of them stay in the hits so that the summary can give
// the true number: 1500 hits read "找到 1500 项，显示前 1000 项".
constexpr std::size_t shown_hits = 1000;
const QString setters_title = QStringLiteral("设置此值的位置");
// Shown when a search takes long enough to be noticed; quicker ones change
// nothing until their hits arrive.
const QString searching_text = QStringLiteral("正在查找...");
constexpr int searching_cue_delay_ms = 100;

// How many values show without scrolling.
constexpr int shown_setters = 6;

// A pane of `widgets` one above the other, where `growing` takes the height.
QWidget* pane_of(std::initializer_list<QWidget*> widgets, QWidget* growing) {
    // The pane has no parent yet; its layout makes it the parent of the widgets, and the splitter
    // it is added to becomes its own.
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) column->addWidget(widget, widget == growing ? 1 : 0);
    return pane;
}

QString joined_paths(const std::vector<std::string>& paths) {
    QStringList lines;
    for (const auto& path : paths) lines << to_qstring(path);
    return lines.join('\n');
}

}  // namespace

// Makes the rows before any view exists, so this object owns them until take_rows.
// conflicting_files is asked once per distinct name among the hits shown, not once per hit.
FoundSettings::FoundSettings(std::vector<SettingHit> hits,
                             const std::function<std::vector<std::string>(const std::string& name)>& conflicting_files)
    : hits_(std::move(hits)) {
    // What the notes say of a name is the same for each of its hits, and
    // alternatives (boards of one family) give hundreds of hits of one name,
    // each defined in hundreds of files: each name's is made once and its
    // texts are shared by its rows.
    struct NameNotes {
        QString conflict;  // empty when it is no conflict
        QString tip;
    };
    std::unordered_map<std::string, NameNotes> names;
    for (std::size_t index = 0; index < hits_.size() && index < shown_hits; ++index) {
        SettingHit& hit = hits_[index];
        // `added` is true only for the first hit of a name. That hit's defined_in_files makes the
        // shared tip, so it has to be read before the end of this pass empties it; with 300 hits
        // of one name the other 299 lists are never joined.
        auto [known, added] = names.try_emplace(hit.name);
        NameNotes& of_name = known->second;
        if (added) {
            QStringList tips{QStringLiteral("定义于:\n") + joined_paths(hit.defined_in_files)};
            const auto conflicting = conflicting_files(hit.name);
            if (!conflicting.empty()) {
                of_name.conflict = QStringLiteral("⚠ 冲突：%1 个必须文件都定义了此名称").arg(conflicting.size());
                tips << QStringLiteral("必须文件中的定义:\n") + joined_paths(conflicting);
            }
            of_name.tip = tips.join(QStringLiteral("\n\n"));
        }
        auto* row = new QTreeWidgetItem;
        row->setText(name_column, to_qstring(hit.name));
        row->setText(file_column, to_qstring(hit.rel_path));
        row->setText(default_column, to_qstring(hit.default_text));
        QStringList notes;
        if (!of_name.conflict.isEmpty()) {
            notes << of_name.conflict;
            row->setForeground(note_column, QColor("#b45309"));
        }
        // The number is kept apart from the list of files, so it is right for each hit. A name
        // defined in 3 files and found by its description reads "定义于 3 个文件；描述: ...".
        notes << QStringLiteral("定义于 %1 个文件").arg(hit.defined_in);
        if (!hit.condition.empty()) notes << ui_text::condition_prefix + to_qstring(hit.condition);
        if (hit.matched_description) notes << QStringLiteral("描述: ") + to_qstring(hit.excerpt);
        row->setText(note_column, notes.join(QStringLiteral("；")));
        row->setToolTip(note_column, of_name.tip);
        row->setToolTip(name_column, to_qstring(hit.description));
        row->setToolTip(file_column, to_qstring(hit.rel_path));
        // The index is below shown_hits, so it also fits the int that the currentItemChanged
        // handler reads it as.
        row->setData(name_column, hit_role, static_cast<qulonglong>(index));
        rows_ << row;
        // The row shows these now; a name many files define would otherwise
        // keep thousands of paths per hit, freed on the event loop.
        std::vector<std::string>().swap(hit.defined_in_files);
        // Swapping with an empty temporary gives the memory back, which clear() need not do. Name,
        // path and condition must stay: show_found compares them to find the current hit again.
        std::string().swap(hit.description);
        std::string().swap(hit.excerpt);
    }
}

// A failure has no hits and no rows, and is known only by its text: with an empty `why` it would
// read as a search that found nothing.
FoundSettings FoundSettings::failure(const QString& why) {
    FoundSettings found;
    found.failure_ = why;
    return found;
}

// The source must be left without rows, since both destructors delete what their object still
// lists.
FoundSettings::FoundSettings(FoundSettings&& other) noexcept
    : hits_(std::move(other.hits_)), rows_(std::exchange(other.rows_, {})), failure_(std::move(other.failure_)) {}

// The rows held so far are deleted before the new ones replace them; the check for self-assignment
// keeps that from deleting the very rows to be moved.
FoundSettings& FoundSettings::operator=(FoundSettings&& other) noexcept {
    if (this == &other) return *this;
    qDeleteAll(rows_);
    hits_ = std::move(other.hits_);
    rows_ = std::exchange(other.rows_, {});
    failure_ = std::move(other.failure_);
    return *this;
}

// Frees the rows nobody took, such as those of a search that was overtaken by a newer one.
FoundSettings::~FoundSettings() { qDeleteAll(rows_); }

// The caller owns the rows from here on; a second call returns an empty list.
QList<QTreeWidgetItem*> FoundSettings::take_rows() { return std::exchange(rows_, {}); }

FindDialog::FindDialog(QWidget* owner, Sources sources) : QDialog(owner), sources_(std::move(sources)) {
    setObjectName("find_dialog");
    setWindowTitle(QStringLiteral("查找配置项"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(860, 560);

    auto* layout = new QVBoxLayout(this);
    pattern_ = new QLineEdit;
    pattern_->setObjectName("find_pattern");
    pattern_->setPlaceholderText(QStringLiteral("配置名或其一部分（也查描述）"));
    pattern_->setAccessibleName(QStringLiteral("查找内容"));
    pattern_->setClearButtonEnabled(true);
    layout->addWidget(pattern_);

    results_ = make_result_list({QStringLiteral("配置名称"), QStringLiteral("文件"), QStringLiteral("默认值"),
                                 QStringLiteral("说明")},
                                "find_results", QStringLiteral("查找结果"));
    results_->setColumnWidth(name_column, 220);
    results_->setColumnWidth(file_column, 260);
    results_->setColumnWidth(default_column, 90);
    summary_ = new QLabel;
    summary_->setObjectName("find_summary");

    setters_label_ = new QLabel;
    setters_label_->setObjectName("find_setters_label");
    setters_label_->setTextFormat(Qt::PlainText);
    setters_ = make_result_list(
        {QStringLiteral("构建中"), QStringLiteral("文件"), QStringLiteral("值"), QStringLiteral("条件")},
        "find_setters", setters_title);
    setters_->setColumnWidth(setter_use_column, 80);
    setters_->setColumnWidth(setter_file_column, 360);
    setters_->setColumnWidth(setter_value_column, 180);
    // Its rows are one line (see the theme); a setting's usual handful of
    // values shows without scrolling, with room for a sideways scroll bar.
    setters_->setMinimumHeight(setters_->header()->sizeHint().height() + shown_setters * finder_value_row_height +
                               setters_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * setters_->frameWidth());

    // The hits and the values share the height as the user drags their border;
    // the hits take what the dialog gains.
    auto* panes = new QSplitter(Qt::Vertical);
    panes->setObjectName("find_panes");
    panes->setChildrenCollapsible(false);
    panes->addWidget(pane_of({results_, summary_}, results_));
    panes->addWidget(pane_of({setters_label_, setters_}, setters_));
    panes->setStretchFactor(0, 1);
    panes->setStretchFactor(1, 0);
    layout->addWidget(panes, 1);

    searching_cue_ = new QTimer(this);
    searching_cue_->setSingleShot(true);
    searching_cue_->setInterval(searching_cue_delay_ms);
    connect(searching_cue_, &QTimer::timeout, this, [this] { summary_->setText(searching_text); });

    connect(pattern_, &QLineEdit::textChanged, this, [this] { refresh(); });
    // Enter in the entry or on a hit goes to the first or the current hit;
    // Enter typed before the hits of the pattern arrived, to their first.
    const auto activate = [this](QTreeWidgetItem* row) {
        // The index is checked against hits_ before use, so a row without a matching hit activates
        // nothing.
        const auto hit = static_cast<std::size_t>(row->data(name_column, hit_role).toULongLong());
        if (hit < hits_.size()) sources_.activate(hits_[hit]);
    };
    connect(pattern_, &QLineEdit::returnPressed, this, [this] {
        // Enter during a search is only remembered. show_found acts on it when hits arrive; an
        // emptied pattern or a failed search drops it.
        if (searching_)
            activate_when_found_ = true;
        else
            activate_first_hit();
    });
    // Down moves from the entry into the list and makes the first hit current, which also shows
    // its values. Without rows the key goes on to the entry.
    filter_event(pattern_, QEvent::KeyPress, [this](QEvent* event) {
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down || results_->topLevelItemCount() == 0) return false;
        results_->setFocus();
        results_->setCurrentItem(results_->topLevelItem(0));
        return true;
    });
    connect(results_, &QTreeWidget::itemActivated, this, activate);
    // The row is null when no row is current any more; -1 then brings back the hint in place of
    // the values.
    connect(results_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* row) { show_setters(row ? row->data(name_column, hit_role).toInt() : -1); });
    // The pattern is still empty, so this starts no search and only puts the hints into the
    // labels.
    refresh();
}

void FindDialog::refresh() {
    newest_stop_.request_stop();
    // A stop source that was asked to stop stays so, hence each search gets a new one.
    newest_stop_ = std::stop_source();
    // Counted before the check for an empty pattern, so that a late answer cannot fill a list the
    // user has just emptied.
    const std::uint64_t search = ++newest_search_;
    const QString pattern = pattern_->text();
    if (pattern.isEmpty()) {
        searching_ = false;
        activate_when_found_ = false;
        searching_cue_->stop();
        searched_.clear();
        results_->clear();
        hits_.clear();
        show_setters(-1);
        summary_->setText(QStringLiteral("输入配置名的全部或一部分"));
        return;
    }
    searching_ = true;
    // Starting a running timer begins its wait anew, so keys typed less than 100 ms apart keep
    // putting the cue off.
    searching_cue_->start();
    sources_.search(to_utf8(pattern), newest_stop_.get_token(), [this, search, pattern](FoundSettings&& found) {
        // A stop is only a request, and an older search may still answer. If search 4 answers
        // after search 5 began, the numbers differ and its result is dropped, rows included.
        if (search == newest_search_) show_found(pattern, std::move(found));
    });
}

void FindDialog::show_found(const QString& pattern, FoundSettings&& found) {
    searching_ = false;
    searching_cue_->stop();
    // The same search again (after the statuses or the tree changed) keeps
    // the current hit where it is still found.
    std::optional<SettingHit> current;
    // searched_ still holds the previous pattern here, so this must come before it is replaced.
    // The hit is copied because hits_ is about to be replaced too.
    if (pattern == searched_ && results_->currentItem()) {
        const int row = results_->indexOfTopLevelItem(results_->currentItem());
        if (row >= 0 && static_cast<std::size_t>(row) < hits_.size()) current = hits_[static_cast<std::size_t>(row)];
    }
    searched_ = pattern;
    // The old rows go before hits_ changes, so that no row is left pointing by index into another
    // search's hits.
    results_->clear();
    hits_ = found.take_hits();
    show_setters(-1);
    // By now the list is empty and a remembered Enter is dropped, so a failure leaves nothing to
    // activate.
    if (!found.failure_text().isEmpty()) {
        activate_when_found_ = false;
        summary_->setText(found.failure_text());
        return;
    }
    results_->addTopLevelItems(found.take_rows());
    for (int row = 0; current && row < results_->topLevelItemCount(); ++row) {
        const SettingHit& hit = hits_[static_cast<std::size_t>(row)];
        // The condition counts as well, since hits that share name and file can differ in it.
        // Making the row current shows its values again through currentItemChanged.
        if (hit.name == current->name && hit.rel_path == current->rel_path && hit.condition == current->condition) {
            results_->setCurrentItem(results_->topLevelItem(row));
            break;
        }
    }
    summary_->setText(hits_.size() > shown_hits
                          ? QStringLiteral("找到 %1 项，显示前 %2 项").arg(hits_.size()).arg(shown_hits)
                          : QStringLiteral("找到 %1 项").arg(hits_.size()));
    // The flag is reset before the hit is activated, so one Enter activates one hit.
    if (std::exchange(activate_when_found_, false)) activate_first_hit();
}

void FindDialog::activate_first_hit() {
    if (results_->topLevelItemCount() == 0 || hits_.empty()) return;
    sources_.activate(hits_[0]);
}

// Any index outside hits_, such as -1, means that no hit is chosen and shows the hint.
void FindDialog::show_setters(int hit) {
    setters_->clear();
    if (hit < 0 || static_cast<std::size_t>(hit) >= hits_.size()) {
        setters_label_->setText(setters_title + QStringLiteral("：选中一项后显示"));
        return;
    }
    const std::string& hit_name = hits_[static_cast<std::size_t>(hit)].name;
    // The source of the build may be unset or give none; both cases go on to the setters below.
    const auto build = sources_.build ? sources_.build() : nullptr;
    if (const BuildSetting* setting = build ? build->find(hit_name) : nullptr) return show_build_values(*setting);
    const QString name = to_qstring(hit_name);
    const auto setters = sources_.setters(hit_name);
    if (setters.empty()) {
        // No setter is no error: the value is then the default of the definition, and the label
        // says so above an empty list.
        setters_label_->setText(setters_title + QStringLiteral("：没有文件设置 %1 的值，使用其定义的默认值").arg(name));
        return;
    }
    setters_label_->setText(setters_title + QStringLiteral("：%1 个位置设置 %2 的值").arg(setters.size()).arg(name));
    QList<QTreeWidgetItem*> rows;
    for (const SettingSetter& setter : setters) {
        auto* row = new QTreeWidgetItem;
        row->setText(setter_file_column, to_qstring(setter.rel_path));
        row->setText(setter_value_column, to_qstring(setter.value));
        row->setText(setter_condition_column, to_qstring(setter.condition));
        row->setToolTip(setter_file_column, to_qstring(setter.rel_path));
        rows << row;
    }
    setters_->addTopLevelItems(rows);
}

void FindDialog::show_build_values(const BuildSetting& setting) {
    setters_label_->setText(setters_title + QStringLiteral("：构建中 %1 的值为 %2，共 %3 处给出值（生效的在前）")
                                                .arg(to_qstring(setting.name), to_qstring(setting.value()))
                                                .arg(setting.history.size()));
    QList<QTreeWidgetItem*> rows;
    // These are places in the history rather than values, so each can be compared with the winner
    // and given to value_use_text. If the winner is place 2 of 0 to 2, its row comes first.
    for (const std::size_t place : history_effective_first(setting)) {
        const ValueAssignment& given = setting.history[place];
        auto* row = new QTreeWidgetItem;
        row->setText(setter_use_column, value_use_text(setting, place));
        row->setText(setter_file_column, value_origin_text(given));
        row->setText(setter_value_column, to_qstring(given.value));
        row->setText(setter_condition_column, to_qstring(given.condition));
        // The bare path, while the cell may add in what way the file gives the value, as in
        // "sys/log/syscfg.yml（默认值）".
        row->setToolTip(setter_file_column, to_qstring(given.rel_path));
        // The winner's row is bold in all its columns, so it stands out beyond the mark in the
        // first one.
        if (place == setting.winner) {
            QFont bold = row->font(setter_use_column);
            bold.setBold(true);
            for (int column = 0; column < setters_->columnCount(); ++column) row->setFont(column, bold);
        }
        rows << row;
    }
    setters_->addTopLevelItems(rows);
}

}  // namespace velmora
