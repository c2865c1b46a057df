#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace velmora {

// The progress window of a scan or a header load: a heading, a status text
// and a moving bar. The main window takes no input while it lives (but still
// closes); the user cannot close it, only the program can, by deleting it.
class BusyDialog final : public QDialog {
public:
    BusyDialog(QWidget* owner, const QString& title, const QString& heading, const QString& status);

    QLabel* status_label() const { return status_label_; }
    QProgressBar* progress_bar() const { return progress_bar_; }

    // The top-left corner on a screen of the given size: centred, the halves
    // computed exactly and only the result truncated.
    static QPoint origin_on_screen(int screen_width, int screen_height);

    // Escape and the window's close button both end here, and do nothing.
    void reject() override {}

private:
    QLabel* status_label_;
    QProgressBar* progress_bar_;
};

}  // namespace velmora
