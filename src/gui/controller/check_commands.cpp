// "检查": the problems of the scanned tree's definitions and of the values stored for them.
#include <system_error>
#include <thread>

#include <QMainWindow>

#include "definitions/definition_check.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/check_dialog.h"
#include "gui/widgets/post_box.h"
#include "gui/widgets/qt_text.h"

namespace velmora {
namespace {

const QString check_failed_text = QStringLiteral("检查失败: ");

}  // namespace

void VelmoraManager::check_tree() {
    if (refuse_while_busy()) return;
    open_busy_dialog(QStringLiteral("检查中"), QStringLiteral("🔍 正在检查定义"), QStringLiteral("正在读取扫描目录中的定义..."));
    state._checking = true;
    // Detached: closing the window ends the program without waiting for it.
    try {
        std::thread(&VelmoraManager::check_thread, state.scan_directory, state.configurations, post_box, this).detach();
    } catch (const std::system_error& error) {  // no thread to be had: the check fails before it began
        close_busy_dialog();
        state._checking = false;
        ui.error(box_title::error, check_failed_text + to_qstring(error.what()));
    }
}

void VelmoraManager::check_thread(std::filesystem::path scan_directory, Json configurations,
                                  std::shared_ptr<PostBox> post_box, VelmoraManager* manager) {
    // Nothing may leave a worker: an exception there would end the program.
    try {
        auto problems = std::make_shared<const Result<std::vector<DefinitionProblem>>>(
            check_definitions(scan_directory, configurations, std::max(1u, std::thread::hardware_concurrency())));
        post_box->post([manager, problems] {
            manager->close_busy_dialog();
            manager->state._checking = false;
            if (!*problems) {
                manager->ui.error(box_title::error, check_failed_text + to_qstring(problems->error()));
                return;
            }
            manager->_display_check_problems(**problems);
        });
    } catch (const std::exception& error) {
        post_box->post([manager, error = to_qstring(failure_of(error).description)] {
            manager->close_busy_dialog();
            manager->state._checking = false;
            manager->ui.error(box_title::error, check_failed_text + error);
        });
    }
}

void VelmoraManager::_display_check_problems(const std::vector<DefinitionProblem>& problems) {
    if (check_dialog) check_dialog->close();
    check_dialog = new CheckDialog(root, problems, [this](const std::string& rel_path, const std::string& setting) {
        jump_to_setting(rel_path, setting);
    });
    QObject::connect(check_dialog, &QObject::destroyed, post_target, [this] { check_dialog = nullptr; });
    check_dialog->show();
    set_status(problems.empty() ? QStringLiteral("检查完成：没有发现问题")
                                : QStringLiteral("检查完成：发现 %1 个问题").arg(problems.size()));
}

}  // namespace velmora
