#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QCloseEvent>
#include <QMainWindow>

#include "app/event_hook.h"
#include "app/theme.h"
#include "app/ui_seam.h"
#include "app/velmora_manager.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    velmora::apply_theme(application);

    QMainWindow window;
    window.setObjectName("main_window");
    auto ui = velmora::make_qt_ui_seam(&window);
    velmora::VelmoraManager manager(&window, *ui);

    // Closing the main window ends the program at once, even while a busy
    // dialog is open (it refuses to close, which would keep quit() waiting).
    velmora::on_event(&window, QEvent::Close, [](QEvent*) { QCoreApplication::exit(0); });
    const int status = application.exec();

    // A worker thread may still be running; end the process without waiting
    // for it and without running destructors it could race with.
    std::fflush(stdout);
    std::_Exit(status);
}
