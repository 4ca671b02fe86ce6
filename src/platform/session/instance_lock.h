#pragma once
// One running copy per user: an exclusive flock on a lock file named after the executable.
// The kernel drops the lock when the process ends, however it ends.

#include <string>

namespace kel::session {

// Where the lock file may go, in order of preference.
struct LockFolders {
    std::string runtime;  // used when it is a folder of this user's that nobody else may write into
    std::string fallback; // made 0700 when missing; used only if it is this user's, with no access for others
    // $XDG_RUNTIME_DIR, then /tmp/kel-pictavo-<uid>. Without the variable the user's own runtime
    // folder, /run/user/<uid>: a start through sudo or from a bare shell, which lacks the
    // session's environment, finds the same copy as the session's own starts.
    static LockFolders forCurrentUser();
    // The same choice from the variable's value (null when unset) and the user's folders.
    static LockFolders choose(const char* runtimeVariable, std::string userRuntime, std::string fallback);
};

class InstanceLock {
public:
    enum class Outcome {
        Acquired,      // this copy holds the lock until it ends
        HeldByAnother, // another copy runs: end at once, silently, with exit code 0
        Unavailable,   // no safe place for the lock file: problem() says why
    };

    // The lock named after the running executable's file name (from /proc/self/exe).
    InstanceLock();
    // The lock named `name` (a file name without folder) in one of `folders`.
    explicit InstanceLock(std::string name, LockFolders folders = LockFolders::forCurrentUser());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting, in the file "<name>.lock" of the first usable folder.
    // Never follows a link to the lock file or to the fallback folder.
    Outcome acquire();
    bool held() const noexcept { return fd_ >= 0; }
    // Where the lock file is (empty before acquire() or when Unavailable).
    const std::string& path() const noexcept { return path_; }
    // The folder of the lock file, also when another copy holds the lock (empty when Unavailable).
    const std::string& folder() const noexcept { return folder_; }
    const std::string& name() const noexcept { return name_; }
    // Why the last acquire() was Unavailable, as a user reads it; empty otherwise.
    const std::string& problem() const noexcept { return problem_; }

private:
    std::string name_;
    LockFolders folders_;
    std::string path_;
    std::string folder_;
    std::string problem_;
    int fd_ = -1;
};

// The running executable's path; empty when it cannot be found.
std::string executablePath();
// The same file's name without its folder.
std::string executableFileName();

} // namespace kel::session
