/*
 * Opens an absolute folder path as a descriptor, then checks on that open descriptor that it is a
 * folder owned by the effective user with none of the kind's forbidden permission bits set; each
 * refusal returns a default-constructed descriptor with a reason the user can read.
 */
#include "private_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kel::session {

namespace {

// The problem reads as path then reason, e.g. "/tmp/x is not a folder".
PrivateFolder refused(const std::string& path, const std::string& why) { return {FileDescriptor(), path + " " + why}; }

std::string octal(mode_t mode)
{
    char text[8];
    // Keeps only the permission, setuid, setgid and sticky bits as four octal digits: a folder
    // with st_mode 040755 prints as 0755.
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

} // namespace

PrivateFolder openPrivateFolder(const std::string& path, FolderKind kind)
{
    if (path.empty() || path.front() != '/')
        return refused("'" + path + "'", "is not an absolute path");
    FileDescriptor fd(
        ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (kind == FolderKind::Own ? O_NOFOLLOW : 0)));
    if (!fd.isOpen()) {
        // Saved before lstat, which may overwrite errno.
        const int error = errno;
        struct stat info {};
        // lstat serves only to tell the reason apart: a link refused by O_NOFOLLOW reads as "is a
        // symbolic link" rather than as an open error.
        if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
            return refused(path, "is a symbolic link");
        return refused(path, std::string("cannot be opened (") + std::strerror(error) + ")");
    }
    struct stat info {};
    // fstat on the descriptor examines the very folder that was opened, not whatever the path
    // names by now.
    if (::fstat(fd.get(), &info) != 0)
        return refused(path, std::string("cannot be examined (") + std::strerror(errno) + ")");
    if (!S_ISDIR(info.st_mode))
        return refused(path, "is not a folder");
    if (info.st_uid != ::geteuid())
        return refused(path, "belongs to another user (uid " + std::to_string(info.st_uid) + ")");
    // Own forbids every group and other bit, Session only their write bits: mode 0755 passes as
    // Session but is refused as Own with "mode 0755".
    const mode_t forbidden = kind == FolderKind::Own ? (S_IRWXG | S_IRWXO) : (S_IWGRP | S_IWOTH);
    if ((info.st_mode & forbidden) != 0)
        return refused(path, "is open to other users (mode " + octal(info.st_mode) + ")");
    // An empty problem string marks success.
    return {std::move(fd), {}};
}

} // namespace kel::session
