// Starts the program as main() does, scans the directory given as the first
// argument and sends the main window the window manager's close request while
// the scan runs and its busy dialog is open; when the second argument is
// "find", once the scan is done and the finder searches the tree; when it is
// "model", once the scan is done and the build's model of the files the
// settings file marks 必须 is being computed again. Prints whether the scan, the search or the model was still
// running when the request was sent.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>

#include "gui/controller/application.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/find_dialog.h"
#include "window_system.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path tree = argv[1];
    const std::string_view mode = argc > 2 ? argv[2] : "";
    std::filesystem::current_path(tree);  // the scan reads the directory the program starts in
    const int status = velmora::run_application(argc, argv, [&](velmora::VelmoraManager& manager, QMainWindow& window) {
        manager.scan_files();
        if (mode != "find" && mode != "model") {
            QTimer::singleShot(50, &window, [&manager, &window] {
                std::cout << "scanning when closed: " << (manager.running_job() == velmora::BackgroundJob::scan)
                          << std::endl;
                velmora::testing::request_close(&window);
            });
            return;
        }
        auto* scan_done = new QTimer(&window);
        scan_done->setInterval(10);
        QObject::connect(scan_done, &QTimer::timeout, &window, [&manager, &window, scan_done, mode] {
            if (manager.running_job()) return;
            scan_done->stop();
            if (mode == "model") {
                std::cout << "modelling when closed: " << manager.build_model_pending() << std::endl;
                velmora::testing::request_close(&window);
                return;
            }
            manager.find_setting();
            auto* finder = window.findChild<velmora::FindDialog*>();
            finder->pattern()->setText("s");
            std::cout << "searching when closed: " << finder->searching() << std::endl;
            velmora::testing::request_close(&window);
        });
        scan_done->start();
    });
    std::cout.flush();
    std::_Exit(status);
}
