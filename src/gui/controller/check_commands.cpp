// "检查": the problems of the scanned tree's definitions and of the values stored for them.
#include <thread>

#include <QMainWindow>
#include <QScreen>

#include "check/definition_check.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/check_dialog.h"
#include "gui/widgets/config_table_view.h"
#include "gui/widgets/dialog_placement.h"
#include "gui/widgets/file_list_view.h"
#include "gui/widgets/qt_text.h"
#include "model/build_model.h"
#include "model/package_graph.h"

namespace velmora {
namespace {

// The least of 检查's window that still shows a few problems whole.
constexpr QSize smallest_check_dialog(480, 200);

}  // namespace

void VelmoraManager::check_tree() {
    if (!scan_directory_present()) return;
    // The build judged is the one in memory: the marks as they are now, saved or not.
    start_background_job(
        BackgroundJob::check, {},
        [scan_directory = state.scan_directory, file_status = state.file_status, configurations = state.configurations,
         build_target = state.build_target, build = current_build(), this] {
            return check_thread(scan_directory, file_status, configurations, build_target, build, this);
        });
}

JobResult VelmoraManager::check_thread(const std::filesystem::path& scan_directory, const Json& file_status,
                                       const Json& configurations, const std::optional<BuildTarget>& build_target,
                                       std::shared_ptr<const ChosenBuild> build, VelmoraManager* manager) {
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    if (!build) {
        auto modelled = model_chosen_build(scan_directory, file_status, configurations, threads,
                                           build_identity(scan_directory, build_target));
        if (!modelled) return modelled.failure();
        build = std::make_shared<const ChosenBuild>(std::move(*modelled));
    }
    auto problems = check_definitions(scan_directory, build.get(), threads);
    if (!problems) return problems.failure();
    // The marks of a target's build say nothing of packages that never settle: its graph does.
    if (build_target) {
        const auto graph = build_target_graph(
            scan_directory, *build_target, {configurations.is_object() ? &configurations : nullptr, threads, false});
        if (graph && !graph->settled) problems->insert(problems->begin(), unsettled_packages_problem(*graph));
    }
    auto shown = std::make_shared<const std::vector<DefinitionProblem>>(std::move(*problems));
    return ShowJobResult([manager, shown] { manager->_display_check_problems(*shown); });
}

void VelmoraManager::_display_check_problems(const std::vector<DefinitionProblem>& problems) {
    if (check_dialog) check_dialog->close();
    check_dialog =
        new CheckDialog(root, problems, [this](const std::string& rel_path, const std::string& setting, ProblemKind) {
            go_to_problem(rel_path, setting);
        });
    QObject::connect(check_dialog, &QObject::destroyed, post_target, [this] { check_dialog = nullptr; });
    check_dialog->show();
    set_status(QStringLiteral("检查完成：") + problem_count_text(problems));
}

void VelmoraManager::go_to_problem(const std::string& rel_path, const std::string& setting) {
    // A problem may well be in a file the scan leaves out (one it cannot read,
    // or one that neither defines settings nor sets values): that is said.
    jump_to_setting(rel_path, setting, [this](bool row_found) { move_check_dialog_aside(row_found); });
}

void VelmoraManager::move_check_dialog_aside(bool row_found) {
    if (!check_dialog || !check_dialog->isVisible()) return;
    // The row jumped to: the setting's in the table, or else the file's in the list.
    const QRect row = row_found ? shown_row_on_screen(*config_table, config_table->currentIndex())
                                : shown_row_on_screen(*file_list, file_list->currentIndex());
    if (row.isEmpty()) return;
    const QScreen* screen = check_dialog->screen();
    const QRect frame = check_dialog->frameGeometry();
    // The window manager's frame comes on top of what the dialog is given.
    const QSize decoration = frame.size() - check_dialog->size();
    const QSize smallest = check_dialog->minimumSizeHint().expandedTo(smallest_check_dialog) + decoration;
    const QRect placed = dialog_clear_of(frame, row, screen->availableGeometry(), smallest);
    if (placed == frame) return;
    check_dialog->resize(placed.size() - decoration);
    check_dialog->move(placed.topLeft());
}

}  // namespace velmora
