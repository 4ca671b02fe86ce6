#pragma once
// What a second start says to the running copy over the command socket: one request line, one
// reply line. Both sides bound what they read; anything else is refused.

#include "capture/capture_kind.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kel::session {

// The capture requests come first, one for each capture kind in its order.
enum class Request { CaptureDesktop, CaptureWindow, CaptureRegion, Settings, Viewer, OpenFolder, Quit };
static_assert(static_cast<std::size_t>(Request::Settings) == CaptureKinds.size());

constexpr Request captureRequest(CaptureKind kind) noexcept { return static_cast<Request>(kind); }
// The kind a capture request takes; nullopt for the other requests.
constexpr std::optional<CaptureKind> captureKindOf(Request request) noexcept
{
    if (static_cast<std::size_t>(request) < CaptureKinds.size())
        return static_cast<CaptureKind>(request);
    return std::nullopt;
}

enum class ReplyKind {
    Done,    // the request produced its output
    Failed,  // it failed; the message says why
    Busy,    // a capture was running: dropped, as a hot key is
    Refused, // not understood or not allowed
};

struct Reply {
    ReplyKind kind = ReplyKind::Done;
    std::string message;
    friend bool operator==(const Reply&, const Reply&) = default;
};

inline constexpr std::size_t MaxRequestBytes = 64; // the longest request line, newline included
inline constexpr std::size_t MaxReplyBytes = 4096; // the longest reply line, newline included

// "capture desktop\n" (the kind's word) and so on.
std::string encodeRequest(Request request);
// A request line without its newline; nullopt for anything unknown.
std::optional<Request> decodeRequest(std::string_view line);

// The running copy's first line for a request it takes on: "accepted SECONDS", the longest the
// request may take from then on. A request answered at once may go without it.
std::string encodeAccepted(std::chrono::seconds limit);
// The limit of an "accepted" line without its newline; nullopt for any other line.
std::optional<std::chrono::seconds> decodeAccepted(std::string_view line);

// One line, the message cut to fit and its line breaks made spaces.
std::string encodeReply(const Reply& reply);
// A reply line without its newline; nullopt for anything unknown.
std::optional<Reply> decodeReply(std::string_view line);

// The exit status that the command returns for the reply.
int exitStatus(ReplyKind kind) noexcept;

} // namespace kel::session
