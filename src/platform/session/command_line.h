#pragma once
// The program's command line: a plain start, or one request for the running copy (or, when no
// copy runs, for this one).

#include "command_protocol.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kel::session {

// The captures come first, one for each capture kind in its order.
enum class CommandKind {
    CaptureDesktop, // --capture desktop
    CaptureWindow,  // --capture window
    CaptureRegion,  // --capture region
    Run,            // no option: start the resident program
    Help,           // --help, -h
    Version,        // --version
    Settings,       // --settings
    Viewer,         // --viewer
    OpenFolder,     // --open-folder
    Quit,           // --quit
    Invalid,        // anything else; `error` says what
};

static_assert(static_cast<std::size_t>(CommandKind::Run) == CaptureKinds.size());

struct CommandLine {
    CommandKind kind = CommandKind::Run;
    std::string error;
};

// `arguments` without the program's own name. Qt's -platform NAME, -display NAME and
// -session ID pass through.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);

// What --help prints.
std::string usageText(std::string_view programName);

// The request that the command line makes of the running copy; nullopt for a plain start.
std::optional<Request> requestOf(CommandKind kind) noexcept;

// --help, --version and a command line not understood are answered here, without starting
// anything: prints the answer and gives the exit status; nullopt for everything else.
std::optional<int> answerWithoutStarting(const CommandLine& command);

// Exit statuses of a request, so that scripts and desktop bindings can tell them apart.
inline constexpr int ExitDone = 0;        // the request produced its output
inline constexpr int ExitFailed = 1;      // it failed; the failure's message is on stderr
inline constexpr int ExitUsage = 2;       // the command line was not understood
inline constexpr int ExitBusy = 3;        // the running copy was busy and dropped it
inline constexpr int ExitUnreachable = 4; // a copy runs but could not be reached, or refused it

} // namespace kel::session
