/*
 * Sweeps a folder for the hidden temporaries that match isTemporaryOf and are old, unlocked
 * regular files of this user. removeStaleTemporaries opens the folder once and keeps that
 * descriptor for the *at calls, while a duplicate of it feeds the directory listing. Each listed
 * name is first tested by its form alone, then handed to removeIfStale, which opens it, checks
 * type, owner and age, tries a non-blocking lock and confirms the name still leads to the same
 * file before unlinking it. A failure at any step leaves the entry in place and is not counted.
 */
#include "io/stale_temporaries.h"

#include "io/file_descriptor.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kel {

namespace {

constexpr std::string_view Suffix = ".tmp";
constexpr std::size_t RandomLength = 8;

// Exactly eight characters, each a digit or a lower-case letter; an upper-case letter rejects the
// part.
bool isRandomPart(std::string_view part)
{
    return part.size() == RandomLength && std::all_of(part.begin(), part.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
           });
}

// Removes `name` in the folder open as `folder` when it is one of the stale temporaries.
bool removeIfStale(int folder, const char* name, std::time_t writtenBefore)
{
    // O_NOFOLLOW makes a symbolic link fail to open, so a link is never followed out of the
    // folder; O_NONBLOCK keeps the open of a pipe from waiting for a writer.
    const FileDescriptor file(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file.isOpen())
        return false;
    struct stat info {};
    // A file written after writtenBefore is still too young; an mtime equal to writtenBefore is
    // old enough.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid() ||
        info.st_mtime > writtenBefore)
        return false;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return false; // its writer is still at work
    // The name must still lead to the file examined.
    struct stat now {};
    // Between the open and the unlink the name could have been replaced, so device and inode must
    // match the file that was checked and locked.
    if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != info.st_dev ||
        now.st_ino != info.st_ino)
        return false;
    return ::unlinkat(folder, name, 0) == 0;
}

} // namespace

// The shortest accepted name is 15 characters, such as ".a.0123abcd.tmp": inner is "a.0123abcd"
// (10), dot is 10 - 8 - 1 = 1, and the name is "a". The name itself may contain dots:
// ".a.b.0123abcd.tmp" gives "a.b".
bool isTemporaryOf(std::string_view fileName, const std::function<bool(std::string_view name)>& isOwnName)
{
    // "." NAME "." XXXXXXXX ".tmp"
    if (fileName.size() < 1 + 1 + 1 + RandomLength + Suffix.size() || fileName.front() != '.' ||
        !fileName.ends_with(Suffix))
        return false;
    const std::string_view inner = fileName.substr(1, fileName.size() - 1 - Suffix.size());
    const std::size_t dot = inner.size() - RandomLength - 1;
    if (inner[dot] != '.' || !isRandomPart(inner.substr(dot + 1)))
        return false;
    const std::string_view name = inner.substr(0, dot);
    return !name.empty() && isOwnName(name);
}

int removeStaleTemporaries(const std::filesystem::path& folder,
                           const std::function<bool(std::string_view name)>& isOwnName, std::chrono::seconds minimumAge)
{
    const FileDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle.isOpen())
        return 0;
    // fdopendir takes over the descriptor it is given and closedir closes it, so the listing gets
    // its own copy and handle stays open for openat, fstatat and unlinkat.
    const int listing = ::dup(handle.get());
    if (listing < 0)
        return 0;
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::fdopendir(listing), &::closedir);
    if (!entries) {
        ::close(listing);
        return 0;
    }
    // With minimumAge 3600 s and a clock of T, writtenBefore is T - 3600; a file last written at T
    // - 3599 stays.
    const std::time_t writtenBefore = std::time(nullptr) - static_cast<std::time_t>(minimumAge.count());
    int removed = 0;
    // "." and ".." are listed too but are shorter than 15 characters, so isTemporaryOf rejects
    // them.
    while (const dirent* entry = ::readdir(entries.get())) {
        if (isTemporaryOf(entry->d_name, isOwnName) && removeIfStale(handle.get(), entry->d_name, writtenBefore))
            ++removed;
    }
    return removed;
}

} // namespace kel
