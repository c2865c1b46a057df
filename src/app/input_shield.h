#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace velmora {

// Keeps the user's clicks and keys away from `blocked` while `dialog` lives, as
// an application-modal dialog would, without making the dialog modal: Qt drops
// the window manager's close request to a window that a modal dialog blocks,
// and the main window must always close. A click on the blocked window brings
// the dialog forward instead. Owned by the dialog, so it ends with it.
class InputShield final : public QObject {
public:
    InputShield(QWidget* dialog, QWidget* blocked);
    ~InputShield() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool is_inside_blocked(QObject* object) const;
    void bring_dialog_forward();

    QPointer<QWidget> dialog_;
    QPointer<QWidget> blocked_;
};

}  // namespace velmora
