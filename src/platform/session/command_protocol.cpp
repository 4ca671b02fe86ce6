/*
 * Turns requests, the running copy's "accepted" line and replies into newline-ended text lines and
 * back, matching each against a small table of fixed words. Capture requests are spelled as the
 * capture prefix followed by the capture kind's own word, so they need no entry in RequestWords.
 * The encoders append the newline and the decoders expect a line without it, so a reader strips
 * the newline between reading and decoding.
 */
#include "command_protocol.h"

#include "command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace kel::session {

namespace {

constexpr std::string_view CapturePrefix = "capture ";

constexpr std::array<std::pair<Request, std::string_view>, 4> RequestWords{{
    {Request::Settings, "settings"},
    {Request::Viewer, "viewer"},
    {Request::OpenFolder, "open-folder"},
    {Request::Quit, "quit"},
}};

constexpr std::string_view AcceptedWord = "accepted ";
// A day in seconds, 86400: the cap that encodeAccepted clamps to and decodeAccepted refuses to go
// beyond.
constexpr std::chrono::seconds::rep LongestLimit = std::chrono::seconds(std::chrono::hours(24)).count();

constexpr std::array<std::pair<ReplyKind, std::string_view>, 4> ReplyWords{{
    {ReplyKind::Done, "done"},
    {ReplyKind::Failed, "failed"},
    {ReplyKind::Busy, "busy"},
    {ReplyKind::Refused, "refused"},
}};

} // namespace

std::string encodeRequest(Request request)
{
    // Capture requests take their word from the capture kind; only the other requests are looked
    // up in RequestWords.
    if (const auto kind = captureKindOf(request))
        return std::string(CapturePrefix) + std::string(captureKindInfo(*kind).word) + '\n';
    for (const auto& [value, word] : RequestWords)
        if (value == request)
            return std::string(word) + '\n';
    // A request found in neither place gives an empty string.
    return {};
}

std::optional<Request> decodeRequest(std::string_view line)
{
    if (line.starts_with(CapturePrefix)) {
        const auto kind = captureKindOfWord(line.substr(CapturePrefix.size()));
        // "capture " followed by an unknown or empty word is refused here and never tried against
        // the other words.
        return kind ? std::optional(captureRequest(*kind)) : std::nullopt;
    }
    for (const auto& [value, word] : RequestWords)
        if (line == word)
            return value;
    return std::nullopt;
}

std::string encodeAccepted(std::chrono::seconds limit)
{
    return std::string(AcceptedWord) +
           std::to_string(std::clamp<std::chrono::seconds::rep>(limit.count(), 0, LongestLimit)) + '\n';
}

std::optional<std::chrono::seconds> decodeAccepted(std::string_view line)
{
    if (!line.starts_with(AcceptedWord))
        return std::nullopt;
    const std::string_view digits = line.substr(AcceptedWord.size());
    std::chrono::seconds::rep value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Takes only a whole decimal with nothing after it, within 0..86400: "accepted 5s" and
    // "accepted -1" both give nullopt.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || value < 0 ||
        value > LongestLimit)
        return std::nullopt;
    return std::chrono::seconds(value);
}

std::string encodeReply(const Reply& reply)
{
    std::string line;
    for (const auto& [value, word] : ReplyWords)
        if (value == reply.kind)
            line = word;
    if (!reply.message.empty()) {
        line += ' ';
        // Cut so that word, space, message and newline fit in MaxReplyBytes: after "failed " (7
        // bytes) the message keeps at most 4096 - 7 - 1 = 4088 bytes.
        line += reply.message.substr(0, MaxReplyBytes - line.size() - 1);
        std::ranges::replace_if(
            line, [](char c) { return c == '\n' || c == '\r'; }, ' ');
    }
    line += '\n';
    return line;
}

std::optional<Reply> decodeReply(std::string_view line)
{
    const auto space = line.find(' ');
    // With no space the whole line is the word; "done" and "done " both decode with an empty
    // message.
    const std::string_view word = line.substr(0, space);
    for (const auto& [value, name] : ReplyWords)
        if (word == name)
            return Reply{value, space == std::string_view::npos ? std::string() : std::string(line.substr(space + 1))};
    return std::nullopt;
}

int exitStatus(ReplyKind kind) noexcept
{
    switch (kind) {
    case ReplyKind::Done: return ExitDone;
    case ReplyKind::Failed: return ExitFailed;
    case ReplyKind::Busy: return ExitBusy;
    case ReplyKind::Refused: break;
    }
    // Refused, like any value outside the switch, falls through to ExitUnreachable.
    return ExitUnreachable;
}

} // namespace kel::session
