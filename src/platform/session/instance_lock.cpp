#include "instance_lock.h"

#include "io/file_descriptor.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kel::session {

namespace {

// Opens the folder (never through a link when `noFollow`) if it is ours and a real folder that
// nobody else may write into (`strict`: no access at all for others); -1 otherwise.
int openPrivateFolder(const std::string& path, bool noFollow, bool strict)
{
    if (path.empty() || path.front() != '/')
        return -1;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0)));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0)
        return -1;
    const mode_t forbidden = strict ? (S_IRWXG | S_IRWXO) : (S_IWGRP | S_IWOTH);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & forbidden) != 0)
        return -1;
    return fd.release();
}

int lockFolder(const LockFolders& folders)
{
    if (const int fd = openPrivateFolder(folders.runtime, false, false); fd >= 0)
        return fd;
    if (folders.fallback.empty())
        return -1;
    // mkdir fails harmlessly when the folder is there; whoever made it, it is checked on opening.
    ::mkdir(folders.fallback.c_str(), 0700);
    return openPrivateFolder(folders.fallback, true, true);
}

std::string folderPath(int fd)
{
    char buffer[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string();
}

bool validName(std::string_view name)
{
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
    return path.substr(path.rfind('/') + 1);
}

LockFolders LockFolders::forCurrentUser()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return {runtime != nullptr ? runtime : "", "/tmp/kel-pictavo-" + std::to_string(::geteuid())};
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
    if (fd_ >= 0)
        return Outcome::Acquired;
    if (!validName(name_))
        return Outcome::Unavailable;
    FileDescriptor folder(lockFolder(folders_));
    if (folder.get() < 0)
        return Outcome::Unavailable;

    const std::string fileName = name_ + ".lock";
    // O_CLOEXEC: a program started from here (a file manager, say) must not keep the lock alive.
    FileDescriptor file(::openat(folder.get(), fileName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0)
        return Outcome::Unavailable;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return Outcome::Unavailable;

    folder_ = folderPath(folder.get());
    int result;
    do {
        result = ::flock(file.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return errno == EWOULDBLOCK ? Outcome::HeldByAnother : Outcome::Unavailable;

    path_ = folder_ + "/" + fileName;
    fd_ = file.release();
    return Outcome::Acquired;
}

} // namespace kel::session
