#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "common/result.h"
#include "state/app_state.h"
#include "state/settings_update.h"

namespace velmora {

// Saves column widths into the settings file (see save_column_widths) on a
// thread of its own, so that whoever asks never waits for the disk, however
// big the file (when no thread can be started, a save runs on the caller's
// thread instead). Saves run one at a time, in the order asked. A save asked
// while another still waits replaces it: the widths in memory only grow and
// change, so the newer map holds everything the older one would write.
//
// Another writer of the same file takes `exclusive()` first: it drops the
// waiting save (what that writer writes holds the widths already) and waits
// for a running one, so no older widths land after its write.
//
// The saver also keeps the version of the settings file that this window
// last read or wrote. A width save moves it on only when the save found the
// file at that version, so the window's own width saves never look like
// another program's change, and another program's change stays seen.
class ColumnWidthSaver {
public:
    // Called on the saver's thread after each save, with the widths it merged.
    using Finished = std::function<void(const Status& saved, const Json& widths)>;

    explicit ColumnWidthSaver(Finished finished);
    // Finishes the running and the waiting save, then ends the thread: a
    // width change just before the program ends still reaches the file.
    ~ColumnWidthSaver();
    ColumnWidthSaver(const ColumnWidthSaver&) = delete;
    ColumnWidthSaver& operator=(const ColumnWidthSaver&) = delete;

    void save(std::filesystem::path path, Json widths);

    // While the returned lock is held, no save runs or waits.
    std::unique_lock<std::mutex> exclusive();

    // Returns once every save asked so far has run.
    void wait_until_idle();

    // The version of the file as this window last read or wrote it. Read and
    // set only while holding exclusive(), or before the first save.
    const SettingsVersion& file_version() const { return file_version_; }
    void set_file_version(const SettingsVersion& version) { file_version_ = version; }

private:
    struct Request {
        std::filesystem::path path;
        Json widths;
    };
    void run();
    // Saves and reports; the caller holds file_mutex_.
    void write(const Request& request);

    Finished finished_;
    std::mutex file_mutex_;  // held while a save writes, and by exclusive()
    std::mutex queue_mutex_;
    std::condition_variable changed_;
    std::optional<Request> waiting_;
    bool running_ = false;
    bool stopping_ = false;
    SettingsVersion file_version_;  // guarded by file_mutex_
    std::thread thread_;
};

}  // namespace velmora
