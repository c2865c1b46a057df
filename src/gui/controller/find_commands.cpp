// "查找配置项": finding a setting in the whole scanned tree and going to it.
#include <algorithm>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>

#include <QLineEdit>
#include <QMainWindow>

#include "common/path_beneath.h"
#include "definitions/config_definitions.h"
#include "gui/controller/change_notifier.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/config_table_view.h"
#include "gui/widgets/file_list_view.h"
#include "gui/widgets/find_dialog.h"
#include "gui/widgets/post_box.h"
#include "gui/widgets/qt_text.h"
#include "model/build_model.h"
#include "scan/setting_index.h"

namespace velmora {
namespace {

// The hits of `pattern` in `index`, with the conflicts of `build` (none
// while there is no model yet), ready to show. Nothing may leave it: it runs
// on a worker, where an exception would end the program.
FoundSettings search_index(const SettingIndex& index, const std::string& pattern, const BuildModel* build,
                           const std::stop_token& stop) {
    if (find_pattern_problem(pattern))
        return FoundSettings::failure(QStringLiteral("查找内容过长：最多 %1 字节").arg(find_pattern_max_bytes));
    try {
        return FoundSettings(index.find(pattern, 1000, stop), [&](const std::string& name) {
            // Two files of the build defining one name is what the build rejects.
            auto defining = build ? build->defined_by(name) : std::vector<std::string>{};
            if (defining.size() < 2) defining.clear();
            return defining;
        });
    } catch (const std::exception& error) {
        return FoundSettings::failure(QStringLiteral("查找失败: ") + to_qstring(error.what()));
    }
}

// Searches on a worker of its own, which keeps the index and the build's
// model alive while it reads them: a rescan or new marks may replace the
// controller's meanwhile. Detached like the scan's worker, so closing the window
// never waits for it; its result reaches the finder only through the post
// box, which closes with the controller, and a search a newer one replaced
// stops early and posts nothing.
void search_in_background(std::shared_ptr<const SettingIndex> index, std::shared_ptr<const ChosenBuild> build,
                          std::string pattern, std::stop_token stop, FindDialog::Deliver deliver,
                          std::shared_ptr<PostBox> post_box) {
    const auto work = [index, build = std::move(build), pattern = std::move(pattern), stop, deliver, post_box] {
        auto found =
            std::make_shared<FoundSettings>(search_index(*index, pattern, build ? &build->model : nullptr, stop));
        if (stop.stop_requested()) return;
        post_box->post([deliver, found] { deliver(std::move(*found)); });
    };
    try {
        std::thread(work).detach();
    } catch (const std::system_error&) {  // no thread to be had: search here, as it is still wanted
        deliver(search_index(*index, pattern, build ? &build->model : nullptr, stop));
    }
}

}  // namespace

void VelmoraManager::find_setting() {
    if (!setting_index) {
        ui.information(box_title::notice, QStringLiteral("请先扫描文件，再查找配置项"));
        return;
    }
    if (!find_dialog) {
        FindDialog::Sources sources;
        // The index and the build's model as they are when asked, so that a
        // rescan or new marks change the hits and their notes.
        sources.search = [this](const std::string& pattern, std::stop_token stop, FindDialog::Deliver deliver) {
            search_in_background(setting_index, build, pattern, std::move(stop), std::move(deliver), post_box);
        };
        sources.setters = [this](const std::string& name) {
            return setting_index ? setting_index->setters(name) : std::vector<SettingSetter>{};
        };
        sources.build = [this] { return build ? std::shared_ptr<const BuildModel>(build, &build->model) : nullptr; };
        sources.activate = [this](const SettingHit& hit) { go_to_hit(hit); };
        find_dialog = new FindDialog(root, std::move(sources));
        // The conflicts and the values it lists follow the build's model, its
        // hits the last scan's settings.
        for (const auto changed : {&ChangeNotifier::build_changed, &ChangeNotifier::setting_index_changed})
            QObject::connect(changes, changed, find_dialog, &FindDialog::refresh);
    }
    find_dialog->show();
    find_dialog->raise();
    find_dialog->activateWindow();
    find_dialog->pattern()->setFocus();
    find_dialog->pattern()->selectAll();
}

bool VelmoraManager::jump_to_setting(const std::string& rel_path, const std::string& name,
                                     std::function<void(bool row_found)> arrived) {
    if (go_to_file(rel_path, PendingJump{name, {}, {}, std::move(arrived)})) return true;
    ui.information(box_title::notice, unlisted_reason(rel_path) + ": " + printable_qstring(rel_path));
    return false;
}

void VelmoraManager::go_to_hit(const SettingHit& hit) {
    if (hit.condition.empty()) {
        jump_to_setting(hit.rel_path, hit.name);
        return;
    }
    // The table lists "syscfg.defs" alone: a conditional setting has no row.
    const QString where =
        QStringLiteral("%1 定义于条件块 syscfg.defs.%2").arg(to_qstring(hit.name), to_qstring(hit.condition));
    // Said on arrival, replacing the file's own status.
    if (!go_to_file(hit.rel_path, PendingJump{{}, where + QStringLiteral("，表格中没有它的行"), {}, {}}))
        set_status(where + QStringLiteral("；") + unlisted_reason(hit.rel_path) + ": " + to_qstring(hit.rel_path));
}

QString VelmoraManager::unlisted_reason(const std::string& rel_path) const {
    const FileBeneath file = read_file_beneath(state.scan_directory, rel_path);
    const auto left_out = file.bytes ? left_out_of_list(*file.bytes) : std::optional(LeftOut::unreadable);
    if (!left_out) return QStringLiteral("文件不在列表中，请重新扫描");
    switch (*left_out) {
        case LeftOut::unreadable:
            return QStringLiteral("此文件无法读取，所以不在文件列表中");
        case LeftOut::malformed_definitions:
            return QStringLiteral("此文件的 syscfg.defs 不是配置项的映射，所以不在文件列表中");
        case LeftOut::nothing_of_its_own:
            break;
    }
    return QStringLiteral("此文件没有配置项，也不设置任何值，所以不在文件列表中");
}

bool VelmoraManager::go_to_file(const std::string& rel_path, PendingJump jump) {
    if (!file_list->lists_file(rel_path)) return false;
    // The panel is shown first, so that the list scrolls to the row at its own size.
    if (!state.left_panel_visible) toggle_left_panel();
    jump.cleared_filters = file_list->reveal(rel_path);
    file_list->select_file(rel_path);
    // The file is shown by the queued selection notification, also when it
    // was shown already; the jump ends after it.
    queue_file_select();
    QMetaObject::invokeMethod(
        post_target, [this, jump] { finish_jump(jump); }, Qt::QueuedConnection);
    return true;
}

void VelmoraManager::finish_jump(PendingJump jump) {
    if (running_job_ == BackgroundJob::file_load) {  // a big file: its rows are still being read
        jump_to_finish = std::move(jump);
        return;
    }
    bool row_found = false;
    if (!jump.setting.empty()) {
        jump.cleared_filters += config_table->reveal_row(jump.setting);
        row_found = config_table->select_row_named(jump.setting);
    }
    QStringList said;
    if (!jump.arrival_note.isEmpty()) said << jump.arrival_note;
    if (!jump.cleared_filters.isEmpty())
        said << QStringLiteral("已清除隐藏它的筛选：") + jump.cleared_filters.join(QStringLiteral("、"));
    if (!said.isEmpty()) set_status(said.join(QStringLiteral("；")));
    if (jump.arrived) jump.arrived(row_found);
}

}  // namespace velmora
