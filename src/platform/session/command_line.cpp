/*
 * Turns the argument list into a single CommandKind, writes the help text, maps kinds to requests
 * for the running copy, and answers help, version and bad command lines on the spot.
 * parseCommandLine reads the arguments left to right. It skips Qt's own options together with
 * their values, and accepts both "--capture WORD" and "--capture=WORD" as well as a fixed table of
 * plain options. It allows one request in all, and the first problem ends parsing with Invalid and
 * a message. requestOf relies on the capture kinds filling the leading CommandKind values in
 * order.
 */
#include "command_line.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <utility>

namespace kel::session {

namespace {

// -h and --help both map to Help, and each counts as a request of its own, so "-h --help" is
// rejected as two requests.
constexpr std::array<std::pair<std::string_view, CommandKind>, 7> PlainOptions{{
    {"--settings", CommandKind::Settings},
    {"--viewer", CommandKind::Viewer},
    {"--open-folder", CommandKind::OpenFolder},
    {"--quit", CommandKind::Quit},
    {"--help", CommandKind::Help},
    {"-h", CommandKind::Help},
    {"--version", CommandKind::Version},
}};

// The message is what answerWithoutStarting prints before the usage text.
CommandLine invalid(std::string message) { return {CommandKind::Invalid, std::move(message)}; }

} // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments)
{
    CommandLine result;
    bool chosen = false;
    // choose fails on the second request of any kind, so both "--quit --settings" and "--help
    // --help" are rejected.
    const auto choose = [&](CommandKind kind) {
        if (chosen)
            return false;
        chosen = true;
        result.kind = kind;
        return true;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Qt's own; -session ID is how a session manager restarts a program it saved.
        if (argument == "-platform" || argument == "-display" || argument == "-session") {
            // An option like -display at the very end gives "-display needs a value". Otherwise
            // the next argument is skipped unread, even when it starts with "--".
            if (++i == arguments.size())
                return invalid(std::string(argument) + " needs a value");
            continue;
        }
        std::string_view target;
        bool isCapture = false;
        if (argument == "--capture") {
            // The next argument is taken as the capture word whatever it looks like; "--capture"
            // as the last argument is invalid.
            if (++i == arguments.size())
                return invalid("--capture needs " + std::string(captureWordsText()));
            target = arguments[i];
            isCapture = true;
        } else if (argument.starts_with("--capture=")) {
            // 10 is the length of "--capture=", so "--capture=window" gives "window" and
            // "--capture=" gives an empty word.
            target = argument.substr(10);
            isCapture = true;
        }
        if (isCapture) {
            const auto kind = captureKindOfWord(target);
            if (!kind)
                return invalid("--capture takes " + std::string(captureWordsText()) + ", not '" + std::string(target) +
                               "'");
            // The cast depends on the static_assert in the header, which makes the capture kinds
            // the first CommandKind values in CaptureKinds order.
            if (!choose(static_cast<CommandKind>(*kind)))
                return invalid("only one request at a time");
            continue;
        }
        bool known = false;
        for (const auto& [name, kind] : PlainOptions) {
            if (argument != name)
                continue;
            known = true;
            if (!choose(kind))
                return invalid("only one request at a time");
        }
        // Anything that is not in the table, including bare words such as file names, ends parsing
        // with the unknown-option message.
        if (!known)
            return invalid("unknown option '" + std::string(argument) + "'");
    }
    // With no arguments the default kind, Run, is returned.
    return result;
}

std::string usageText(std::string_view programName)
{
    const std::string name(programName);
    std::string captures;
    for (const CaptureKindInfo& info : CaptureKinds) {
        std::string option = "  --capture " + std::string(info.word);
        // The option column is padded to 22 characters, with at least one space after it. "
        // --capture region" (18) becomes 22, the same width as the fixed rows such as "
        // --settings" plus ten spaces.
        option.resize(std::max<std::size_t>(option.size() + 1, 22), ' ');
        captures +=
            option + "capture " + std::string(info.what) + ", as the " + std::string(info.word) + " hot key does\n";
    }
    return "Usage: " + name +
           " [OPTION]\n"
           "A resident screen-capture tool. Without an option it starts and waits in the tray;\n"
           "a second start does nothing. With an option it hands one request to the running copy.\n"
           "\n" +
           captures +
           "                      (with no copy running, the capture is made by this command)\n"
           "  --settings          open the settings window\n"
           "  --viewer            open the image viewer of the save folder\n"
           "  --open-folder       open the save folder in the file manager\n"
           "  --quit              end the running copy\n"
           "  -h, --help          show this text\n"
           "  --version           show the version\n"
           "\n"
           "Exit status: 0 when the request produced its output, 1 when it failed (the message is\n"
           "on stderr), 2 for a command line not understood, 3 when the running copy was busy\n"
           "with another capture and dropped the request, 4 when the running copy could not be\n"
           "reached.\n"
           "\n"
           "Bind '" +
           name +
           " --capture desktop' to a key in the desktop's keyboard settings when\n"
           "the desktop holds PrintScreen itself.\n";
}

std::optional<Request> requestOf(CommandKind kind) noexcept
{
    // Capture kinds convert through captureRequest here. Their case labels below are never
    // reached, but they keep the switch covering every enumerator.
    if (static_cast<std::size_t>(kind) < CaptureKinds.size())
        return captureRequest(static_cast<CaptureKind>(kind));
    switch (kind) {
    case CommandKind::CaptureDesktop:
    case CommandKind::CaptureWindow:
    case CommandKind::CaptureRegion: break;
    case CommandKind::Settings: return Request::Settings;
    case CommandKind::Viewer: return Request::Viewer;
    case CommandKind::OpenFolder: return Request::OpenFolder;
    case CommandKind::Quit: return Request::Quit;
    case CommandKind::Run:
    case CommandKind::Help:
    case CommandKind::Version:
    // A plain start, help, version and an invalid command line make no request of the running
    // copy.
    case CommandKind::Invalid: break;
    }
    return std::nullopt;
}

std::optional<int> answerWithoutStarting(const CommandLine& command)
{
    switch (command.kind) {
    case CommandKind::Invalid:
        // The message, a blank line and the full usage text all go to stderr, and the exit status
        // is ExitUsage (2).
        std::cerr << "kelpictavo: " << command.error << "\n\n" << usageText("kelpictavo");
        return ExitUsage;
    case CommandKind::Help: std::cout << usageText("kelpictavo"); return ExitDone;
    // KEL_VERSION must be a string literal, because it is joined to the surrounding literals at
    // compile time.
    case CommandKind::Version: std::cout << "kelpictavo " KEL_VERSION "\n"; return ExitDone;
    default: return std::nullopt;
    }
}

} // namespace kel::session
