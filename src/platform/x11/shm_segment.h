#pragma once
// A System V shared-memory segment that the X server has attached, for image transfers
// without copying through the socket.

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kel::x11 {

class ShmSegment {
public:
    // Null when the server has no MIT-SHM or cannot attach the segment (a remote display).
    static std::unique_ptr<ShmSegment> create(xcb_connection_t* connection, std::size_t size);
    ~ShmSegment();
    ShmSegment(const ShmSegment&) = delete;
    ShmSegment& operator=(const ShmSegment&) = delete;

    xcb_shm_seg_t id() const noexcept { return id_; }
    const std::uint8_t* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    // Maps every page of the segment into this process now rather than at the first read.
    void mapPages() const noexcept;

private:
    ShmSegment(xcb_connection_t* connection, xcb_shm_seg_t id, std::uint8_t* data, std::size_t size) noexcept
        : connection_(connection),
          id_(id),
          data_(data),
          size_(size)
    {}

    xcb_connection_t* connection_;
    xcb_shm_seg_t id_;
    std::uint8_t* data_;
    std::size_t size_;
};

// True when the server offers MIT-SHM to this client.
bool shmAvailable(xcb_connection_t* connection);

} // namespace kel::x11
