// How long one mouse release on a list keeps the event loop when the settings
// file is big, under the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/bench/width_save_latency [MEGABYTES]
// Writes a settings file of about MEGABYTES (default 25) of stored values,
// starts the program on it, and sends 10 releases that change a column width
// and 10 that change none, each with the calls the width saver posts back
// handled as they arrive; prints the longest and the median time the event
// loop spent on one release, and how long until the last save was reported.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTableView>

#include "common/text_file.h"
#include "controller_widgets.h"
#include "gui/controller/velmora_manager.h"
#include "silent_ui.h"

using velmora::testing::SilentUi;

namespace {

// A settings file whose stored values come to about `megabytes`.
std::string big_settings(int megabytes) {
    std::string text = "{\"file_status\": {}, \"configurations\": {";
    const std::size_t wanted = static_cast<std::size_t>(megabytes) << 20;
    for (int file = 0; text.size() < wanted; ++file) {
        if (file > 0) text += ", ";
        text += "\"pkg" + std::to_string(file) + "/syscfg.yml\": {";
        for (int setting = 0; setting < 50; ++setting) {
            if (setting > 0) text += ", ";
            text += "\"SETTING_" + std::to_string(setting) + "\": {\"required\": true, \"value\": \"" +
                    std::to_string(file * 50 + setting) + "\"}";
        }
        text += "}";
    }
    return text + "}}";
}

double milliseconds(qint64 nanoseconds) { return static_cast<double>(nanoseconds) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 25;
    QApplication application(argc, argv);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    (void)velmora::write_text_file("velmora_manager_config.json", big_settings(megabytes));

    QMainWindow window;
    SilentUi ui;
    std::streambuf* diagnostics = std::cout.rdbuf(nullptr);  // keep the report readable
    QElapsedTimer clock;
    clock.start();
    auto manager = std::make_unique<velmora::VelmoraManager>(&window, ui);
    std::printf("settings file of %d MB: start-up %.0f ms\n", megabytes, milliseconds(clock.nsecsElapsed()));
    QTableView* tree = velmora::testing::config_tree(*manager);

    for (const bool change : {true, false}) {
        std::vector<qint64> spent;
        for (int release = 0; release < 10; ++release) {
            if (change) tree->setColumnWidth(1, 300 + release);
            QMouseEvent event(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                              Qt::NoModifier);
            clock.restart();
            QApplication::sendEvent(tree->viewport(), &event);
            QApplication::processEvents();  // and whatever the saver posted meanwhile
            spent.push_back(clock.nsecsElapsed());
        }
        std::sort(spent.begin(), spent.end());
        std::printf("releases that %s: longest %.2f ms, median %.2f ms on the event loop\n",
                    change ? "change a width" : "leave every width", milliseconds(spent.back()),
                    milliseconds(spent[spent.size() / 2]));
    }
    clock.restart();
    manager.reset();  // waits for the saves still asked
    std::printf("the last save was done %.0f ms after the last release\n", milliseconds(clock.nsecsElapsed()));
    std::cout.rdbuf(diagnostics);
    return 0;
}
