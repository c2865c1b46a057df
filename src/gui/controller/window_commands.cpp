// Maximising the window and hiding or showing the left pane.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QFrame>

#include "gui/controller/velmora_manager.h"
#include "gui/widgets/ui_texts.h"

namespace velmora {
namespace {

// How long the window manager gets to act on the maximise request, and how
// often the window's size is looked at meanwhile.
constexpr int window_manager_patience_ms = 2000;
constexpr int size_check_interval_ms = 50;

// Shares the split pane's width between the panes by their weights, 1 to 2,
// once the window has its full size: the panes' natural widths would leave
// the file list too narrow to show its paths.
void share_by_weights(QSplitter* panes) {
    if (panes->count() < 2) return;
    const int width = panes->width() - panes->handleWidth();
    panes->setSizes({width / 3, width - width / 3});
}

// Gives `window` the screen's full size at its top-left corner.
void cover_screen(QMainWindow* window) {
    if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
        window->setGeometry(0, 0, area.width(), area.height());
    }
}

}  // namespace

void VelmoraManager::maximize_window() {
    const QSize natural_size = root->size();
    root->setWindowState(root->windowState() | Qt::WindowMaximized);
    root->show();
    if (!(root->windowState() & Qt::WindowMaximized)) {
        cover_screen(root);
        return share_by_weights(main_container);
    }
    // Only a window manager maximises a window, and Qt reports the state even
    // when none runs. The request took effect once the size changes; if it
    // has not changed when the window manager's time is up, nobody acted on
    // it, and the window covers the screen by its own geometry.
    auto* check = new QTimer(root);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(check, &QTimer::timeout, root, [this, check, waited, natural_size] {
        const bool resized = root->size() != natural_size;
        const bool given_up = waited.elapsed() >= window_manager_patience_ms;
        if (!resized && !given_up) return;
        if (!resized && root->windowState() & Qt::WindowMaximized) cover_screen(root);
        if (root->layout()) root->layout()->activate();
        share_by_weights(main_container);
        check->stop();
        check->deleteLater();
    });
    check->start(size_check_interval_ms);
}

void VelmoraManager::refresh_unsaved_marker() {
    const bool unsaved = has_unsaved_changes(state) || has_unsaved_header_edits(state);
    root->setWindowTitle(unsaved ? ui_text::window_title + QStringLiteral(" *") : ui_text::window_title);
}

bool VelmoraManager::settle_header_edits() {
    if (!has_unsaved_header_edits(state)) return true;
    const QString question = QStringLiteral("加载的 .h 文件有未保存的修改。是否先保存到 syscfg.h？");
    switch (ui.ask_to_save(box_title::confirm, question)) {
        case SaveChoice::save:
            save_header_file();
            return !state.header_edited;  // cancelled or failed: the edits stay, and so does the window
        case SaveChoice::discard:
            state.header_edited = false;
            refresh_unsaved_marker();
            return true;
        case SaveChoice::cancel:
            break;
    }
    return false;
}

bool VelmoraManager::confirm_close() {
    if (!settle_header_edits()) return false;
    if (!has_unsaved_changes(state)) return true;
    switch (ui.ask_to_save(box_title::confirm, QStringLiteral("标记、修改值和生成选项尚未保存。关闭前是否保存配置？"))) {
    case SaveChoice::save:
        save_config();
        return !has_unsaved_changes(state);  // a failed save was reported; the window stays
    case SaveChoice::discard:
        return true;
    case SaveChoice::cancel:
        break;
    }
    return false;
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
