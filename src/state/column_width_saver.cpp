#include "state/column_width_saver.h"

#include <exception>
#include <system_error>
#include <utility>

namespace velmora {

ColumnWidthSaver::ColumnWidthSaver(Finished finished) : finished_(std::move(finished)) {
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: each save then runs on the thread that asks for it.
    }
}

ColumnWidthSaver::~ColumnWidthSaver() {
    {
        std::lock_guard lock(queue_mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ColumnWidthSaver::save(std::filesystem::path path, Json widths) {
    if (!thread_.joinable()) {
        std::lock_guard file(file_mutex_);
        write(Request{std::move(path), std::move(widths)});
        return;
    }
    {
        std::lock_guard lock(queue_mutex_);
        waiting_ = Request{std::move(path), std::move(widths)};
    }
    changed_.notify_all();
}

std::unique_lock<std::mutex> ColumnWidthSaver::exclusive() {
    // The waiting save is dropped first, so that the running one, if any, is
    // the last to take the file before the caller.
    {
        std::lock_guard lock(queue_mutex_);
        waiting_.reset();
    }
    changed_.notify_all();
    return std::unique_lock(file_mutex_);
}

void ColumnWidthSaver::wait_until_idle() {
    std::unique_lock lock(queue_mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !running_; });
}

void ColumnWidthSaver::write(const Request& request) {
    Status saved = success();
    try {
        const auto rewrite = save_column_widths(request.path, request.widths);
        if (!rewrite)
            saved = rewrite.failure();
        else if (rewrite->before == file_version_)
            file_version_ = rewrite->after;
    } catch (const std::exception& error) {  // nothing may leave the thread
        saved = failure_of(error);
    }
    if (finished_) finished_(saved, request.widths);
}

void ColumnWidthSaver::run() {
    while (true) {
        std::unique_lock queue(queue_mutex_);
        changed_.wait(queue, [this] { return waiting_ || stopping_; });
        if (!waiting_) return;  // stopping, nothing left
        // The file is taken before the request leaves the queue: a writer in
        // exclusive() between the two would otherwise find no waiting save to
        // drop and still have an older one run after it.
        queue.unlock();
        std::unique_lock file(file_mutex_);
        queue.lock();
        if (!waiting_) {
            changed_.notify_all();
            continue;  // dropped by exclusive() meanwhile
        }
        Request request = std::move(*waiting_);
        waiting_.reset();
        running_ = true;
        queue.unlock();

        write(request);
        file.unlock();

        queue.lock();
        running_ = false;
        queue.unlock();
        changed_.notify_all();
    }
}

}  // namespace velmora
