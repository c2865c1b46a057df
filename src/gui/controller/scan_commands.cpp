// Choosing the scan directory, the background scan and showing its result.
#include <thread>

#include <QDir>
#include <QMainWindow>
#include <QLabel>

#include "common/platform.h"
#include "gui/controller/change_notifier.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/file_list_rows.h"
#include "gui/widgets/file_list_view.h"
#include "gui/widgets/post_box.h"
#include "gui/widgets/qt_text.h"
#include "scan/file_scan.h"

namespace velmora {

void VelmoraManager::choose_directory() {
    const auto chosen = ui.choose_directory(QStringLiteral("选择要扫描的目录"),
                                            to_qstring(native_path_text(state.scan_directory)));
    if (!chosen) return;
    state.scan_directory = std::filesystem::path(to_utf8(QDir::toNativeSeparators(*chosen)));
    const QString directory = to_qstring(native_path_text(state.scan_directory));
    dir_label->setText(directory);
    remodel_build();  // the marked files are looked for below the new directory
    set_status(QStringLiteral("已选择目录: ") + directory);
    if (ui.question(box_title::confirm, QStringLiteral("是否立即扫描该目录？"))) scan_files();
}

bool VelmoraManager::scan_directory_present() {
    if (require_scan_directory(state.scan_directory)) return true;
    const QString text = QStringLiteral("扫描目录不存在: ") + to_qstring(native_path_text(state.scan_directory));
    set_status(text);
    ui.warning(box_title::warning, text + QStringLiteral("\n请点击“选择目录”选择要扫描的目录。"));
    return false;
}

void VelmoraManager::scan_files() {
    if (!scan_directory_present()) return;
    start_background_job(BackgroundJob::scan,
                         QStringLiteral("正在扫描目录: ") + to_qstring(native_path_text(state.scan_directory)),
                         [scan_directory = state.scan_directory, file_status = state.file_status, post_box = post_box,
                          this] { return scan_thread(scan_directory, file_status, post_box, this); });
}

JobResult VelmoraManager::scan_thread(const std::filesystem::path& scan_directory, const Json& file_status,
                                      const std::shared_ptr<PostBox>& post_box, VelmoraManager* manager) {
    ScanOptions options;
    options.find_index = true;
    options.threads = std::max(1u, std::thread::hardware_concurrency());
    options.progress = [&](std::size_t index, std::size_t total) {
        const QString text = QStringLiteral("正在扫描... %1/%2").arg(index).arg(total);
        post_box->post([manager, text] { manager->set_busy_status(text); });
    };
    std::shared_ptr<FileListRows> rows;
    std::shared_ptr<const SettingIndex> index;
    std::size_t total = 0;
    std::size_t outside = 0;
    {
        auto result = scan_syscfg_files(scan_directory, file_status, options);
        if (!result) return result.failure();
        // The rows are built here, off the event loop, which then only shows them.
        rows = std::make_shared<FileListRows>(result->files);
        index = std::make_shared<const SettingIndex>(std::move(result->index));
        total = result->total;
        outside = result->outside.size();
    }
    return_free_memory();  // what the scan read and its records are gone now
    return ShowJobResult([manager, rows, index = std::move(index), total, outside] {
        manager->_display_file_list(*rows, total, outside);
        manager->setting_index = index;
        emit manager->changes->setting_index_changed();
        manager->remodel_build();  // the files may have changed since the model read them
    });
}

void VelmoraManager::_display_file_list(FileListRows& rows, std::size_t total_scanned, std::size_t outside) {
    // Valid files are those that define settings; the files that only set
    // values are listed too and said apart.
    const qsizetype valid_count = rows.defining();
    const qsizetype values_only = rows.values_only();
    file_list->show_rows(rows);
    QString text = QStringLiteral("找到 %1 个有效的 syscfg.yml 文件（共扫描 %2 个文件）").arg(valid_count).arg(total_scanned);
    if (values_only > 0) text += QStringLiteral("，另有 %1 个文件只设置值").arg(values_only);
    if (outside > 0) text += QStringLiteral("，%1 个文件链接到扫描目录之外，未读取").arg(outside);
    set_status(text);
}

}  // namespace velmora
