#include "gui/widgets/input_shield.h"

#include <QApplication>
#include <QEvent>
#include <QShortcut>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace velmora {
namespace {

// What a user does with the mouse, the keyboard or touch; everything else
// (painting, layout, the close request) still reaches the blocked window.
bool is_user_input(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::ToolTip:
        return true;
    default:
        return false;
    }
}

}  // namespace

InputShield::InputShield(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
    qApp->installEventFilter(this);
}

InputShield::~InputShield() { qApp->removeEventFilter(this); }

bool InputShield::eventFilter(QObject* watched, QEvent* event) {
    if (!dialog_ || !dialog_->isVisible()) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate && watched->isWidgetType() && is_blocked(watched)) {
        // The window manager focused a blocked window: keys belong to the dialog.
        bring_dialog_forward();
        return false;
    }
    if (!is_user_input(type) || !is_blocked(watched)) return false;
    if (type == QEvent::MouseButtonPress) bring_dialog_forward();
    return true;
}

bool InputShield::is_blocked(QObject* object) const {
    // Shortcuts arrive at the shortcut object; its parent is the widget it belongs to.
    if (auto* shortcut = qobject_cast<QShortcut*>(object)) object = shortcut->parent();
    const QWidget* window = nullptr;
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        window = widget->window();
    } else if (auto* handle = qobject_cast<QWindow*>(object)) {
        for (QWidget* top_level : QApplication::topLevelWidgets())
            if (top_level->windowHandle() == handle) window = top_level;
    }
    if (!window) return false;
    for (const QWidget* owner = window; owner; owner = owner->parentWidget())
        if (owner == dialog_) return false;  // the dialog and the windows it opened
    // Message boxes are modal and must be answered; menus and tooltips belong to whoever opened them.
    if (window->windowModality() != Qt::NonModal) return false;
    const Qt::WindowType type = window->windowType();
    return type != Qt::Popup && type != Qt::ToolTip;
}

void InputShield::bring_dialog_forward() {
    // Later, so that the activation that caused this has finished first.
    QTimer::singleShot(0, dialog_, [dialog = dialog_] {
        if (!dialog || !dialog->isVisible()) return;
        dialog->raise();
        dialog->activateWindow();
    });
}

}  // namespace velmora
