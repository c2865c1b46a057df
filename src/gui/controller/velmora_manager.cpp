// The controller's construction: the start-up sequence in its order.
#include "gui/controller/velmora_manager.h"

#include <filesystem>
#include <iostream>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>

#include "gui/controller/change_notifier.h"
#include "gui/widgets/config_table_view.h"
#include "gui/widgets/post_box.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/ui_texts.h"
#include "state/column_width_saver.h"

namespace velmora {

VelmoraManager::VelmoraManager(QMainWindow* root_window, UiSeam& ui_seam)
    : root(root_window), ui(ui_seam), post_target(new QObject), post_box(std::make_shared<PostBox>(post_target)) {
    changes = new ChangeNotifier(post_target);
    root->setWindowTitle(ui_text::window_title);
    std::error_code ignored;
    state = default_app_state(std::filesystem::current_path(ignored));
    create_ui();
    width_saver =
        std::make_unique<ColumnWidthSaver>([post_box = post_box, this](const Status& saved, const Json& widths) {
            post_box->post([this, saved, widths] { report_width_save(saved, widths); });
        });
    // Whatever part of the file is taken, a save of these widths would change nothing.
    widths_in_file = state.column_widths;
    load_config();
    remodel_build();
    apply_column_widths();
    if (root->layout()) root->layout()->activate();
    maximize_window();
}

VelmoraManager::~VelmoraManager() {
    // Workers that still run post into a closed box; what they posted before
    // is dropped with the target.
    post_box->close();
    // The table, which the window still holds, lets go of the model first.
    config_table->set_build(nullptr);
    free_build_model(std::move(build));
    // A width save asked just before the window closed still reaches the
    // file: this waits for at most the one running and the one waiting.
    width_saver.reset();
    delete post_target;
}

void VelmoraManager::set_status(const QString& text) { status_bar->setText(text); }

void print_diagnostic(std::string_view line) { std::cout << line << std::endl; }

}  // namespace velmora
