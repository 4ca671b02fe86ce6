/*
 * Reads a whole file into a string through POSIX calls, telling a missing file apart from one that
 * cannot be read. A small owner closes the descriptor on every path out of the function.
 */
#include "io/read_file.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace kel {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

} // namespace

std::optional<std::string> readFileIfExists(const std::filesystem::path& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        // End of file: an empty file gives an empty string, not nullopt.
        if (got == 0)
            return text;
        if (got < 0) {
            // A read interrupted by a signal is retried, not reported.
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace kel
