// Maximising the window and hiding or showing the left pane.
#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QFrame>

#include "app/ui_texts.h"
#include "app/velmora_manager.h"

namespace velmora {

void VelmoraManager::maximize_window() {
    root->setWindowState(root->windowState() | Qt::WindowMaximized);
    root->show();
    if (root->windowState() & Qt::WindowMaximized) return;
    // The platform refused the maximised state: cover the screen instead.
    if (QScreen* screen = root->screen() ? root->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        root->setGeometry(0, 0, area.width(), area.height());
    }
}

void VelmoraManager::toggle_left_panel() {
    if (state.left_panel_visible) {
        // Out of the split pane the frame keeps its rows, selection and texts.
        left_frame->hide();
        left_frame->setParent(root);
        toggle_button->setText(ui_text::expand_left);
        state.left_panel_visible = false;
        set_status(QStringLiteral("左侧面板已隐藏"));
    } else {
        main_container->insertWidget(0, left_frame);
        main_container->setStretchFactor(0, 1);
        main_container->setStretchFactor(1, 2);
        left_frame->show();
        toggle_button->setText(ui_text::collapse_left);
        state.left_panel_visible = true;
        set_status(QStringLiteral("左侧面板已显示"));
    }
}

}  // namespace velmora
