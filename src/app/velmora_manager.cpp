// The controller's construction: the start-up sequence in its order.
#include "app/velmora_manager.h"

#include <filesystem>
#include <iostream>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>

#include "app/qt_text.h"
#include "common/version.h"

namespace velmora {

VelmoraManager::VelmoraManager(QMainWindow* root_window, UiSeam& ui_seam) : root(root_window), ui(ui_seam) {
    root->setWindowTitle(QStringLiteral("Velmora Configuration Manager ") + to_qstring(version));
    // With an error code, current_path returns an empty path on failure instead of throwing, so
    // start-up goes on without a working directory.
    std::error_code ignored;
    state = default_app_state(std::filesystem::current_path(ignored));
    create_ui();
    load_config();
    apply_column_widths();
    // Activating the layout settles the geometry now, before maximize_window shows the window.
    if (root->layout()) root->layout()->activate();
    maximize_window();
}

VelmoraManager::~VelmoraManager() = default;

// `status_bar` starts as null, so this may be called only once the widgets exist.
void VelmoraManager::set_status(const QString& text) { status_bar->setText(text); }

void print_diagnostic(std::string_view line) { std::cout << line << std::endl; }

}  // namespace velmora
