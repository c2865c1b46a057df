#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velmora {

// Runs `work(index)` for every index below `count` on `threads` threads (the
// calling one included) and hands each result to `deliver(index, result)` on
// the calling thread in index order, as soon as it and every one before it
// are done. So the results arrive exactly as a loop on one thread would give
// them. `work` must not throw; `deliver` runs on the calling thread only, and
// what it throws ends the run: no new work starts, the helpers are joined, and
// the exception goes on to the caller.
template <class Result, class Work, class Deliver>
void run_in_order(std::size_t count, unsigned threads, const Work& work, const Deliver& deliver) {
    std::vector<std::optional<Result>> results(count);
    std::vector<std::atomic<bool>> done(count);
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable changed;

    const auto do_next = [&]() -> bool {
        const std::size_t index = next.fetch_add(1);
        if (index >= count) return false;
        results[index].emplace(work(index));
        {
            std::lock_guard lock(mutex);
            done[index].store(true, std::memory_order_release);
        }
        changed.notify_all();
        return true;
    };

    std::vector<std::thread> helpers;
    std::exception_ptr failure;
    try {
        const std::size_t helper_count = std::min<std::size_t>(threads > 1 ? threads - 1 : 0, count);
        helpers.reserve(helper_count);
        for (std::size_t i = 0; i < helper_count; ++i)
            helpers.emplace_back([&] {
                while (do_next()) {
                }
            });
        for (std::size_t in_order = 0; in_order < count;) {
            if (done[in_order].load(std::memory_order_acquire)) {
                deliver(in_order, std::move(*results[in_order]));
                results[in_order].reset();  // handed on: its memory goes now
                ++in_order;
            } else if (!do_next()) {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return done[in_order].load(std::memory_order_acquire); });
            }
        }
    } catch (...) {
        // A thread still joinable when its object goes would end the program.
        failure = std::current_exception();
        next.store(count);
    }
    for (auto& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
}

// The number of threads that "every core" means here; at least one.
inline unsigned every_core() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace velmora
