#pragma once
// An open file descriptor with one owner, closed when the owner goes.

#include <unistd.h>
#include <utility>

namespace kel {

class FileDescriptor {
public:
    FileDescriptor() noexcept = default;
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() { (void)close(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            (void)close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const noexcept { return fd_; }
    bool isOpen() const noexcept { return fd_ >= 0; }
    // Hands the descriptor to a new owner, who closes it.
    int release() noexcept { return std::exchange(fd_, -1); }

    // Closes now; the result of ::close (0, or -1 with errno), where a file system may report a
    // deferred write error. The descriptor is given up either way.
    int close() noexcept
    {
        if (fd_ < 0)
            return 0;
        return ::close(std::exchange(fd_, -1));
    }

private:
    int fd_ = -1;
};

} // namespace kel
