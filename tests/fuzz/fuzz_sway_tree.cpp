// sway's answer to GET_TREE: any bytes give a focus or none, and the focused window's place in a
// picture of the layout is computed without overflow.
#include "wayland/sway_ipc.h"
#include "wayland/window_layout.h"

#include "fuzz_input.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kel::fuzz::Input input(data, size);
    const int width = input.byte() * 64;
    const int height = input.byte() * 64;
    const auto tree = input.rest();
    const auto focus =
        kel::wayland::focusedWindowIn(QByteArray::fromRawData(tree.data(), static_cast<qsizetype>(tree.size())));
    if (focus)
        (void)kel::wayland::windowInPicture(*focus, width, height);
    return 0;
}
