#include "io/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kel {

namespace {

[[noreturn]] void throwErrno(int error, const std::string& what, const std::filesystem::path& path)
{
    throw std::system_error(error, std::generic_category(), what + " " + path.string());
}

std::string randomSuffix()
{
    static thread_local std::minstd_rand generator{std::random_device{}()};
    static constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix(8, '0');
    for (char& c : suffix)
        c = Digits[generator() % (sizeof Digits - 1)];
    return suffix;
}

// Opens a new hidden file beside the destination. Created with O_EXCL under a random name so
// that it can never be someone else's file; mode 0666 lets the umask decide as for any new file.
FileDescriptor createTemporary(const std::filesystem::path& destination, std::filesystem::path& temporary)
{
    const std::filesystem::path folder = destination.parent_path();
    const std::string base = "." + destination.filename().string() + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder / (base + randomSuffix() + ".tmp");
        FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.isOpen()) {
            // Held while it is written, so that a later start tells a temporary left by a killed
            // writer from one being written (see stale_temporaries.h). Never contended here.
            (void)::flock(file.get(), LOCK_EX | LOCK_NB);
            return file;
        }
        if (errno != EEXIST)
            throwErrno(errno, "cannot create", destination);
    }
    throwErrno(EEXIST, "cannot create", destination);
}

// Renames without replacing: true when `to` was claimed, false when the name is taken.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        throwErrno(errno, "cannot write", to);
    // The file system cannot rename that way: a hard link claims the name just as atomically.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        throwErrno(errno, "cannot write", to);
    }
    ::unlink(from.c_str());
    return true;
}

// Makes a rename into `folder` durable. Best effort: the file is in place by then either way.
void syncFolder(const std::filesystem::path& folder) noexcept
{
    const FileDescriptor handle(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.isOpen())
        (void)::fsync(handle.get());
}

// The file that the new one replaces lends it its permissions and, where the system allows,
// its owner and group: a private file stays private, a shared one stays shared.
void takeOverAttributes(int fd, const std::filesystem::path& destination)
{
    struct stat old {};
    if (::stat(destination.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        throwErrno(errno, "cannot write", destination);
    bool sameOwner = now.st_uid == old.st_uid && now.st_gid == old.st_gid;
    if (!sameOwner) {
        // Only a privileged process may give a file away; anyone may pass it to one of their groups.
        sameOwner = ::fchown(fd, old.st_uid, old.st_gid) == 0;
        if (!sameOwner && now.st_gid != old.st_gid)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    // Set-user and set-group bits only travel with the owner they belong to.
    const mode_t mode = old.st_mode & (sameOwner ? 07777 : 01777);
    if (::fchmod(fd, mode) != 0)
        throwErrno(errno, "cannot write", destination);
}

} // namespace

AtomicFile::AtomicFile(std::filesystem::path destination)
    : destination_(std::move(destination)),
      file_(createTemporary(destination_, temporary_))
{}

AtomicFile::~AtomicFile()
{
    (void)file_.close();
    if (!committed_)
        ::unlink(temporary_.c_str());
}

void AtomicFile::write(std::span<const std::uint8_t> bytes)
{
    const std::span<const std::uint8_t> one[] = {bytes};
    write(one);
}

void AtomicFile::write(std::span<const std::span<const std::uint8_t>> pieces)
{
    if (!file_.isOpen())
        throwErrno(EBADF, "cannot write", destination_);
    std::vector<iovec> vectors;
    vectors.reserve(std::min<std::size_t>(pieces.size(), IOV_MAX));
    std::size_t next = 0;
    while (next < pieces.size()) {
        vectors.clear();
        for (; next < pieces.size() && vectors.size() < IOV_MAX; ++next) {
            if (!pieces[next].empty())
                vectors.push_back({const_cast<std::uint8_t*>(pieces[next].data()), pieces[next].size()});
        }
        // Short writes are continued where they stopped.
        std::size_t first = 0;
        while (first < vectors.size()) {
            const int count = static_cast<int>(std::min<std::size_t>(vectors.size() - first, IOV_MAX));
            const ssize_t written = ::writev(file_.get(), vectors.data() + first, count);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                throwErrno(errno, "cannot write", destination_);
            }
            auto left = static_cast<std::size_t>(written);
            while (first < vectors.size() && left >= vectors[first].iov_len)
                left -= vectors[first++].iov_len;
            if (left > 0) {
                vectors[first].iov_base = static_cast<std::uint8_t*>(vectors[first].iov_base) + left;
                vectors[first].iov_len -= left;
            }
        }
    }
}

// The data reaches the disk before the rename publishes it: otherwise a crash soon after could
// leave the name on an empty or partial file. fsync and close are also where a full or network
// file system reports a write error it deferred.
void AtomicFile::syncAndClose()
{
    if (committed_)
        throwErrno(EALREADY, "cannot write", destination_);
    if (synced_)
        return; // an earlier commit got this far and then failed to rename
    if (!file_.isOpen())
        throwErrno(EBADF, "cannot write", destination_); // an earlier sync failed: the data may be lost
    while (::fsync(file_.get()) != 0) {
        if (errno == EINTR)
            continue;
        // A file system that cannot sync at all is no reason to lose the file.
        if (errno == EINVAL || errno == ENOTSUP || errno == ENOSYS)
            break;
        const int error = errno;
        (void)file_.close();
        throwErrno(error, "cannot write", destination_);
    }
    if (file_.close() != 0 && errno != EINTR)
        throwErrno(errno, "cannot write", destination_);
    synced_ = true;
}

void AtomicFile::commit()
{
    if (file_.isOpen() && !committed_)
        takeOverAttributes(file_.get(), destination_);
    syncAndClose();
    if (std::rename(temporary_.c_str(), destination_.c_str()) != 0)
        throwErrno(errno, "cannot write", destination_);
    committed_ = true;
    syncFolder(destination_.parent_path());
}

std::filesystem::path AtomicFile::commitUnderFreeName()
{
    syncAndClose();
    for (int n = 1; n < 100000; ++n) {
        std::filesystem::path candidate = numberedName(destination_, n);
        if (renameNoReplace(temporary_, candidate)) {
            committed_ = true;
            syncFolder(candidate.parent_path());
            return candidate;
        }
    }
    throwErrno(EEXIST, "cannot write", destination_);
}

std::filesystem::path numberedName(const std::filesystem::path& path, int n)
{
    if (n <= 1)
        return path;
    std::filesystem::path numbered = path;
    numbered.replace_filename(path.stem().string() + "-" + std::to_string(n) + path.extension().string());
    return numbered;
}

std::filesystem::path firstFreeName(const std::filesystem::path& path)
{
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = numberedName(path, n);
        struct stat info {};
        if (::lstat(candidate.c_str(), &info) != 0 && errno == ENOENT)
            return candidate;
        if (n >= 100000)
            return candidate;
    }
}

std::filesystem::path followLinks(const std::filesystem::path& path)
{
    std::filesystem::path name = path;
    for (int link = 0; link <= 40; ++link) {
        struct stat info {};
        if (::lstat(name.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return name; // a link that points nowhere yet: the file is made where it points
            throwErrno(errno, "cannot write", path);
        }
        if (!S_ISLNK(info.st_mode))
            return name;
        const std::filesystem::path target = std::filesystem::read_symlink(name);
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    throwErrno(ELOOP, "cannot write", path);
}

void writeFileAtomically(const std::filesystem::path& destination, std::span<const std::uint8_t> bytes)
{
    AtomicFile file(followLinks(destination));
    file.write(bytes);
    file.commit();
}

void ensureFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::system_error(error, "cannot create folder " + folder.string());
}

} // namespace kel
