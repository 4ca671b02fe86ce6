#pragma once
// One running copy per user: an exclusive flock on a lock file named after the executable.
// The kernel drops the lock when the process ends, however it ends.

#include <string>

namespace kel::session {

class InstanceLock {
public:
    enum class Outcome {
        Acquired,        // this copy holds the lock until it ends
        HeldByAnother,   // another copy runs: end at once, silently, with exit code 0
        Unavailable,     // no safe place for the lock file: run without the check
    };

    // The lock named after the running executable's file name (from /proc/self/exe).
    InstanceLock();
    // The lock named `name` (a file name without folder), for tests and other programs.
    explicit InstanceLock(std::string name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting. The folder is $XDG_RUNTIME_DIR when it is a folder of this
    // user's that nobody else may write into; else /tmp/kel-pictavo-<uid>, made 0700 and used only
    // if it belongs to this user with no access for others. Never follows a link to the lock file.
    Outcome acquire();
    bool held() const noexcept { return fd_ >= 0; }
    // Where the lock file is (empty before acquire() or when Unavailable).
    const std::string& path() const noexcept { return path_; }

private:
    std::string name_;
    std::string path_;
    int fd_ = -1;
};

// The running executable's file name without its folder; empty when it cannot be found.
std::string executableFileName();

} // namespace kel::session
