#pragma once

#include <functional>

#include <QKeyEvent>
#include <QLineEdit>
#include <QString>

#include "gui/widgets/event_hook.h"

namespace velmora {

// What a filter box says about itself.
struct FilterBoxTexts {
    QString object_name;
    QString placeholder;
    QString accessible_name;
    QString tooltip;
};

// Makes `box` a filter box: `narrow` runs on every change of its text, it has
// a clear button, and Escape empties it (and goes on to the window only when
// it is already empty, so that Escape still closes what it would close).
inline void set_up_filter_box(QLineEdit* box, const FilterBoxTexts& texts, std::function<void()> narrow) {
    box->setObjectName(texts.object_name);
    box->setPlaceholderText(texts.placeholder);
    box->setAccessibleName(texts.accessible_name);
    box->setToolTip(texts.tooltip);
    box->setClearButtonEnabled(true);
    QObject::connect(box, &QLineEdit::textChanged, box, [narrow = std::move(narrow)] { narrow(); });
    filter_event(box, QEvent::KeyPress, [box](QEvent* event) {
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape || box->text().isEmpty()) return false;
        box->clear();
        return true;
    });
}

}  // namespace velmora
