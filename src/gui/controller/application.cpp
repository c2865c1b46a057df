#include "gui/controller/application.h"

#include <QApplication>
#include <QMainWindow>

#include "gui/controller/velmora_manager.h"
#include "gui/widgets/event_hook.h"
#include "gui/widgets/theme.h"
#include "gui/widgets/translations.h"
#include "gui/widgets/ui_seam.h"

namespace velmora {

int run_application(int argc, char** argv, const std::function<void(VelmoraManager&, QMainWindow&)>& started) {
    QApplication application(argc, argv);
    apply_theme(application);
    install_qt_translations(application);

    QMainWindow window;
    window.setObjectName("main_window");
    auto ui = make_qt_ui_seam(&window);
    VelmoraManager manager(&window, *ui);

    // Closing the main window ends the event loop at once, even while a busy
    // dialog is open (it refuses to close, which would keep quit() waiting),
    // unless unsaved work makes the user keep the window.
    filter_event(&window, QEvent::Close, [&manager](QEvent* event) {
        if (!manager.confirm_close()) {
            event->ignore();
            return true;
        }
        QCoreApplication::exit(0);
        return false;
    });
    if (started) started(manager, window);
    return application.exec();
}

}  // namespace velmora
