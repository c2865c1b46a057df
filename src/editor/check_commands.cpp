// "检查": the problems of the scanned tree's definitions and of the values stored for them.
#include <thread>

#include <QApplication>
#include <QMainWindow>

#include "app/qt_text.h"
#include "app/velmora_manager.h"
#include "editor/check_dialog.h"
#include "editor/definition_check.h"

namespace velmora {

void VelmoraManager::check_tree() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // hardware_concurrency may return 0 when the number is unknown, and the check is to be given
    // at least one thread.
    const auto problems = check_definitions(state.scan_directory, state.configurations,
                                            std::max(1u, std::thread::hardware_concurrency()));
    // Pairs with the setOverrideCursor above, since Qt stacks override cursors. It comes before
    // the result is looked at, so the error box does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!problems) {
        ui.error(box_title::error, QStringLiteral("检查失败: ") + to_qstring(problems.error()));
        // A failed check leaves an earlier dialog open with its results.
        return;
    }
    if (check_dialog) check_dialog->close();
    check_dialog = new CheckDialog(root, *problems, [this](const std::string& rel_path, const std::string& setting) {
        jump_to_setting(rel_path, setting);
    });
    QObject::connect(check_dialog, &QObject::destroyed, post_target, [this] { check_dialog = nullptr; });
    check_dialog->show();
    set_status(problems->empty() ? QStringLiteral("检查完成：没有发现问题")
                                 : QStringLiteral("检查完成：发现 %1 个问题").arg(problems->size()));
}

}  // namespace velmora
