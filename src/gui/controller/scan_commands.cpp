// Choosing the scan directory, the background scan and showing its result.
#include <system_error>
#include <thread>

#include <QDir>
#include <QMainWindow>
#include <QLabel>
#include <QTreeWidget>

#include "common/platform.h"
#include "definitions/config_definitions.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/busy_dialog.h"
#include "gui/widgets/file_list_rows.h"
#include "gui/widgets/find_dialog.h"
#include "gui/widgets/post_box.h"
#include "gui/widgets/qt_text.h"
#include "scan/file_scan.h"

namespace velmora {
namespace {

const QString scanning_directory_text = QStringLiteral("正在扫描目录...");

}  // namespace

void VelmoraManager::choose_directory() {
    const auto chosen = ui.choose_directory(QStringLiteral("选择要扫描的目录"),
                                            to_qstring(native_path_text(state.scan_directory)));
    if (!chosen) return;
    state.scan_directory = std::filesystem::path(to_utf8(QDir::toNativeSeparators(*chosen)));
    const QString directory = to_qstring(native_path_text(state.scan_directory));
    dir_label->setText(directory);
    set_status(QStringLiteral("已选择目录: ") + directory);
    if (ui.question(box_title::confirm, QStringLiteral("是否立即扫描该目录？"))) scan_files();
}

void VelmoraManager::scan_files() {
    if (refuse_while_busy()) return;
    open_busy_dialog(QStringLiteral("扫描中"), QStringLiteral("🔍 正在扫描文件"), scanning_directory_text);
    state._scanning = true;
    set_status(QStringLiteral("正在扫描目录: ") + to_qstring(native_path_text(state.scan_directory)));
    // Detached: closing the window ends the program without waiting for it.
    try {
        std::thread(&VelmoraManager::scan_thread, state.scan_directory, state.file_status, post_box, this).detach();
    } catch (const std::system_error& error) {  // no thread to be had: the scan fails before it began
        close_busy_dialog();
        ui.error(box_title::error, QStringLiteral("扫描失败: ") + to_qstring(error.what()));
        state._scanning = false;
    }
}

void VelmoraManager::scan_thread(std::filesystem::path scan_directory, Json file_status,
                                 std::shared_ptr<PostBox> post_box, VelmoraManager* manager) {
    const auto fail = [&](const std::string& error) {
        post_box->post([manager] { manager->close_busy_dialog(); });
        post_box->post([manager, error = to_qstring(error)] {
            manager->ui.error(box_title::error, QStringLiteral("扫描失败: ") + error);
        });
        post_box->post([manager] { manager->state._scanning = false; });
    };
    // Nothing may leave a worker: an exception there would end the program.
    try {
        ScanOptions options;
        options.threads = std::max(1u, std::thread::hardware_concurrency());
        options.progress = [&](std::size_t index, std::size_t total) {
            const QString text = QStringLiteral("正在扫描... %1/%2").arg(index).arg(total);
            post_box->post([manager, text] {
                if (manager->scan_status_label) manager->scan_status_label->setText(text);
            });
        };
        std::shared_ptr<FileListRows> rows;
        std::shared_ptr<const SettingIndex> index;
        std::size_t total = 0;
        {
            auto result = scan_config_files(scan_directory, file_status, summarize_config_file, options);
            if (!result) return fail(result.error());
            // The rows are built here, off the event loop, which then only shows them.
            rows = std::make_shared<FileListRows>(result->files);
            index = std::make_shared<const SettingIndex>(std::move(result->index));
            total = result->total;
        }
        return_free_memory();  // what the scan read and its records are gone now
        post_box->post([manager, rows, index = std::move(index), total] {
            manager->_display_file_list(*rows, total);
            manager->setting_index = index;
            if (manager->find_dialog) manager->find_dialog->refresh();
        });
    } catch (const std::exception& error) {
        fail(failure_of(error).description);
    }
}

void VelmoraManager::_display_file_list(FileListRows& rows, std::size_t total_scanned) {
    // The flag is cleared however the steps below end.
    struct ClearScanning {
        AppState& state;
        ~ClearScanning() { state._scanning = false; }
    } clear_scanning{state};

    close_busy_dialog();
    file_tree->clear();
    const qsizetype valid_count = rows.size();
    file_tree->addTopLevelItems(rows.take());
    set_status(QStringLiteral("找到 %1 个有效的 syscfg.yml 文件（共扫描 %2 个文件）").arg(valid_count).arg(total_scanned));
}

void VelmoraManager::open_busy_dialog(const QString& title, const QString& heading, const QString& status) {
    scan_loading_dialog = new BusyDialog(root, title, heading, status);
    scan_status_label = scan_loading_dialog->status_label();
    scan_progress = scan_loading_dialog->progress_bar();
}

bool VelmoraManager::refuse_while_busy() {
    if (state._scanning) {
        ui.information(box_title::notice, QStringLiteral("正在扫描中，请稍候..."));
        return true;
    }
    if (state._loading_header) {
        ui.information(box_title::notice, QStringLiteral("正在加载 .h 文件，请稍候..."));
        return true;
    }
    if (state._checking) {
        ui.information(box_title::notice, QStringLiteral("正在检查中，请稍候..."));
        return true;
    }
    return false;
}

void VelmoraManager::close_busy_dialog() {
    delete scan_loading_dialog;
    scan_loading_dialog = nullptr;
    scan_status_label = nullptr;
    scan_progress = nullptr;
}

}  // namespace velmora
