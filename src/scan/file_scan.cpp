#include "scan/file_scan.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "scan/path_order.h"

namespace velmora {
namespace {

// Counts files on several threads while the calling thread hands each result
// on in list order as soon as every file before it is done.
class OrderedCounter {
public:
    OrderedCounter(const std::vector<std::filesystem::path>& files, const CountSettings& count)
        : files_(files), count_(count), counts_(files.size()), done_(files.size()) {}

    template <class OnCounted>
    void run(unsigned threads, OnCounted on_counted) {
        std::vector<std::thread> helpers;
        const std::size_t helper_count = std::min<std::size_t>(threads > 0 ? threads - 1 : 0, files_.size());
        for (std::size_t i = 0; i < helper_count; ++i)
            helpers.emplace_back([this] {
                while (count_next()) {
                }
            });
        std::size_t in_order = 0;
        while (in_order < files_.size()) {
            while (in_order < files_.size() && done_[in_order].load(std::memory_order_acquire)) {
                on_counted(in_order, counts_[in_order]);
                ++in_order;
            }
            if (in_order == files_.size()) break;
            if (!count_next()) {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return done_[in_order].load(std::memory_order_acquire); });
            }
        }
        for (auto& helper : helpers) helper.join();
    }

private:
    bool count_next() {
        const std::size_t index = next_.fetch_add(1);
        if (index >= files_.size()) return false;
        std::size_t count = 0;
        try {
            count = count_(files_[index]);
        } catch (...) {
            count = 0;  // a count never fails the scan
        }
        counts_[index] = count;
        {
            std::lock_guard lock(mutex_);
            done_[index].store(true, std::memory_order_release);
        }
        changed_.notify_all();
        return true;
    }

    const std::vector<std::filesystem::path>& files_;
    const CountSettings& count_;
    std::vector<std::size_t> counts_;
    std::vector<std::atomic<bool>> done_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
};

}  // namespace

Result<ScanResult> scan_config_files(const std::filesystem::path& scan_directory, const Json& file_status,
                                     const CountSettings& count_settings, const ScanOptions& options) {
    auto found = find_config_files(scan_directory, options.after_listing);
    if (!found) return found.failure();
    auto& relative_paths = *found;
    sort_paths(relative_paths);

    std::unordered_map<std::string, std::string> statuses;
    for (const auto& [path, status] : file_status.items()) statuses.emplace(path, stored_text(status));

    std::vector<std::filesystem::path> files;
    files.reserve(relative_paths.size());
    for (const auto& relative : relative_paths) files.push_back(scan_directory / relative);

    ScanResult result;
    result.total = files.size();
    OrderedCounter counter(files, count_settings);
    counter.run(std::max(1u, options.threads), [&](std::size_t index, std::size_t count) {
        if (count > 0) {
            FileInfo info;
            info.file_name = std::string(config_file_name);
            info.rel_path = relative_path_text(relative_paths[index]);
            const auto status = statuses.find(info.rel_path);
            info.status = status != statuses.end() ? status->second : std::string(file_status_text::unset);
            info.config_count = count;
            result.files.push_back(std::move(info));
        }
        const std::size_t number = index + 1;
        if (options.progress && (number % 10 == 0 || number == result.total)) options.progress(number, result.total);
    });
    return result;
}

}  // namespace velmora
