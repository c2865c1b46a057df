/*
 * Builds a small window of fixed size with a heading, a status text and a moving bar, and shows it
 * from its own constructor. Whoever creates it keeps the pointer, changes the text through the
 * label it hands out, and deletes the dialog when the work ends. The labels and the bar are made
 * without a parent and come to belong to the dialog through its layout, so they go with it.
 */
#include "gui/widgets/busy_dialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "gui/widgets/busy_bar.h"
#include "gui/widgets/dialog_geometry.h"
#include "gui/widgets/input_shield.h"
#include "gui/widgets/theme.h"

namespace velmora {
namespace {

// Both sizes serve twice, for the fixed size and for the centring, so a change here keeps the two
// in step.
constexpr int dialog_width = 400;
constexpr int dialog_height = 150;

// The label has no parent yet: the caller must put it in a layout, which takes it over.
QLabel* centred_label(const QString& text, const QFont& font, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

BusyDialog::BusyDialog(QWidget* owner, const QString& title, const QString& heading, const QString& status)
    : QDialog(owner) {
    setObjectName("busy_dialog");
    setWindowTitle(title);
    // Keeps clicks and keys away from the main window while the dialog lives.
    new InputShield(this);
    setFixedSize(dialog_width, dialog_height);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(20);
    layout->addWidget(centred_label(heading, arial_font(12, true), "busy_heading"), 0, Qt::AlignHCenter);
    layout->addSpacing(20 + 10);
    status_label_ = centred_label(status, arial_font(10), "busy_status");
    layout->addWidget(status_label_, 0, Qt::AlignHCenter);
    layout->addSpacing(10 + 10);
    progress_bar_ = new BusyBar;  // indeterminate: the bar moves by itself
    progress_bar_->setObjectName("busy_progress");
    progress_bar_->setFixedWidth(300);
    layout->addWidget(progress_bar_, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addStretch(1);

    // An owner is optional: without one the primary screen counts, and with no screen at all the
    // dialog's own size stands in for the screen's.
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QSize screen_size = screen ? screen->size() : QSize(dialog_width, dialog_height);
    move(origin_on_screen(screen_size.width(), screen_size.height()));
    // This returns at once and runs no event loop, so the bar moves only while the caller's event
    // loop gets its turn.
    show();
}

QPoint BusyDialog::origin_on_screen(int screen_width, int screen_height) {
    return centred_origin(screen_width, screen_height, dialog_width, dialog_height);
}

}  // namespace velmora
