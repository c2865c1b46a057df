/*
 * Words where a setting's value in the build comes from, for the table cell and for its history.
 * Each BuildSetting carries a history of assignments and the index of the winning one; the
 * functions compare places in that history with the winner and phrase the source of each
 * assignment. The history is read from its end because later entries have higher priority, yet the
 * winner need not be last, as a refused entry can stand after it.
 */
#include "gui/widgets/effective_value_texts.h"

#include <filesystem>

#include <QStringList>

#include "gui/widgets/qt_text.h"
#include "gui/widgets/ui_texts.h"

namespace velmora {
namespace {

// What gave a value, beside its file (see value_source_table).
QString source_text(ValueSource source) { return to_qstring(value_source_row(source).chinese); }

// A package by its folder, as the narrow cell can show it; the file itself
// when it lies at the top of the tree.
QString package_text(const std::string& rel_path) {
    // "hw/uart/syscfg.yml" gives "hw/uart"; a bare "syscfg.yml" has no parent folder and is shown
    // as it is.
    const auto folder = std::filesystem::path(rel_path).parent_path();
    return to_qstring(folder.empty() ? rel_path : folder.string());
}

}  // namespace

// An exact text comparison, so both paths must be written in the same form, relative to the same
// root.
bool comes_from_elsewhere(const BuildSetting& setting, std::string_view shown_file) {
    return setting.effective().rel_path != shown_file;
}

// A value from the shown file stands bare; otherwise its origin follows. A 5 set by the package in
// "hw/uart" reads "↑ 5（来自 hw/uart）".
QString effective_cell_text(const BuildSetting& setting, std::string_view shown_file) {
    const ValueAssignment& used = setting.effective();
    const QString value = to_qstring(used.value);
    if (!comes_from_elsewhere(setting, shown_file)) return value;
    const QString package = package_text(used.rel_path);
    switch (used.source) {
        case ValueSource::package:  // what another package sets is marked by its arrow
            return QStringLiteral("↑ %1（来自 %2）").arg(value, package);
        case ValueSource::build:  // a setting of the target, or a task priority the build assigns
            return value + QStringLiteral("（%1）").arg(source_text(used.source));
        // These two name both the folder and the kind of source, in the shared return below the
        // switch.
        case ValueSource::default_value:
        case ValueSource::user:
            break;
    }
    return value + QStringLiteral("（%1 的%2）").arg(package, source_text(used.source));
}

QString value_origin_text(const ValueAssignment& value) {
    const QString file = to_qstring(value.rel_path);
    switch (value.source) {
        case ValueSource::package:
            return file;
        case ValueSource::build:
            return source_text(value.source);
        case ValueSource::default_value:
        case ValueSource::user:
            break;
    }
    return file + QStringLiteral("（%1）").arg(source_text(value.source));
}

// The winner is tested first, then refusal; what remains was overridden. Any place other than the
// winner must lie within the history.
QString value_use_text(const BuildSetting& setting, std::size_t place) {
    if (place == setting.winner) return effective_mark;
    if (setting.history[place].refused) return QStringLiteral("✘ 被拒绝");
    return QStringLiteral("被覆盖");
}

// With three entries and winner 1 the result is 1, 2, 0: the winner, then the others from highest
// priority to lowest.
std::vector<std::size_t> history_effective_first(const BuildSetting& setting) {
    std::vector<std::size_t> places{setting.winner};
    for (std::size_t place = setting.history.size(); place-- > 0;)
        if (place != setting.winner) places.push_back(place);
    return places;
}

QString history_tooltip(const BuildSetting& setting) {
    QStringList lines;
    // The test reads the index before lowering it, so the unsigned counter stops after place 0 and
    // an empty history runs no turn.
    for (std::size_t place = setting.history.size(); place-- > 0;) {
        const ValueAssignment& given = setting.history[place];
        QString line = QStringLiteral("%1 %2：%3")
                           .arg(value_use_text(setting, place), value_origin_text(given), to_qstring(given.value))
                           .toHtmlEscaped();
        if (!given.condition.empty())
            line += QStringLiteral("（%1%2）").arg(ui_text::condition_prefix, to_qstring(given.condition)).toHtmlEscaped();
        // Added after escaping, so the tag takes effect while markup inside a value stays plain
        // text.
        if (place == setting.winner) line = QStringLiteral("<b>%1</b>").arg(line);
        lines << line;
    }
    // The joined lines are already escaped and go in as they are. Passing all three texts to one
    // arg call keeps a "%1" inside a value from being taken for a placeholder.
    return QStringLiteral("<p><b>%1</b> 在构建中的值：%2</p><p>给出的值，优先级从高到低：<br>%3</p>")
        .arg(to_qstring(setting.name).toHtmlEscaped(), to_qstring(setting.value()).toHtmlEscaped(),
             lines.join(QStringLiteral("<br>")));
}

}  // namespace velmora
