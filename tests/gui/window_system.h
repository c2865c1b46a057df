#pragma once

#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace velmora::testing {

// Sends `window` the close request that a window manager sends (title-bar ×,
// Alt+F4). Unlike QWidget::close(), it goes through the window system, so a
// modal dialog blocking the window would swallow it.
inline void request_close(QWidget* window) {
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window->windowHandle());
}

}  // namespace velmora::testing
