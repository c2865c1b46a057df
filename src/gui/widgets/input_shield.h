#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace velmora {

// Keeps the user's clicks and keys away from every other window of the program
// while `dialog` is shown, as an application-modal dialog would, without
// making the dialog modal: Qt drops the window manager's close request to a
// window that a modal dialog blocks, and the main window must always close.
// Windows the dialog owns and modal message boxes are not blocked. A click on
// a blocked window brings the dialog forward instead. Owned by the dialog, so
// it ends with it.
class InputShield final : public QObject {
public:
    explicit InputShield(QWidget* dialog);
    ~InputShield() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool is_blocked(QObject* object) const;
    void bring_dialog_forward();

    QPointer<QWidget> dialog_;
};

}  // namespace velmora
