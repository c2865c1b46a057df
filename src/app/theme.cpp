/*
 * Gives the program its light look from one style sheet and a font list with Chinese families
 * ahead of the system font. apply_theme sets both on the application, while set_button_role and
 * set_text_colour restyle a single widget by storing a word in a dynamic property and having the
 * style match its selectors again. The words from role_name and colour_name must equal those in
 * the style sheet's selectors: a mismatch raises no error and just leaves the widget without that
 * rule.
 */
#include "app/theme.h"

#include <QApplication>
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
// style: rows 45 pixels high, a solid 1-pixel border round the body and each
// heading.
const char* const style_sheet = R"(
QMainWindow, QDialog { background: #f5f7fa; }
QGroupBox { border: 1px solid #d5dbe3; border-radius: 6px; margin-top: 10px; padding: 5px; background: #ffffff; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; color: #374151; }

QPushButton { padding: 5px 12px; border-radius: 4px; border: 1px solid #c9d0d9; background: #ffffff; color: #1f2937; }
QPushButton:hover { background: #eef2f7; }
QPushButton:pressed { background: #e2e8f0; }
QPushButton:disabled { color: #9ca3af; border-color: #e5e7eb; }

QPushButton[role="primary"]   { background: #2563eb; border-color: #2563eb; color: #ffffff; }
QPushButton[role="info"]      { background: #0891b2; border-color: #0891b2; color: #ffffff; }
QPushButton[role="success"]   { background: #16a34a; border-color: #16a34a; color: #ffffff; }
QPushButton[role="warning"]   { background: #d97706; border-color: #d97706; color: #ffffff; }
QPushButton[role="secondary"] { background: #64748b; border-color: #64748b; color: #ffffff; }
QPushButton[role="primary"]:hover   { background: #1d4ed8; }
QPushButton[role="info"]:hover      { background: #0e7490; }
QPushButton[role="success"]:hover   { background: #15803d; }
QPushButton[role="warning"]:hover   { background: #b45309; }
QPushButton[role="secondary"]:hover { background: #475569; }

QPushButton[outline="true"] { background: transparent; }
QPushButton[role="primary"][outline="true"]   { color: #2563eb; }
QPushButton[role="info"][outline="true"]      { color: #0891b2; }
QPushButton[role="success"][outline="true"]   { color: #16a34a; }
QPushButton[role="warning"][outline="true"]   { color: #d97706; }
QPushButton[role="secondary"][outline="true"] { color: #475569; }
QPushButton[outline="true"]:hover { background: #eef2f7; }
/* Keyboard focus shows as a dark ring on every button, filled or not. */
QPushButton:focus { border: 2px solid #0f172a; padding: 4px 11px; }

QLabel[textColor="blue"]  { color: #1d4ed8; }
QLabel[textColor="green"] { color: #15803d; }
QLabel[textColor="grey"]  { color: #6b7280; }
QLabel[textColor="black"] { color: #000000; }

QTreeView { border: 1px solid #c9d0d9; background: #ffffff; selection-background-color: #dbeafe; selection-color: #111827; }
QTreeView::item { height: 45px; }
QTreeView::item:selected { background: #dbeafe; color: #111827; }
QHeaderView::section { border: 1px solid #c9d0d9; background: #f1f5f9; padding: 4px 6px; color: #1f2937; }

QLabel#status_bar { border: 1px solid #c9d0d9; border-style: inset; padding: 3px 6px; background: #eef2f7; }
QProgressBar { border: 1px solid #c9d0d9; border-radius: 4px; background: #ffffff; height: 12px; }
QProgressBar::chunk { background: #2563eb; }
)";

const char* role_name(ButtonRole role) {
    switch (role) {
    case ButtonRole::primary: return "primary";
    case ButtonRole::info: return "info";
    case ButtonRole::success: return "success";
    case ButtonRole::warning: return "warning";
    case ButtonRole::secondary: return "secondary";
    case ButtonRole::plain: break;
    }
    // No selector names an empty role, so a plain button keeps the base QPushButton rules. The
    // switch has no default, which lets a compiler warn when a new role is not handled.
    return "";
}

const char* colour_name(TextColour colour) {
    switch (colour) {
    case TextColour::blue: return "blue";
    case TextColour::green: return "green";
    case TextColour::grey: return "grey";
    case TextColour::black: return "black";
    case TextColour::plain: break;
    }
    // As with roles, the empty word matches no QLabel rule, so the label keeps its ordinary
    // colour.
    return "";
}

// Properties change the look only once the style is applied again.
void repolish(QWidget* widget) {
    // Unpolishing first drops what the style worked out from the old property values; polishing
    // then matches the selectors against the new ones, and update() schedules the repaint.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

}  // namespace

void apply_theme(QApplication& application) {
    QFont font = application.font();
    // Works on a copy, so the shared list stays as it is for arial_font. The system family goes
    // last and serves where none of the Chinese families is installed; the font's size and other
    // traits are kept.
    QStringList families = chinese_families;
    families << font.family();
    font.setFamilies(families);
    application.setFont(font);
    application.setStyleSheet(style_sheet);
}

// Both properties are set before the one repolish, so the style sees them together. With warning
// and outline, the role rule first gives a #d97706 background and border with white text; the
// later outline rule of equal weight makes the background transparent, and the rule naming both
// properties turns the text #d97706. Without outline the button stays filled.
void set_button_role(QPushButton* button, ButtonRole role, bool outline) {
    button->setProperty("role", role_name(role));
    button->setProperty("outline", outline ? "true" : "false");
    repolish(button);
}

void set_text_colour(QLabel* label, TextColour colour) {
    label->setProperty("textColor", colour_name(colour));
    repolish(label);
}

// Starts from the application's default font and replaces its families, size and weight. Arial
// comes first for Latin text; characters it lacks, such as Chinese ones, are taken from the
// families behind it. `points` must be above zero, as QFont requires.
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
