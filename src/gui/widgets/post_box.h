#pragma once

#include <functional>
#include <mutex>

#include <QMetaObject>
#include <QObject>

namespace velmora {

// Where a worker thread posts what it wants done on the event loop. The
// controller closes the box before it goes away; a post into a closed box is
// dropped, so a worker that outlives the window never reaches a dead object.
class PostBox {
public:
    explicit PostBox(QObject* target) : target_(target) {}

    // Queues `call` to run on the event loop, after everything posted before.
    void post(std::function<void()> call) {
        std::lock_guard lock(mutex_);
        if (target_) QMetaObject::invokeMethod(target_, std::move(call), Qt::QueuedConnection);
    }

    void close() {
        std::lock_guard lock(mutex_);
        target_ = nullptr;
    }

private:
    std::mutex mutex_;
    QObject* target_;
};

}  // namespace velmora
