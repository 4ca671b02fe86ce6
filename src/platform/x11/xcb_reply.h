#pragma once
// Ownership of the malloc'ed replies and lists that libxcb hands out.

#include <cstdlib>
#include <memory>

namespace kel::x11 {

struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};

template <class T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

} // namespace kel::x11
