#include "shm_segment.h"

#include "xcb_reply.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cstdint>

namespace kel::x11 {

bool shmAvailable(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    if (extension == nullptr || !extension->present)
        return false;
    XcbReply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr));
    return version != nullptr;
}

std::unique_ptr<ShmSegment> ShmSegment::create(xcb_connection_t* connection, std::size_t size)
{
    if (size == 0)
        return nullptr;
    const int shmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (shmId < 0)
        return nullptr;
    void* address = shmat(shmId, nullptr, 0);
    if (reinterpret_cast<std::intptr_t>(address) == -1) { // shmat's failure value, (void*)-1
        shmctl(shmId, IPC_RMID, nullptr);
        return nullptr;
    }
    const xcb_shm_seg_t id = xcb_generate_id(connection);
    XcbReply<xcb_generic_error_t> error(
        xcb_request_check(connection, xcb_shm_attach_checked(connection, id, static_cast<std::uint32_t>(shmId), 0)));
    // Marked for removal now that both sides hold it: the kernel frees it when both let go,
    // also when this process dies without cleaning up.
    shmctl(shmId, IPC_RMID, nullptr);
    if (error) {
        shmdt(address);
        return nullptr;
    }
    auto* data = static_cast<std::uint8_t*>(address);
    return std::unique_ptr<ShmSegment>(new ShmSegment(connection, id, data, size));
}

void ShmSegment::mapPages() const noexcept
{
    // Maps the pages without writing them, so a capture that reads the segment meanwhile is safe.
    if (::madvise(data_, size_, MADV_POPULATE_WRITE) == 0)
        return;
    const long page = ::sysconf(_SC_PAGESIZE);
    for (std::size_t offset = 0; page > 0 && offset < size_; offset += static_cast<std::size_t>(page))
        (void)*static_cast<const volatile std::uint8_t*>(data_ + offset);
}

ShmSegment::~ShmSegment()
{
    if (!xcb_connection_has_error(connection_)) {
        xcb_shm_detach(connection_, id_);
        xcb_flush(connection_);
    }
    shmdt(data_);
}

} // namespace kel::x11
