#pragma once

#include <functional>

#include <QEvent>
#include <QObject>

namespace velmora {

// Calls `handler` for every event of `type` that reaches `watched`, before the
// widget sees it; when the handler returns true the widget does not get the
// event. The hook is owned by `watched` and goes away with it.
inline void filter_event(QObject* watched, QEvent::Type type, std::function<bool(QEvent*)> handler) {
    class Hook final : public QObject {
    public:
        Hook(QObject* watched, QEvent::Type type, std::function<bool(QEvent*)> handler)
            : QObject(watched), type_(type), handler_(std::move(handler)) {
            watched->installEventFilter(this);
        }
        bool eventFilter(QObject*, QEvent* event) override { return event->type() == type_ && handler_(event); }

    private:
        QEvent::Type type_;
        std::function<bool(QEvent*)> handler_;
    };
    new Hook(watched, type, std::move(handler));
}

// As filter_event, for a handler that only looks: the widget still gets every event.
inline void on_event(QObject* watched, QEvent::Type type, std::function<void(QEvent*)> handler) {
    filter_event(watched, type, [handler = std::move(handler)](QEvent* event) {
        handler(event);
        return false;
    });
}

}  // namespace velmora
