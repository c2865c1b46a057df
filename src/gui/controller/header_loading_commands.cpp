// "加载 syscfg.h": reading a header on a worker, looking its settings up and
// showing them in the table (header mode).
#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>

#include "gui/controller/velmora_manager.h"
#include "gui/widgets/config_table_model.h"
#include "gui/widgets/config_table_rows.h"
#include "gui/widgets/post_box.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/theme.h"
#include "header/header_mode.h"

namespace velmora {
namespace {

// A loaded header's settings as the table shows them: each with the
// description and rules its definition gave, where the lookup found one.
std::vector<ConfigRow> header_config_rows(LoadedHeader& loaded) {
    std::vector<ConfigRow> rows;
    rows.reserve(loaded.rows.size());
    for (auto& setting : loaded.rows) {
        const ConfigDescription* found = loaded.descriptions.find(setting.name);
        rows.push_back({.name = std::move(setting.name),
                        .description = found ? found->description : std::string("未找到描述"),
                        .default_text = std::move(setting.default_text),
                        .override_text = std::move(setting.override_text),
                        .required = true,
                        .rules = found ? shared_rules(found->rules) : nullptr,
                        .value_form = setting.value_form,
                        .header_defined = setting.defined,
                        .header_choices = std::move(setting.header_choices)});
    }
    return rows;
}

}  // namespace

void VelmoraManager::load_header_file() {
    // Refused before the chooser opens, so that nobody picks a file for nothing.
    if (refuse_while_busy() || !settle_header_edits()) return;
    // Before any header: the platform chooser's own start.
    const auto chosen =
        ui.choose_open_file(QStringLiteral("选择 syscfg.h 文件"), header_file_filters(), header_folder_or(QString()));
    if (!chosen) return;
    start_background_job(BackgroundJob::header_load, QStringLiteral("正在解析.h文件..."),
                         [chosen_path = *chosen, scan_directory = state.scan_directory, post_box = post_box, this] {
                             return load_thread(chosen_path, scan_directory, post_box, this);
                         });
}

JobResult VelmoraManager::load_thread(const QString& chosen_path, const std::filesystem::path& scan_directory,
                                      const std::shared_ptr<PostBox>& post_box, VelmoraManager* manager) {
    // Names the working directory does not define are looked up below the
    // scan directory shown on screen.
    const auto roots = header_lookup_roots(scan_directory);
    if (!roots) return roots.failure();
    auto loaded = load_header_rows(std::filesystem::path(to_utf8(chosen_path)), *roots, [&post_box, manager] {
        post_box->post([manager] { manager->set_busy_status(QStringLiteral("正在扫描yml文件查找描述...")); });
        post_box->post([manager] { manager->set_status(QStringLiteral("正在查找配置项描述...")); });
    });
    if (!loaded) return loaded.failure();
    if (loaded->rows.empty())
        return ShowJobResult(
            [manager] { manager->ui.warning(box_title::warning, QStringLiteral("未找到有效的配置项")); });

    // The table's rows are made here too: the event loop only shows them.
    auto rows = std::make_shared<std::vector<ConfigRow>>(header_config_rows(*loaded));
    return ShowJobResult(
        [manager, chosen_path, rows] { manager->_display_header_configs(chosen_path, std::move(*rows)); });
}

void VelmoraManager::_display_header_configs(const QString& chosen_path, std::vector<ConfigRow> rows) {
    try {
        state.is_header_mode = true;
        state.header_edited = false;
        state.current_header_file = to_utf8(chosen_path);
        note_header_folder(chosen_path);
        refresh_unsaved_marker();
        state.current_yml.reset();
        if (state.left_panel_visible) toggle_left_panel();
        current_file_label->setText(QStringLiteral("已加载 .h 文件: ") + QFileInfo(chosen_path).fileName());
        set_text_colour(current_file_label, TextColour::blue);
        const QString loaded = QStringLiteral("已加载 %1 个配置项").arg(rows.size());
        show_config_rows(std::move(rows));
        set_status(loaded);
        // The table and the window round it are drawn, up to date, before
        // the success box opens over them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        root->repaint();
        ui.information(box_title::success, loaded + QStringLiteral("\n可以直接修改值并保存到.h文件"));
    } catch (const std::exception& error) {
        ui.error(box_title::error, QStringLiteral("显示配置项失败: ") + to_qstring(error.what()));
        set_status(QStringLiteral("显示失败"));
    }
}

}  // namespace velmora
