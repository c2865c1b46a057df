// Runs one job of the program on a hostile input and prints every box it
// showed ("kind|title|text", line feeds as "\n") and the status bar, once the
// job is over. Run by hostile_input_tests under a time and a memory limit.
//
//   hostile_input_probe start            reads the settings file of the working directory
//   hostile_input_probe header FILE      loads FILE as a header (the lookup searches the working directory)
//   hostile_input_probe scan DIR         scans DIR
#include <cstdlib>
#include <iostream>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include "gui/controller/velmora_manager.h"
#include "gui/widgets/theme.h"
#include "controller_widgets.h"
#include "scripted_ui.h"

using velmora::testing::busy_dialog;
using velmora::testing::status_bar;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    velmora::apply_theme(application);
    const QString job = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QMainWindow window;
    velmora::testing::ScriptedUi ui;
    // A scan reads the directory the program starts in.
    if (job == "scan") QDir::setCurrent(path);
    velmora::VelmoraManager manager(&window, ui);
    if (job == "header") {
        ui.chooser_answers.push_back(path);
        manager.load_header_file();
    } else if (job == "scan") {
        manager.scan_files();
    } else if (job != "start") {
        return 2;
    }
    const bool over = QTest::qWaitFor(
        [&] {
            return manager.running_job() != velmora::BackgroundJob::scan &&
                   manager.running_job() != velmora::BackgroundJob::header_load && !busy_dialog(manager);
        },
        60000);
    for (const QString& line : ui.summary()) std::cout << QString(line).replace('\n', "\\n").toStdString() << '\n';
    std::cout << "status|" << status_bar(manager)->text().toStdString() << '\n';
    std::cout.flush();
    // A worker may still run: end without waiting for it.
    std::_Exit(over ? 0 : 3);
}
