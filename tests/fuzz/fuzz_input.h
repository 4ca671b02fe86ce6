#pragma once
// Takes a fuzz input apart: a few leading bytes choose, the rest is the data.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kel::fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : FData(reinterpret_cast<const char*>(data), size) {}

    // The next byte, 0 when none is left.
    std::uint8_t byte()
    {
        if (FData.empty())
            return 0;
        const auto b = static_cast<std::uint8_t>(FData.front());
        FData.remove_prefix(1);
        return b;
    }
    // The next `count` bytes, or as many as are left.
    std::string_view take(std::size_t count)
    {
        const std::string_view taken = FData.substr(0, count);
        FData.remove_prefix(taken.size());
        return taken;
    }
    std::string_view rest() const { return FData; }

private:
    std::string_view FData;
};

} // namespace kel::fuzz
