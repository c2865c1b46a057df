// How long one keystroke in the table's filter takes on the largest file a
// tree holds (2,000 settings by default), under the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/bench/filter_latency [SETTINGS]
// Each step sets the filter to one more character of a pattern (and then
// clears it), lets the view lay out and draws it, as the user sees it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QTableView>

#include "common/platform.h"
#include "common/text_file.h"
#include "controller_widgets.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/theme.h"
#include "silent_ui.h"
#include "syscfg_generator.h"

using velmora::testing::SilentUi;
using velmora::testing::config_filter;
using velmora::testing::config_tree;

int main(int argc, char** argv) {
    const int settings = argc > 1 ? std::atoi(argv[1]) : 2000;
    const auto root = std::filesystem::temp_directory_path() / ("velmora-bench-filter-" + std::to_string(settings));
    std::filesystem::create_directories(root / "big");
    (void)velmora::write_text_file(root / "big/syscfg.yml", velmora::bench::realistic_syscfg(7, settings));

    velmora::prepare_allocator();  // as the program does
    QApplication application(argc, argv);
    velmora::apply_theme(application);
    QMainWindow window;
    SilentUi ui;
    QDir::setCurrent(QString::fromStdString(root.string()));
    std::streambuf* diagnostics = std::cout.rdbuf(nullptr);
    velmora::VelmoraManager manager(&window, ui);
    std::cout.rdbuf(diagnostics);
    manager.load_yml_config("big/syscfg.yml");
    QApplication::processEvents();

    const QString pattern = QStringLiteral("setting_19");
    std::vector<double> steps;
    for (int round = 0; round < 5; ++round) {
        for (qsizetype length = 1; length <= pattern.size() + 1; ++length) {
            QElapsedTimer timer;
            timer.start();
            config_filter(manager)->setText(length <= pattern.size() ? pattern.left(length) : QString());
            QApplication::sendPostedEvents();
            config_tree(manager)->viewport()->repaint();
            steps.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::sort(steps.begin(), steps.end());
    double sum = 0;
    for (double step : steps) sum += step;
    std::printf("filter over %d rows: %zu keystrokes, mean %.1f ms, median %.1f ms, longest %.1f ms\n",
                velmora::testing::config_row_count(manager), steps.size(), sum / static_cast<double>(steps.size()),
                steps[steps.size() / 2], steps.back());
    return 0;
}
