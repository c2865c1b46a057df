#pragma once

#include <functional>
#include <string>

#include <QDialog>

#include "model/package_tree.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace velmora {

// What the user chose to mark: a target's folder, or an app and a board
// (`target` empty).
struct ChosenTarget {
    std::string target;
    std::string app;
    std::string board;
};

// The chooser of a build to mark: a search box over the targets (by name, app
// or board, ignoring case), the targets in three columns (目标 / 应用 /
// 板级支持包), and below them an app and a board to pick directly. Enter or a
// double click chooses the current target, "按此组合标记" the app and board;
// the choice goes to `on_choose` and the dialog closes. Escape and "取消"
// close it without a choice. It is destroyed when closed.
class TargetChooser final : public QDialog {
public:
    TargetChooser(QWidget* owner, BuildChoices choices, std::function<void(const ChosenTarget&)> on_choose);

    QLineEdit* search() const { return search_; }
    QTreeWidget* targets() const { return targets_; }
    QComboBox* app_box() const { return app_box_; }
    QComboBox* board_box() const { return board_box_; }
    QPushButton* app_board_button() const { return app_board_button_; }
    QPushButton* ok_button() const { return ok_button_; }

    // Chooses the current target, or the first one shown when none is current.
    void choose_current_target();
    void choose_app_and_board();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the targets whose name, app or board holds `pattern`.
    void filter(const QString& pattern);
    void choose(const ChosenTarget& choice);

    BuildChoices choices_;
    std::function<void(const ChosenTarget&)> on_choose_;
    QLineEdit* search_;
    QTreeWidget* targets_;
    QComboBox* app_box_;
    QComboBox* board_box_;
    QPushButton* app_board_button_;
    QPushButton* ok_button_;
};

}  // namespace velmora
