// How long the event loop is blocked while the GUI scans a tree of 10,000
// syscfg.yml files: a 1 ms timer records the longest gap between its ticks
// from the click on "扫描文件" until the list is filled. Run it under the
// offscreen platform: QT_QPA_PLATFORM=offscreen build/bench/gui_scan_latency
#include <chrono>
#include <cstdio>
#include <iostream>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>
#include <QTreeWidget>

#include "app/theme.h"
#include "app/ui_seam.h"
#include "app/velmora_manager.h"
#include "scan/file_scan.h"
#include "syscfg_generator.h"

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const auto root = std::filesystem::temp_directory_path() / ("velmora-bench-tree-" + std::to_string(files));
    velmora::bench::write_realistic_tree(root, files);

    QApplication application(argc, argv);
    velmora::apply_theme(application);
    QMainWindow window;
    auto ui = velmora::make_qt_ui_seam(&window);
    std::streambuf* diagnostics = std::cout.rdbuf(nullptr);  // keep the report readable
    velmora::VelmoraManager manager(&window, *ui);
    std::cout.rdbuf(diagnostics);

    QElapsedTimer clock;
    qint64 last_tick = 0, longest_gap = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest_gap = std::max(longest_gap, now - last_tick);
        last_tick = now;
        if (!manager.state._scanning) {
            std::printf("%d files: scan took %.0f ms, rows %d, longest event-loop gap %.1f ms\n", files,
                        static_cast<double>(now) / 1e6, manager.file_tree->topLevelItemCount(),
                        static_cast<double>(longest_gap) / 1e6);
            ticker.stop();
            // The display step alone, on the same rows again.
            std::vector<velmora::FileInfo> records;
            for (int i = 0; i < manager.file_tree->topLevelItemCount(); ++i)
                records.push_back({"syscfg.yml", "apps/pkg/module" + std::to_string(i) + "/syscfg.yml", "未设置", 20});
            QElapsedTimer display;
            display.start();
            manager._display_file_list(records, records.size());
            std::printf("display step alone: %.1f ms\n", static_cast<double>(display.nsecsElapsed()) / 1e6);
            application.quit();
        }
    });
    manager.state.scan_directory = root;
    clock.start();
    manager.scan_files();
    ticker.start();
    return application.exec();
}
