#pragma once

#include <filesystem>

#include "common/result.h"

namespace velmora {

// An exclusive advisory lock held while the object lives. Writers of one file
// that each read it, change it and write it back take it around the whole
// read-modify-write, so that no writer's change is lost to another's older
// read, across threads and programs alike.
class UpdateLock {
public:
    UpdateLock() = default;  // holds nothing
    explicit UpdateLock(int fd) : fd_(fd) {}
    ~UpdateLock();
    UpdateLock(UpdateLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    UpdateLock& operator=(UpdateLock&& other) noexcept;
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

    // False where no lock could be had at all (see lock_for_update).
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Locks the directory that holds the file `path` names (the file a symbolic
// link leads to), waiting up to 10 s for another holder. Not the file itself:
// each write replaces it, so a lock on it would lock the old copy; and not a
// lock file beside it, which would be left in the user's folder. Where no lock
// can be had (a file system without locks, a directory that cannot be
// opened) the returned lock holds nothing and the caller goes on unlocked, as
// before there were locks. A holder that keeps the lock for the whole wait is
// a failure naming `path`.
Result<UpdateLock> lock_for_update(const std::filesystem::path& path);

}  // namespace velmora
