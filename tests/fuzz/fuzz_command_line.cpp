// The command line: the input's NUL bytes separate the arguments. Whatever they are, parsing
// ends with one answer, and an understood request names a request of the protocol.
#include "session/command_line.h"

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> arguments;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const kel::session::CommandLine command = kel::session::parseCommandLine(arguments);
    if ((command.kind == kel::session::CommandKind::Invalid) == command.error.empty())
        std::abort(); // a refusal says why, and only a refusal does
    (void)kel::session::requestOf(command.kind);
    return 0;
}
