// One launcher for the jobs that read on a worker behind the busy dialog:
// one job at a time, the dialog, the worker's start and the end of the job,
// whether it succeeded, failed or never began.
#include <system_error>
#include <thread>

#include <QLabel>
#include <QMainWindow>

#include "gui/controller/velmora_manager.h"
#include "gui/widgets/busy_dialog.h"
#include "gui/widgets/post_box.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/ui_texts.h"

namespace velmora {
namespace {

// What the user reads of a job: its busy dialog, the notice that refuses a
// second job while it runs, and the words that introduce its failure.
struct JobTexts {
    QString title{};
    QString heading{};
    QString first_status{};
    QString busy_notice{};
    QString failure_prefix{};
    QString failure_status{};  // the status bar after a failure; empty leaves it
};

JobTexts texts_of(BackgroundJob job) {
    switch (job) {
        case BackgroundJob::scan:
            return {.title = QStringLiteral("扫描中"),
                    .heading = QStringLiteral("🔍 正在扫描文件"),
                    .first_status = QStringLiteral("正在扫描目录..."),
                    .busy_notice = QStringLiteral("正在扫描中，请稍候..."),
                    .failure_prefix = QStringLiteral("扫描失败: ")};
        case BackgroundJob::header_load:
            return {.title = QStringLiteral("加载中"),
                    .heading = QStringLiteral("🔄 正在加载 .h 文件"),
                    .first_status = QStringLiteral("正在解析文件..."),
                    .busy_notice = QStringLiteral("正在加载 .h 文件，请稍候..."),
                    .failure_prefix = QStringLiteral("加载文件失败: "),
                    .failure_status = ui_text::load_failed};
        case BackgroundJob::check:
            return {.title = QStringLiteral("检查中"),
                    .heading = QStringLiteral("🔍 正在检查定义"),
                    .first_status = QStringLiteral("正在读取扫描目录中的定义..."),
                    .busy_notice = QStringLiteral("正在检查中，请稍候..."),
                    .failure_prefix = QStringLiteral("检查失败: ")};
        case BackgroundJob::file_load:
            return {.title = QStringLiteral("加载中"),
                    .heading = QStringLiteral("🔄 正在加载配置文件"),
                    .first_status = QStringLiteral("正在读取配置文件..."),
                    .busy_notice = QStringLiteral("正在加载配置文件，请稍候..."),
                    .failure_prefix = ui_text::load_file_failed,
                    .failure_status = ui_text::load_failed};
        case BackgroundJob::build_choices:
            return {.title = QStringLiteral("查找中"),
                    .heading = QStringLiteral("🔍 正在查找目标"),
                    .first_status = QStringLiteral("正在读取扫描目录中的软件包..."),
                    .busy_notice = QStringLiteral("正在查找目标，请稍候..."),
                    .failure_prefix = QStringLiteral("查找目标失败: ")};
        case BackgroundJob::target_marking:
            return {.title = QStringLiteral("计算中"),
                    .heading = QStringLiteral("🔄 正在计算构建的软件包"),
                    .first_status = QStringLiteral("正在读取软件包及其依赖..."),
                    .busy_notice = QStringLiteral("正在计算构建的软件包，请稍候..."),
                    .failure_prefix = QStringLiteral("按目标标记失败: "),
                    .failure_status = QStringLiteral("按目标标记失败")};
    }
    return {};
}

}  // namespace

bool VelmoraManager::refuse_while_busy() {
    if (!running_job_) return false;
    ui.information(box_title::notice, texts_of(*running_job_).busy_notice);
    return true;
}

void VelmoraManager::start_background_job(BackgroundJob job, const QString& started_status,
                                          std::function<JobResult()> work) {
    if (refuse_while_busy()) return;
    const JobTexts texts = texts_of(job);
    busy_dialog = new BusyDialog(root, texts.title, texts.heading, texts.first_status);
    running_job_ = job;
    if (!started_status.isEmpty()) set_status(started_status);
    // Detached: closing the window ends the program without waiting for it;
    // the result reaches the window only through the post box, which closes
    // with the controller.
    try {
        std::thread([job, work = std::move(work), post_box = post_box, this] {
            // Nothing may leave a worker: an exception there would end the program.
            JobResult result = [&]() -> JobResult {
                try {
                    return work();
                } catch (const std::exception& error) {
                    return failure_of(error);
                }
            }();
            post_box->post([this, job, result = std::move(result)] { end_background_job(job, result); });
        }).detach();
    } catch (const std::system_error& error) {  // no thread to be had: the job fails before it began
        end_background_job(job, failure_of(error));
    }
}

void VelmoraManager::end_background_job(BackgroundJob job, const JobResult& result) {
    close_busy_dialog();
    running_job_.reset();
    if (result) {
        (*result)();
        return;
    }
    const JobTexts texts = texts_of(job);
    ui.error(box_title::error, texts.failure_prefix + to_qstring(result.error()));
    if (!texts.failure_status.isEmpty()) set_status(texts.failure_status);
}

void VelmoraManager::set_busy_status(const QString& text) {
    if (busy_dialog) busy_dialog->status_label()->setText(text);
}

void VelmoraManager::close_busy_dialog() {
    delete busy_dialog;
    busy_dialog = nullptr;
}

}  // namespace velmora
