#include "app/input_shield.h"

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

InputShield::InputShield(QWidget* dialog, QWidget* blocked) : QObject(dialog), dialog_(dialog), blocked_(blocked) {
    qApp->installEventFilter(this);
}

InputShield::~InputShield() { qApp->removeEventFilter(this); }

bool InputShield::eventFilter(QObject* watched, QEvent* event) {
    if (!blocked_ || !dialog_ || !dialog_->isVisible()) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowActivate && watched == blocked_) {
        // The window manager focused the blocked window: keys belong to the dialog.
        bring_dialog_forward();
        return false;
    }
    if (!is_user_input(type) || !is_inside_blocked(watched)) return false;
    if (type == QEvent::MouseButtonPress) bring_dialog_forward();
    return true;
}

bool InputShield::is_inside_blocked(QObject* object) const {
    // Shortcuts arrive at the shortcut object; its parent is the widget it belongs to.
    if (auto* shortcut = qobject_cast<QShortcut*>(object)) object = shortcut->parent();
    if (auto* widget = qobject_cast<QWidget*>(object)) return widget->window() == blocked_;
    if (auto* window = qobject_cast<QWindow*>(object)) return window == blocked_->windowHandle();
    return false;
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
