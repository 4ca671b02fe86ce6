#include "io/read_file.h"

#include "io/file_descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kel {

namespace {

[[noreturn]] void throwCannotRead(int error, const std::filesystem::path& path)
{
    throw std::system_error(error, std::generic_category(), "cannot read " + path.string());
}

// Only a regular file is read: a pipe would block, a device may never end.
void requireRegularFile(const struct stat& info, const std::filesystem::path& path)
{
    if (S_ISDIR(info.st_mode))
        throwCannotRead(EISDIR, path);
    if (!S_ISREG(info.st_mode))
        throwCannotRead(EINVAL, path);
}

} // namespace

std::optional<std::string> readFileIfExists(const std::filesystem::path& path, std::size_t maxBytes)
{
    // Looked at before opening, so that no device or pipe is ever opened.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throwCannotRead(errno, path);
    }
    requireRegularFile(info, path);

    // Non-blocking in case the name was swapped for a pipe since; checked again on the descriptor.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throwCannotRead(errno, path);
    }
    if (::fstat(file.get(), &info) != 0)
        throwCannotRead(errno, path);
    requireRegularFile(info, path);
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        throwCannotRead(EFBIG, path);

    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        // One byte past the limit is enough to see that the file grew beyond it.
        const std::size_t room = maxBytes - text.size();
        const ssize_t got = ::read(file.get(), buffer, room < sizeof buffer ? room + 1 : sizeof buffer);
        if (got == 0)
            return text;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwCannotRead(errno, path);
        }
        if (static_cast<std::size_t>(got) > maxBytes - text.size())
            throwCannotRead(EFBIG, path);
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace kel
