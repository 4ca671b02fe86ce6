/*
 * Takes the per-user single-instance lock: picks a folder, opens or creates "<name>.lock" in it
 * relative to the folder's descriptor, and tries a non-blocking exclusive flock. The folder comes
 * from LockFolders and is opened through openPrivateFolder, the runtime folder first, then the
 * fallback, made when missing. acquire() records the folder's path also when another copy holds
 * the lock, so the command socket beside it can still be found; every Unavailable outcome clears
 * it.
 */
#include "instance_lock.h"

#include "io/file_descriptor.h"

#include "private_folder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kel::session {

namespace {

// The first usable folder of `folders`; otherwise `problem` says why the last one is refused.
FileDescriptor lockFolder(const LockFolders& folders, std::string& problem)
{
    // An unusable runtime folder is passed over silently; only the fallback's problem is reported.
    if (!folders.runtime.empty()) {
        if (PrivateFolder runtime = openPrivateFolder(folders.runtime, FolderKind::Session); runtime.fd.isOpen())
            return std::move(runtime.fd);
    }
    if (folders.fallback.empty()) {
        problem = "there is no runtime folder for the lock";
        return {};
    }
    // mkdir fails harmlessly when the folder is there; whoever made it, it is checked on opening.
    ::mkdir(folders.fallback.c_str(), 0700);
    PrivateFolder fallback = openPrivateFolder(folders.fallback, FolderKind::Own);
    problem = std::move(fallback.problem);
    return std::move(fallback.fd);
}

std::string folderPath(int fd)
{
    char buffer[PATH_MAX];
    // Read back from the open descriptor, so folder_ names the folder that was actually opened and
    // checked.
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

bool validName(std::string_view name)
{
    // Refuses names that would name the folder itself or leave it: "", ".", ".." and anything with
    // a '/'.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

} // namespace

std::string executablePath()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    std::string_view path(buffer, static_cast<std::size_t>(length));
    // A binary replaced while running reads as "name (deleted)".
    constexpr std::string_view deleted = " (deleted)";
    if (path.ends_with(deleted))
        path.remove_suffix(deleted.size());
    return std::string(path);
}

std::string executableFileName()
{
    const std::string path = executablePath();
    // With no '/', rfind gives npos and npos + 1 wraps to 0, keeping the whole string; an empty
    // path gives an empty name, which validName refuses.
    return path.substr(path.rfind('/') + 1);
}

LockFolders LockFolders::forCurrentUser()
{
    const std::string uid = std::to_string(::geteuid());
    return choose(std::getenv("XDG_RUNTIME_DIR"), "/run/user/" + uid, "/tmp/kel-pictavo-" + uid);
}

LockFolders LockFolders::choose(const char* runtimeVariable, std::string userRuntime, std::string fallback)
{
    // An empty variable counts as unset.
    if (runtimeVariable != nullptr && *runtimeVariable != '\0')
        return {runtimeVariable, std::move(fallback)};
    return {std::move(userRuntime), std::move(fallback)};
}

InstanceLock::InstanceLock() : InstanceLock(executableFileName()) {}

InstanceLock::InstanceLock(std::string name, LockFolders folders) : name_(std::move(name)), folders_(std::move(folders))
{}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor drops the flock
}

InstanceLock::Outcome InstanceLock::acquire()
{
    // A call while the lock is held changes nothing.
    if (fd_ >= 0)
        return Outcome::Acquired;
    const auto unavailable = [this](std::string why) {
        problem_ = std::move(why);
        folder_.clear();
        return Outcome::Unavailable;
    };
    problem_.clear();
    if (!validName(name_))
        return unavailable("the program's name '" + name_ + "' cannot name a lock file");
    std::string folderProblem;
    const FileDescriptor folder = lockFolder(folders_, folderProblem);
    if (!folder.isOpen())
        return unavailable(folderProblem);

    folder_ = folderPath(folder.get());
    const std::string fileName = name_ + ".lock";
    const std::string lockPath = folder_ + "/" + fileName;
    // O_CLOEXEC: a program started from here (a file manager, say) must not keep the lock alive.
    FileDescriptor file(::openat(folder.get(), fileName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    // With O_NOFOLLOW a link in place of the lock file fails to open and is reported here with
    // errno's text.
    if (!file.isOpen())
        return unavailable(lockPath + " cannot be opened (" + std::strerror(errno) + ")");
    struct stat info {};
    // Checked on the open descriptor, so the file checked is the one that gets locked.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return unavailable(lockPath + " is not a file of this user's");

    int result;
    // Retried when a signal interrupts it; LOCK_NB keeps it from waiting for the other copy to
    // end.
    do {
        result = ::flock(file.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Another process holds the lock; folder_ stays set so the caller can reach that copy's
        // socket.
        if (errno == EWOULDBLOCK)
            return Outcome::HeldByAnother;
        return unavailable(lockPath + " cannot be locked (" + std::strerror(errno) + ")");
    }

    path_ = lockPath;
    // Taken out of FileDescriptor so it stays open after this returns; the destructor closes it,
    // which drops the lock.
    fd_ = file.release();
    return Outcome::Acquired;
}

} // namespace kel::session
