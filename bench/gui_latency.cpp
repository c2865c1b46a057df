// How long the event loop is blocked while the GUI does its long jobs, under
// the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/bench/gui_latency scan [FILES]
//   QT_QPA_PLATFORM=offscreen build/bench/gui_latency header [SETTINGS]
//   QT_QPA_PLATFORM=offscreen build/bench/gui_latency mark [FILES]
//   QT_QPA_PLATFORM=offscreen build/bench/gui_latency select [SETTINGS]
//   QT_QPA_PLATFORM=offscreen build/bench/gui_latency find [FILES]
//   QT_QPA_PLATFORM=offscreen build/bench/gui_latency model [FILES]
// "scan" scans a generated tree of FILES syscfg.yml (default 10,000); "header"
// loads a header of SETTINGS settings (default 5,000) whose descriptions are
// looked up in the same tree of 10,000 files. A 1 ms timer records the longest
// gap between its ticks from the command until the table or list is filled
// and, for half a second more, while it is laid out and painted.
// After a scan it reports the resident memory. "mark" scans FILES (default
// 20,000), then times marking all of them required, clearing the marks,
// inverting the selection twice, and a rescan that keeps the marks.
// "select" shows a syscfg.yml of SETTINGS settings (default 5,700,000, about
// as many as the largest file the program reads can hold), and then filters
// its table, timing the event loop's longest pause through both.
// "find" scans FILES (default 10,000), marks them all required (so every
// board setting is a conflict of hundreds of files), opens the finder and
// types a pattern one character every 30 ms, then reports the longest gap of
// the 1 ms timer from the first keystroke until the last pattern's hits are
// shown and half a second after; beside it, what the same searches, hits and
// rows cost when done one after the other on one thread, as they were done
// on the event loop before.
// "model" scans FILES (default 10,000) and shows a file's table, then marks
// every file required, clears the marks and marks them again, each time
// timing the longest gap of the 1 ms timer until the build's model of the new
// marks has reached the table, and half a second after; then clears and
// marks them at once, so that the model being computed is dropped.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <iostream>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QLineEdit>
#include <QTreeWidget>

#include "common/platform.h"
#include "common/text_file.h"
#include "controller_widgets.h"
#include "definitions/config_definitions.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/find_dialog.h"
#include "gui/widgets/theme.h"
#include "model/build_model.h"
#include "scan/file_scan.h"
#include "silent_ui.h"
#include "syscfg_generator.h"

using velmora::testing::SilentUi;

namespace {

// A header of `settings` defines. Above 200,000 each is one line, as the
// guarded form of a million settings is larger than any header the program reads.
std::string header_of(int settings) {
    const bool one_line_each = settings > 200'000;
    std::string text = "/* generated for the benchmark */\n";
    for (int i = 0; i < settings; ++i) {
        const std::string name = "PKG" + std::to_string(i / 20 * 2) + "_SETTING_" + std::to_string(i % 20);
        const std::string define = "#define MYNEWT_VAL_" + name + " (" + std::to_string(i) + ")\n";
        text += one_line_each ? define : "#ifndef MYNEWT_VAL_" + name + "\n" + define + "#endif\n\n";
    }
    return text;
}

// Times every call the workers post to the event loop.
struct PostedCallTimer : QObject {
    qint64 longest = 0;
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::MetaCall) return false;
        QElapsedTimer timer;
        timer.start();
        target->event(event);
        longest = std::max(longest, timer.nsecsElapsed());
        return true;
    }
};

// The process's resident memory in MB, from /proc.
double resident_megabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Runs one command of the file list and prints how long it kept the event loop.
template <class Command>
void time_command(const char* what, Command command) {
    QElapsedTimer timer;
    timer.start();
    command();
    std::printf("  %s: %.1f ms\n", what, static_cast<double>(timer.nsecsElapsed()) / 1e6);
}

// A directory holding big/syscfg.yml with `settings` definitions in the
// fewest bytes (" Xabc: {}"), made once and kept for later runs.
std::filesystem::path big_file_tree(int settings) {
    const auto root = std::filesystem::temp_directory_path() / ("velmora-bench-big-file-" + std::to_string(settings));
    const auto file = root / "big" / "syscfg.yml";
    if (std::filesystem::exists(file)) return root;
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text = "syscfg.defs:\n";
    text.reserve(static_cast<std::size_t>(settings) * 10 + 16);
    for (int i = 0; i < settings; ++i) {
        std::string name = "X";
        for (int rest = i, place = 0; place < 4; ++place, rest /= 62) name += digits[rest % 62];
        text += " " + name + ": {}\n";
    }
    std::filesystem::create_directories(file.parent_path());
    (void)velmora::write_text_file(file, text);
    return root;
}

// How long the event loop paused at most while `until` became true and for
// half a second more, ticking every millisecond, and when `until` held; in
// ms from the call.
struct Pause {
    double longest_ms = 0;
    double done_ms = 0;
};

Pause longest_pause(QApplication& application, const std::function<bool()>& until) {
    QElapsedTimer clock;
    clock.start();
    qint64 last_tick = 0, longest = 0, done_at = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last_tick);
        last_tick = now;
        if (done_at == 0 && until()) done_at = now;
        if (done_at != 0 && now - done_at >= 500'000'000) application.exit();
    });
    ticker.start();
    application.exec();
    return {static_cast<double>(longest) / 1e6, static_cast<double>(done_at) / 1e6};
}

int time_selection(QApplication& application, velmora::VelmoraManager& manager, const SilentUi& ui, int settings) {
    std::printf("resident memory before: %.0f MB\n", resident_megabytes());
    manager.load_yml_config("big/syscfg.yml");
    const Pause selecting = longest_pause(application, [&] {
        return ui.failed || (!manager.running_job() && velmora::testing::config_row_count(manager) == settings);
    });
    std::printf("select a file of %d settings: %d rows in %.0f ms, longest event-loop gap %.1f ms, "
                "resident memory %.0f MB\n",
                settings, velmora::testing::config_row_count(manager), selecting.done_ms, selecting.longest_ms,
                resident_megabytes());
    velmora::testing::config_filter(manager)->setText("X1");
    const Pause filtering =
        longest_pause(application, [&] { return velmora::testing::config_row_count(manager) < settings; });
    std::printf("filter it by \"X1\": %d rows shown in %.0f ms, longest event-loop gap %.1f ms\n",
                velmora::testing::config_row_count(manager), filtering.done_ms, filtering.longest_ms);
    return 0;
}

// The pattern typed into the finder: its first letters match thousands of
// names and descriptions, and BSP_* are defined by every board.
const QString typed_pattern = QStringLiteral("bsp_flash");

// Each prefix of the typed pattern searched, and its rows built, one after
// the other on this thread, as the finder did on the event loop: the longest
// and the total in ms.
std::pair<double, double> searching_on_one_thread(const std::filesystem::path& root, const velmora::Json& file_status) {
    auto scanned = velmora::scan_syscfg_files(root, file_status, {.find_index = true});
    auto build = velmora::model_chosen_build(root, file_status, velmora::Json::object());
    if (!scanned || !build) return {0, 0};
    const velmora::SettingIndex& index = scanned->index;
    double longest = 0, total = 0;
    for (qsizetype length = 1; length <= typed_pattern.size(); ++length) {
        QElapsedTimer timer;
        timer.start();
        velmora::FoundSettings found(
            index.find(typed_pattern.left(length).toStdString()), [&](const std::string& name) {
                auto defining = build->model.defined_by(name);
                if (defining.size() < 2) defining.clear();
                return defining;
            });
        const double step = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        longest = std::max(longest, step);
        total += step;
    }
    return {longest, total};
}

// Types the pattern into the finder of a scanned and marked tree while a
// 1 ms timer records the longest gap between its ticks.
// Marks every file of a scanned tree and clears the marks, each time until the
// build's model of the new marks is shown, while a 1 ms timer records the
// longest gap between its ticks.
int time_modelling(QApplication& application, velmora::VelmoraManager& manager, int files) {
    QTreeWidget* list = velmora::testing::file_tree(manager);
    list->topLevelItem(0)->setSelected(true);  // its table shows the effective values
    QApplication::processEvents();
    manager.select_all_files();
    for (const auto status : {velmora::FileStatus::required, velmora::FileStatus::unset, velmora::FileStatus::required}) {
        time_command(status == velmora::FileStatus::required ? "mark required" : "clear marks",
                     [&] { manager.set_file_status(status); });
        const Pause modelling = longest_pause(application, [&] { return !manager.build_model_pending(); });
        const auto model = manager.build_model();
        std::printf("  model of %zu required files shown after %.0f ms, longest event-loop gap %.1f ms\n",
                    model ? model->model.packages().size() : 0, modelling.done_ms, modelling.longest_ms);
    }
    // Marks changed again while a model is computed: the stale model is dropped.
    time_command("clear marks and mark required again at once", [&] {
        manager.set_file_status(velmora::FileStatus::unset);
        manager.set_file_status(velmora::FileStatus::required);
    });
    const Pause remodelling = longest_pause(application, [&] { return !manager.build_model_pending(); });
    std::printf("  model shown after %.0f ms, longest event-loop gap %.1f ms\n", remodelling.done_ms,
                remodelling.longest_ms);
    std::printf("resident memory: %.0f MB (%d files)\n", resident_megabytes(), files);
    return 0;
}

int time_finding(QApplication& application, velmora::VelmoraManager& manager, int files) {
    manager.select_all_files();
    manager.set_file_status(velmora::FileStatus::required);
    manager.find_setting();
    velmora::FindDialog* finder = velmora::testing::find_dialog(manager);
    QLineEdit* pattern = finder->pattern();
    QApplication::processEvents();

    QElapsedTimer clock;
    qint64 last_key_at = 0;
    QTimer typist;
    typist.setInterval(30);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        pattern->setText(typed_pattern.left(pattern->text().size() + 1));
        if (pattern->text() != typed_pattern) return;
        typist.stop();
        last_key_at = clock.nsecsElapsed();
    });
    clock.start();
    typist.start();
    const Pause typing = longest_pause(application, [&] { return last_key_at != 0 && !finder->searching(); });
    std::printf("find \"%s\" typed in %d files: longest event-loop gap %.1f ms; hits shown %.0f ms after the "
                "last keystroke, %d rows\n",
                qPrintable(typed_pattern), files, typing.longest_ms,
                typing.done_ms - static_cast<double>(last_key_at) / 1e6, finder->results()->topLevelItemCount());
    const auto [longest, total] =
        searching_on_one_thread(QDir::currentPath().toStdString(), velmora::testing::stored_file_status(manager));
    std::printf("  the same %lld searches one after the other on one thread: longest %.1f ms, %.0f ms in all\n",
                static_cast<long long>(typed_pattern.size()), longest, total);
    return 0;
}

}  // namespace

using velmora::testing::config_row_count;
using velmora::testing::file_tree;
using velmora::testing::stored_file_status;

int main(int argc, char** argv) {
    const bool header_mode = argc > 1 && std::strcmp(argv[1], "header") == 0;
    const bool mark_mode = argc > 1 && std::strcmp(argv[1], "mark") == 0;
    const bool select_mode = argc > 1 && std::strcmp(argv[1], "select") == 0;
    const bool find_mode = argc > 1 && std::strcmp(argv[1], "find") == 0;
    const bool model_mode = argc > 1 && std::strcmp(argv[1], "model") == 0;
    const int amount = argc > 2      ? std::atoi(argv[2])
                       : header_mode ? 5000
                       : mark_mode   ? 20000
                       : select_mode ? 5'700'000
                                     : 10000;
    const int tree_files = header_mode ? 10000 : amount;
    const auto root = select_mode ? big_file_tree(amount) : velmora::bench::realistic_tree(tree_files);

    velmora::prepare_allocator();  // as the program does
    QApplication application(argc, argv);
    velmora::apply_theme(application);
    QMainWindow window;
    SilentUi ui;
    QDir::setCurrent(QString::fromStdString(root.string()));  // the lookup searches below here
    std::streambuf* diagnostics = std::cout.rdbuf(nullptr);   // keep the report readable
    velmora::VelmoraManager manager(&window, ui);
    std::cout.rdbuf(diagnostics);

    if (select_mode) return time_selection(application, manager, ui, amount);
    if (find_mode || model_mode) {
        manager.scan_files();
        while (manager.running_job() == velmora::BackgroundJob::scan)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return find_mode ? time_finding(application, manager, amount) : time_modelling(application, manager, amount);
    }
    if (!header_mode) std::printf("resident memory before the scan: %.0f MB\n", resident_megabytes());
    PostedCallTimer posted_calls;
    manager.posted_calls_target()->installEventFilter(&posted_calls);

    QElapsedTimer clock;
    qint64 last_tick = 0, longest_gap = 0, longest_gap_end = 0, finished_at = 0;
    constexpr qint64 settle_nanoseconds = 500'000'000;
    QTimer ticker;
    ticker.setInterval(1);
    const auto finished = [&] {
        if (ui.failed) return true;
        return header_mode ? ui.success_shown : manager.running_job() != velmora::BackgroundJob::scan;
    };
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - last_tick > longest_gap) {
            longest_gap = now - last_tick;
            longest_gap_end = now;
        }
        last_tick = now;
        if (!finished()) return;
        // The list or table is laid out and painted after the step that
        // fills it: the ticks go on for a while so that this counts too.
        if (finished_at == 0) finished_at = now;
        if (now - finished_at < settle_nanoseconds) return;
        ticker.stop();
        const int rows = header_mode ? config_row_count(manager) : file_tree(manager)->topLevelItemCount();
        std::printf(
            "%s of %d: %.0f ms in all, %d rows, longest event-loop gap %.1f ms (ending at %.0f ms), "
            "longest posted call %.1f ms\n",
            header_mode ? "header" : "scan", amount, static_cast<double>(finished_at) / 1e6, rows,
            static_cast<double>(longest_gap) / 1e6, static_cast<double>(longest_gap_end) / 1e6,
            static_cast<double>(posted_calls.longest) / 1e6);
        if (!header_mode) std::printf("resident memory after the scan: %.0f MB\n", resident_megabytes());

        if (mark_mode) {
            time_command("select all", [&] { manager.select_all_files(); });
            time_command("mark required", [&] { manager.set_file_status(velmora::FileStatus::required); });
            time_command("clear marks", [&] { manager.set_file_status(velmora::FileStatus::unset); });
            time_command("mark required", [&] { manager.set_file_status(velmora::FileStatus::required); });
            time_command("invert selection", [&] { manager.invert_selection(); });
            time_command("invert selection", [&] { manager.invert_selection(); });
            QElapsedTimer rescan;
            rescan.start();
            manager.scan_files();
            while (manager.running_job() == velmora::BackgroundJob::scan)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            std::printf("  rescan keeping %zu marks: %.0f ms in all\n", stored_file_status(manager).size(),
                        static_cast<double>(rescan.nsecsElapsed()) / 1e6);
        }
        application.quit();
    });

    if (header_mode) {  // written before the clock starts: the program does not write it
        const auto header = std::filesystem::temp_directory_path() / "velmora-bench-header.h";
        (void)velmora::write_text_file(header, header_of(amount));
        ui.chosen = QString::fromStdString(header.string());
    }
    clock.start();
    if (header_mode) {
        manager.load_header_file();
    } else {
        manager.scan_files();  // the scan directory is the working directory, root
    }
    ticker.start();
    return application.exec();
}
