// The controller's construction: the start-up sequence in its order.
#include "gui/controller/velmora_manager.h"

#include <filesystem>
#include <iostream>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>

#include "gui/widgets/post_box.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/ui_texts.h"

namespace velmora {

VelmoraManager::VelmoraManager(QMainWindow* root_window, UiSeam& ui_seam)
    : root(root_window), ui(ui_seam), post_target(new QObject), post_box(std::make_shared<PostBox>(post_target)) {
    root->setWindowTitle(ui_text::window_title);
    std::error_code ignored;
    state = default_app_state(std::filesystem::current_path(ignored));
    create_ui();
    load_config();
    apply_column_widths();
    if (root->layout()) root->layout()->activate();
    maximize_window();
}

VelmoraManager::~VelmoraManager() {
    // Workers that still run post into a closed box; what they posted before
    // is dropped with the target.
    post_box->close();
    delete post_target;
}

void VelmoraManager::set_status(const QString& text) { status_bar->setText(text); }

void print_diagnostic(std::string_view line) { std::cout << line << std::endl; }

}  // namespace velmora
