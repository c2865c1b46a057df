// "加载 syscfg.h": reading a header on a worker, looking its settings up and
// showing them in the table (header mode).
#include <memory>
#include <system_error>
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
#include "scan/description_lookup.h"
#include "header/header_file.h"
#include "header/header_rows.h"
#include "header/header_text.h"

namespace velmora {
namespace {

// A loaded header's settings as the table shows them: each with the
// description and rules its definition gave, where the lookup found one.
std::vector<ConfigRow> header_config_rows(const std::vector<HeaderSetting>& header,
                                          const ConfigDescriptions& descriptions) {
    std::vector<ConfigRow> rows;
    for (auto& setting : header_rows(header, descriptions)) {
        const ConfigDescription* found = descriptions.find(setting.name);
        rows.push_back({.name = std::move(setting.name),
                        .description = found ? found->description : std::string("未找到描述"),
                        .default_text = std::move(setting.default_text),
                        .override_text = std::move(setting.override_text),
                        .required = true,
                        .rules = found ? shared_rules(found->rules) : nullptr,
                        .header_form = setting.header_form,
                        .header_defined = setting.defined});
    }
    return rows;
}

}  // namespace

void VelmoraManager::load_header_file() {
    // Refused before the chooser opens, so that nobody picks a file for nothing.
    if (refuse_while_busy() || !settle_header_edits()) return;
    const auto chosen = ui.choose_open_file(QStringLiteral("选择 syscfg.h 文件"), header_file_filters());
    if (!chosen) return;
    start_background_job(BackgroundJob::header_load, QStringLiteral("正在解析.h文件..."),
                         [chosen_path = *chosen, scan_directory = state.scan_directory, post_box = post_box, this] {
                             return load_thread(chosen_path, scan_directory, post_box, this);
                         });
}

JobResult VelmoraManager::load_thread(const QString& chosen_path, const std::filesystem::path& scan_directory,
                                      const std::shared_ptr<PostBox>& post_box, VelmoraManager* manager) {
    const auto text = read_header_text(std::filesystem::path(to_utf8(chosen_path)));
    if (!text) return text.failure();
    auto header = parse_header_content(*text);
    if (header.empty())
        return ShowJobResult(
            [manager] { manager->ui.warning(box_title::warning, QStringLiteral("未找到有效的配置项")); });
    post_box->post([manager] { manager->set_busy_status(QStringLiteral("正在扫描yml文件查找描述...")); });
    post_box->post([manager] { manager->set_status(QStringLiteral("正在查找配置项描述...")); });

    std::error_code error;
    const auto working_directory = std::filesystem::current_path(error);
    if (error) return Failure{error.message()};
    const auto descriptions = find_config_descriptions(working_directory);
    if (!descriptions) return descriptions.failure();
    // Only the header's own settings travel to the event loop, with their
    // definitions' rules; the rest of the lookup is freed here, off the event loop.
    ConfigDescriptions shown;
    add_found_descriptions(shown, header, *descriptions, working_directory);
    // Names the working directory does not define are looked up below the
    // scan directory shown on screen, when that lies outside it.
    const auto from_working_directory = scan_directory.lexically_normal().lexically_relative(working_directory);
    const bool searched_already = !from_working_directory.empty() && *from_working_directory.begin() != "..";
    if (shown.size() < header.size() && !searched_already) {
        // A failed second lookup leaves those names as it found them: undescribed.
        if (const auto scanned = find_config_descriptions(scan_directory))
            add_found_descriptions(shown, header, *scanned, scan_directory);
    }

    // The table's rows are made here too: the event loop only shows them.
    auto rows = std::make_shared<std::vector<ConfigRow>>(header_config_rows(header, shown));
    return ShowJobResult(
        [manager, chosen_path, rows] { manager->_display_header_configs(chosen_path, std::move(*rows)); });
}

void VelmoraManager::_display_header_configs(const QString& chosen_path, std::vector<ConfigRow> rows) {
    try {
        state.is_header_mode = true;
        state.header_edited = false;
        state.current_header_file = to_utf8(chosen_path);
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
