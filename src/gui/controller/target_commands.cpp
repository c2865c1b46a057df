// "按目标标记…": marking 必须 exactly the syscfg.yml files of a target's build.
#include <algorithm>
#include <memory>
#include <thread>

#include <QLabel>
#include <QMainWindow>

#include "gui/controller/change_notifier.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/target_chooser.h"
#include "model/build_marks.h"
#include "model/package_graph.h"
#include "model/package_tree.h"

namespace velmora {
namespace {

// How many names of what is missing the status bar names before "等".
constexpr std::size_t named_at_most = 3;

// hardware_concurrency may return 0 when the count cannot be told, so at least one worker is asked
// for.
unsigned worker_threads() { return std::max(1u, std::thread::hardware_concurrency()); }

// Cuts a list to what fits in a status text or question: five names give the first three joined by
// "、" and then " 等", exactly three give no " 等", and an empty list gives an empty string.
QString first_names(const std::vector<std::string>& names) {
    QStringList shown;
    for (std::size_t i = 0; i < names.size() && i < named_at_most; ++i) shown << printable_qstring(names[i]);
    return shown.join(QStringLiteral("、")) + (names.size() > named_at_most ? QStringLiteral(" 等") : QString());
}

// An empty target means the choice is an app and board pair. compute_target_marks and
// _apply_target_marks tell the two forms apart by the same test, so all three must change
// together.
QString build_name(const ChosenTarget& choice) {
    if (!choice.target.empty()) return QStringLiteral("目标 ") + to_qstring(choice.target);
    return QStringLiteral("应用 %1 和板级支持包 %2").arg(to_qstring(choice.app), to_qstring(choice.board));
}

}  // namespace

// What the window keeps of a build's package graph: the graph's model is
// let go of on the worker, which has the time for it.
struct TargetBuildFiles {
    // Carried along because the marking step names the build in its texts and records it as
    // state.build_target.
    ChosenTarget choice;
    std::vector<std::string> syscfg_files;
    std::vector<std::string> unresolved;  // the names, as written
    std::vector<std::string> unprovided_apis;
    // Only the number is kept, since the status bar names no package that failed to read.
    std::size_t read_failures = 0;
    bool settled = true;
};

// First of two jobs. The list made here reaches _display_build_choices, whose chooser calls
// compute_target_marks; that starts the second job, and its result ends in _apply_target_marks.
void VelmoraManager::mark_by_target() {
    if (!scan_directory_present()) return;
    if (target_chooser) target_chooser->close();  // listed again: the tree may have changed
    start_background_job(BackgroundJob::build_choices, {},
                         [scan_directory = state.scan_directory, this]() -> JobResult {
                             // The worker reads its own copy of the directory, so choosing another
                             // one meanwhile does not change the path under it.
                             auto choices = list_build_choices(scan_directory, worker_threads());
                             if (!choices) return choices.failure();
                             auto shown = std::make_shared<const BuildChoices>(std::move(*choices));
                             return ShowJobResult([this, shown] { _display_build_choices(*shown); });
                         });
}

void VelmoraManager::_display_build_choices(const BuildChoices& choices) {
    // A build needs either a target or both an app and a board: with no targets, three apps and no
    // board still end here.
    if (choices.targets.empty() && (choices.apps.empty() || choices.boards.empty())) {
        const QString text = QStringLiteral("扫描目录中没有目标，也没有可组合的应用和板级支持包");
        set_status(text);
        ui.information(box_title::notice, text);
        return;
    }
    auto* chooser =
        new TargetChooser(root, choices, [this](const ChosenTarget& choice) { compute_target_marks(choice); });
    // A chooser closed for a newer one may go only after the newer one opened.
    QObject::connect(chooser, &QObject::destroyed, post_target, [this, chooser] {
        // The chooser is being destroyed by now, so its address is only compared. post_target is
        // the connection's context: once the controller's destructor deletes it, this lambda no
        // longer runs on a controller that is gone.
        if (target_chooser == chooser) target_chooser = nullptr;
    });
    target_chooser = chooser;
    target_chooser->show();
    target_chooser->raise();
    target_chooser->activateWindow();
    set_status(QStringLiteral("找到 %1 个目标、%2 个应用、%3 个板级支持包")
                   .arg(choices.targets.size())
                   .arg(choices.apps.size())
                   .arg(choices.boards.size()));
}

void VelmoraManager::compute_target_marks(const ChosenTarget& choice) {
    start_background_job(
        BackgroundJob::target_marking, QStringLiteral("正在计算") + build_name(choice) + QStringLiteral(" 的软件包..."),
        [scan_directory = state.scan_directory, configurations = state.configurations, choice, this]() -> JobResult {
            // A typed value of a marked setting decides conditions as it does in any build.
            const PackageGraphOptions options{configurations.is_object() ? &configurations : nullptr, worker_threads()};
            // `options` points to the lambda's own copy of the values, so edits made in the window
            // while the worker runs do not reach this graph.
            auto graph = choice.target.empty() ? app_package_graph(scan_directory, choice.app, choice.board, options)
                                               : target_package_graph(scan_directory, choice.target, options);
            if (!graph) return graph.failure();
            auto files = std::make_shared<TargetBuildFiles>();
            files->choice = choice;
            files->syscfg_files = std::move(graph->syscfg_files);
            for (const UnresolvedDependency& missing : graph->unresolved) files->unresolved.push_back(missing.name);
            for (const UnprovidedApi& api : graph->unprovided_apis) files->unprovided_apis.push_back(api.api);
            files->read_failures = graph->read_failures.size();
            files->settled = graph->settled;
            return ShowJobResult([this, files] { _apply_target_marks(*files); });
        });
}

// Runs as the job's result. The error and the refusal both return before `state` is touched,
// leaving the marks and the target as they were.
void VelmoraManager::_apply_target_marks(const TargetBuildFiles& files) {
    // Marked on a copy: the user may still refuse to lose marks.
    Json file_status = state.file_status.is_object() ? state.file_status : Json::object();
    const auto marks = mark_build_files(file_status, files.syscfg_files);
    if (!marks) {
        ui.error(box_title::error, QStringLiteral("按目标标记失败: ") + to_qstring(marks.error()));
        return;
    }
    // Asked only when marks would be lost; a build that merely adds marks goes straight on. The
    // final `false` makes "no" the default answer.
    if (!marks->cleared.empty() &&
        !ui.question(box_title::confirm,
                     QStringLiteral("将清除 %1 个文件的必须标记（它们不属于此构建）：%2。继续吗？")
                         .arg(marks->cleared.size())
                         .arg(first_names(marks->cleared)),
                     false)) {
        set_status(QStringLiteral("已取消按") + build_name(files.choice) + QStringLiteral(" 标记"));
        return;
    }
    // Marks and target are both in place before file_statuses_changed is emitted, so its followers
    // see them together.
    state.file_status = std::move(file_status);
    // A target names its app and board itself.
    const BuildTarget marked = files.choice.target.empty()
                                   ? BuildTarget{{}, files.choice.app, files.choice.board}
                                   : BuildTarget{files.choice.target, {}, {}};
    // Compared before the assignment below overwrites the old target. With no earlier target the
    // optional is empty and differs from any build, so a first marking is announced too.
    const bool target_changed = state.build_target != marked;
    state.build_target = marked;
    show_build_target();
    // The build's own settings follow the target even when the files stay the same.
    if (marks->changed() || target_changed) emit changes->file_statuses_changed();

    // The number counts every file of the build, including those already marked. Further clauses
    // are added only when they apply, so a clean run gives this one alone.
    QString text =
        QStringLiteral("已按%1 标记 %2 个文件为必须").arg(build_name(files.choice)).arg(files.syscfg_files.size());
    if (!marks->cleared.empty()) text += QStringLiteral("，清除 %1 个文件的必须标记").arg(marks->cleared.size());
    // Unresolved names, missing APIs and read failures do not stop the marking: the files found
    // are marked, and the text tells what the result lacks.
    if (!files.unresolved.empty())
        text +=
            QStringLiteral("，%1 个依赖无法解析（%2）").arg(files.unresolved.size()).arg(first_names(files.unresolved));
    if (!files.unprovided_apis.empty())
        text += QStringLiteral("，%1 个接口无人提供（%2）")
                    .arg(files.unprovided_apis.size())
                    .arg(first_names(files.unprovided_apis));
    if (files.read_failures > 0) text += QStringLiteral("，%1 个软件包读取失败").arg(files.read_failures);
    if (!files.settled) text += QStringLiteral("，软件包未能稳定，已标记最后一轮的结果");
    set_status(text);
}

// Reads state.build_target, so callers set or reset it first. Without a target, the text and tool
// tip are emptied and the label is hidden.
void VelmoraManager::show_build_target() {
    const bool shown = state.build_target.has_value();
    const QString name = shown ? to_qstring(build_target_text(*state.build_target)) : QString();
    build_target_label->setText(shown ? QStringLiteral("目标构建: ") + name : QString());
    build_target_label->setToolTip(
        shown ? QStringLiteral("标记来自目标构建 %1：生效值、整个构建的头文件和检查都含有构建自身定义的配置项").arg(name)
              : QString());
    build_target_label->setVisible(shown);
}

}  // namespace velmora
