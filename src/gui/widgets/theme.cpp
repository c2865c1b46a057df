#include "gui/widgets/theme.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QStyle>

namespace velmora {
namespace {

// Chinese is drawn with Simplified Chinese glyph shapes only when such a family
// comes before any Japanese one.
const QStringList chinese_families = {"Microsoft YaHei", "PingFang SC", "Noto Sans CJK SC"};

// The whole light theme. Buttons and labels pick their look by the dynamic
// properties "role", "outline" and "textColor". Both lists share one list
// style: rows list_row_height pixels high, a solid 1-pixel border round the body and each
// heading.
const char* const style_sheet = R"(
QMainWindow, QDialog { background: #f5f7fa; }
QGroupBox { border: 1px solid #d5dbe3; border-radius: 6px; margin-top: 10px; padding: 5px; background: #ffffff; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; color: #374151; }

QPushButton { padding: 5px 12px; border-radius: 4px; border: 1px solid #c9d0d9; background: #ffffff; color: #1f2937; }
QPushButton:hover { background: #eef2f7; }
QPushButton:pressed { background: #e2e8f0; }
QPushButton:disabled { color: #9ca3af; border-color: #e5e7eb; }
)";

// The rest of the theme, after the role buttons' rules (later rules win).
const char* const style_sheet_tail = R"(
QPushButton[outline="true"]:hover { background: #eef2f7; }
/* Keyboard focus shows as a dark ring on every button, filled or not. */
QPushButton:focus { border: 2px solid #0f172a; padding: 4px 11px; }

QLabel[textColor="blue"]  { color: #1d4ed8; }
QLabel[textColor="green"] { color: #15803d; }
QLabel[textColor="grey"]  { color: #6b7280; }
QLabel[textColor="black"] { color: #000000; }

QTreeView, QTableView { border: 1px solid #c9d0d9; background: #ffffff; selection-background-color: #dbeafe; selection-color: #111827; }
QTreeView::item { height: 45px; }
QTreeView::item:selected, QTableView::item:selected { background: #dbeafe; color: #111827; }
/* The keyboard's current cell, where Space and Enter act, stands out plainly. */
QTreeView::item:focus, QTableView::item:focus { border: 2px solid #1d4ed8; }
QHeaderView::section { border: 1px solid #c9d0d9; background: #f1f5f9; padding: 4px 6px; color: #1f2937; }

QLabel#status_bar { border: 1px solid #c9d0d9; border-style: inset; padding: 3px 6px; background: #eef2f7; }
QProgressBar { border: 1px solid #c9d0d9; border-radius: 4px; background: #ffffff; height: 12px; }
QProgressBar::chunk { background: #2563eb; }
)";

// The colours of each button role: the fill, the darker shade of hover (also
// the ink of text in that role's colour) and the text of the outlined variant.
struct RoleLook {
    ButtonRole role;
    const char* name;
    const char* fill;
    const char* dark;
    const char* outline_text;
};
constexpr RoleLook role_looks[] = {
    {ButtonRole::primary, "primary", "#2563eb", "#1d4ed8", "#2563eb"},
    {ButtonRole::info, "info", "#0891b2", "#0e7490", "#0891b2"},
    {ButtonRole::success, "success", "#16a34a", "#15803d", "#16a34a"},
    {ButtonRole::warning, "warning", "#d97706", "#b45309", "#d97706"},
    {ButtonRole::secondary, "secondary", "#64748b", "#475569", "#475569"},
};

const RoleLook* look_of(ButtonRole role) {
    for (const auto& look : role_looks)
        if (look.role == role) return &look;
    return nullptr;
}

const char* role_name(ButtonRole role) {
    const RoleLook* look = look_of(role);
    return look ? look->name : "";
}

// The role buttons' rules, filled and outlined, from the one table of colours.
QString role_rules() {
    QString rules;
    for (const auto& look : role_looks) {
        rules += QStringLiteral("QPushButton[role=\"%1\"] { background: %2; border-color: %2; color: #ffffff; }\n"
                                "QPushButton[role=\"%1\"]:hover { background: %3; }\n")
                     .arg(look.name, look.fill, look.dark);
    }
    rules += QStringLiteral("QPushButton[outline=\"true\"] { background: transparent; }\n");
    for (const auto& look : role_looks)
        rules += QStringLiteral("QPushButton[role=\"%1\"][outline=\"true\"] { color: %2; }\n").arg(look.name, look.outline_text);
    return rules;
}

const char* colour_name(TextColour colour) {
    switch (colour) {
    case TextColour::blue: return "blue";
    case TextColour::green: return "green";
    case TextColour::grey: return "grey";
    case TextColour::black: return "black";
    case TextColour::plain: break;
    }
    return "";
}

// Properties change the look only once the style is applied again.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

}  // namespace

void apply_theme(QApplication& application) {
    QFont font = application.font();
    QStringList families = chinese_families;
    families << font.family();
    font.setFamilies(families);
    application.setFont(font);
    // The finder's list of values is a list of one-line facts: several rows show at once.
    const QString value_rows =
        QStringLiteral("QTreeView#find_setters::item { height: %1px; }\n").arg(finder_value_row_height);
    application.setStyleSheet(QString::fromLatin1(style_sheet) + role_rules() + QString::fromLatin1(style_sheet_tail) +
                              value_rows);
}

void set_button_role(QPushButton* button, ButtonRole role, bool outline) {
    button->setProperty("role", role_name(role));
    button->setProperty("outline", outline ? "true" : "false");
    repolish(button);
}

void set_text_colour(QLabel* label, TextColour colour) {
    label->setProperty("textColor", colour_name(colour));
    repolish(label);
}

QColor role_text_colour(ButtonRole role) {
    const RoleLook* look = look_of(role);
    return QColor(look ? look->dark : "#1f2937");
}

QFont arial_font(int points, bool bold) {
    QFont font;
    QStringList families{"Arial"};
    families << chinese_families;
    font.setFamilies(families);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

}  // namespace velmora
