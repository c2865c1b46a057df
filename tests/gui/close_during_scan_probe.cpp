// Starts the program as main() does, scans the directory given as the first
// argument and sends the main window the window manager's close request while
// the scan runs and its busy dialog is open. Prints whether the scan was still
// running when the request was sent.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <QMainWindow>
#include <QTimer>

#include "gui/controller/application.h"
#include "gui/controller/velmora_manager.h"
#include "window_system.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::filesystem::path tree = argv[1];
    std::filesystem::current_path(tree);  // the scan reads the directory the program starts in
    const int status = velmora::run_application(argc, argv, [&](velmora::VelmoraManager& manager, QMainWindow& window) {
        manager.scan_files();
        QTimer::singleShot(50, &window, [&manager, &window] {
            std::cout << "scanning when closed: " << (manager.running_job() == velmora::BackgroundJob::scan)
                      << std::endl;
            velmora::testing::request_close(&window);
        });
    });
    std::cout.flush();
    std::_Exit(status);
}
