// The command socket's lines, as the resident reads a request and the command line a reply.
// Whatever arrives, decoding ends with an answer, and whatever decodes encodes back to itself.
#include "session/command_protocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kel::session;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (const auto request = decodeRequest(line)) {
        const std::string again = encodeRequest(*request);
        if (again.size() > MaxRequestBytes ||
            decodeRequest(std::string_view(again).substr(0, again.size() - 1)) != request)
            std::abort();
    }
    if (const auto reply = decodeReply(line)) {
        const std::string again = encodeReply(*reply);
        if (again.size() > MaxReplyBytes || again.back() != '\n')
            std::abort();
        const auto back = decodeReply(std::string_view(again).substr(0, again.size() - 1));
        if (!back || back->kind != reply->kind)
            std::abort();
        (void)exitStatus(reply->kind);
    }
    // A reply made of any message stays one line within the bound.
    const std::string made = encodeReply({ReplyKind::Failed, std::string(line)});
    if (made.size() > MaxReplyBytes || made.find('\n') != made.size() - 1)
        std::abort();
    return 0;
}
