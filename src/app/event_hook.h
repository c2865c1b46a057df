#pragma once

#include <functional>

#include <QEvent>
#include <QObject>

namespace velmora {

// Calls `handler` for every event of `type` that reaches `watched`, before the
// widget sees it; the widget still gets the event. The hook is owned by
// `watched` and goes away with it.
inline void on_event(QObject* watched, QEvent::Type type, std::function<void(QEvent*)> handler) {
    class Hook final : public QObject {
    public:
        Hook(QObject* watched, QEvent::Type type, std::function<void(QEvent*)> handler)
            : QObject(watched), type_(type), handler_(std::move(handler)) {
            watched->installEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == type_) handler_(event);
            return false;
        }

    private:
        QEvent::Type type_;
        std::function<void(QEvent*)> handler_;
    };
    new Hook(watched, type, std::move(handler));
}

}  // namespace velmora
