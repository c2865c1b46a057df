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
#include <QLabel>
#include <QMainWindow>
#include <QTest>

#include "gui/controller/velmora_manager.h"
#include "gui/widgets/theme.h"
#include "scripted_ui.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    velmora::apply_theme(application);
    const QString job = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QMainWindow window;
    velmora::testing::ScriptedUi ui;
    velmora::VelmoraManager manager(&window, ui);
    if (job == "header") {
        ui.chooser_answers.push_back(path);
        manager.load_header_file();
    } else if (job == "scan") {
        manager.state.scan_directory = path.toStdString();
        manager.scan_files();
    } else if (job != "start") {
        return 2;
    }
    const bool over = QTest::qWaitFor(
        [&] { return !manager.state._scanning && !manager.state._loading_header && !manager.scan_loading_dialog; },
        60000);
    for (const QString& line : ui.summary()) std::cout << QString(line).replace('\n', "\\n").toStdString() << '\n';
    std::cout << "status|" << manager.status_bar->text().toStdString() << '\n';
    std::cout.flush();
    // A worker may still run: end without waiting for it.
    std::_Exit(over ? 0 : 3);
}
