// The command line and the socket through which a later start reaches the running copy.

#include "session/command_line.h"
#include "session/command_protocol.h"
#include "session/command_server.h"
#include "session/command_socket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace kel::session;
using namespace std::chrono_literals;

namespace {

int argc = 1;
char name[] = "kel_session_unit_tests";
char* argv[] = {name, nullptr};

CommandLine parse(std::vector<std::string_view> arguments) { return parseCommandLine(arguments); }

TEST(CommandLine, OptionsAndTheirMistakes)
{
    struct Case {
        std::vector<std::string_view> arguments;
        CommandKind kind;
    };
    const std::vector<Case> cases{
        {{}, CommandKind::Run},
        {{"--capture", "desktop"}, CommandKind::CaptureDesktop},
        {{"--capture=window"}, CommandKind::CaptureWindow},
        {{"--settings"}, CommandKind::Settings},
        {{"--viewer"}, CommandKind::Viewer},
        {{"--open-folder"}, CommandKind::OpenFolder},
        {{"--quit"}, CommandKind::Quit},
        {{"--help"}, CommandKind::Help},
        {{"--version"}, CommandKind::Version},
        {{"-platform", "wayland", "--capture", "window"}, CommandKind::CaptureWindow}, // Qt's own pass through
        {{"--capture"}, CommandKind::Invalid},
        {{"--capture", "screen"}, CommandKind::Invalid},
        {{"--capture", "desktop", "--quit"}, CommandKind::Invalid},
        {{"--settings", "--settings"}, CommandKind::Invalid},
        {{"-platform"}, CommandKind::Invalid},
        {{"--bogus"}, CommandKind::Invalid},
        {{"desktop"}, CommandKind::Invalid},
    };
    for (const Case& c : cases) {
        const CommandLine result = parse(c.arguments);
        EXPECT_EQ(result.kind, c.kind) << (c.arguments.empty() ? "(none)" : c.arguments.front());
        EXPECT_EQ(result.error.empty(), c.kind != CommandKind::Invalid);
    }
    EXPECT_NE(usageText("kelpictavo").find("--capture desktop"), std::string::npos);
}

TEST(CommandProtocol, RequestsAndRepliesRoundTripAndNothingElseIsTaken)
{
    for (const Request request : {Request::CaptureDesktop, Request::CaptureWindow, Request::Settings, Request::Viewer,
                                  Request::OpenFolder, Request::Quit}) {
        std::string line = encodeRequest(request);
        ASSERT_TRUE(line.ends_with('\n'));
        EXPECT_LE(line.size(), MaxRequestBytes);
        line.pop_back();
        EXPECT_EQ(decodeRequest(line), request);
    }
    for (const std::string_view junk : {"", "capture", "capture  desktop", "CAPTURE DESKTOP", "quit ", "settings\r"})
        EXPECT_FALSE(decodeRequest(junk)) << junk;

    for (const Reply& reply : {Reply{ReplyKind::Done, ""}, Reply{ReplyKind::Failed, "disk full"},
                               Reply{ReplyKind::Busy, "another capture is running"}, Reply{ReplyKind::Refused, "x"}}) {
        std::string line = encodeReply(reply);
        line.pop_back();
        EXPECT_EQ(decodeReply(line), reply);
    }
    // A message never breaks the line or the bound.
    const std::string line = encodeReply({ReplyKind::Failed, "two\nlines" + std::string(10000, 'x')});
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(line.size(), MaxReplyBytes);
    EXPECT_FALSE(decodeReply("ok"));
    EXPECT_EQ(exitStatus(ReplyKind::Done), 0);
    EXPECT_EQ(exitStatus(ReplyKind::Failed), 1);
    EXPECT_EQ(exitStatus(ReplyKind::Busy), 3);
    EXPECT_EQ(exitStatus(ReplyKind::Refused), 4);
}

TEST(CommandSocket, ItsFolderIsPrivateOrNotUsed)
{
    QTemporaryDir home;
    const std::string lockFolder = home.path().toStdString();
    EXPECT_EQ(commandSocketPath(lockFolder, "kelpictavo", false), "") << "missing and not made";
    const std::string path = commandSocketPath(lockFolder, "kelpictavo", true);
    EXPECT_EQ(path, lockFolder + "/kelpictavo.d/command");
    struct stat info {};
    ASSERT_EQ(::stat((lockFolder + "/kelpictavo.d").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    ::chmod((lockFolder + "/kelpictavo.d").c_str(), 0755);
    EXPECT_EQ(commandSocketPath(lockFolder, "kelpictavo", true), "") << "others may look in";
    ::symlink("/tmp", (lockFolder + "/linked.d").c_str());
    EXPECT_EQ(commandSocketPath(lockFolder, "linked", true), "") << "a link is not followed";
    EXPECT_EQ(commandSocketPath(lockFolder + "/" + std::string(120, 'a'), "x", true), "") << "too long for a socket";
}

// Runs the event loop until `future` is ready or ten seconds have passed.
template <class T>
T answerOf(std::future<T>& future)
{
    const QDeadlineTimer deadline(10000);
    while (future.wait_for(0ms) != std::future_status::ready && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.get();
}

// Connects, writes `bytes`, and gives back what the server answers before it closes.
std::string rawExchange(const std::string& path, const std::string& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    std::string answer;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return answer;
}

class CommandServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.listen(path)); }

    QCoreApplication application{argc, argv};
    QTemporaryDir folder;
    std::string path = commandSocketPath(folder.path().toStdString(), "kel", true);
    std::vector<Request> handled;
    CommandServer server{[this](Request request) {
        handled.push_back(request);
        if (request == Request::CaptureWindow)
            throw std::runtime_error("no active window");
        return Reply{ReplyKind::Done, {}};
    }};
};

TEST_F(CommandServerTest, AnswersEachRequestAndRefusesTheRest)
{
    auto done = std::async(std::launch::async, [&] { return sendRequest(path, Request::CaptureDesktop, 1s, 5s); });
    EXPECT_EQ(answerOf(done), (Reply{ReplyKind::Done, {}}));
    auto failed = std::async(std::launch::async, [&] { return sendRequest(path, Request::CaptureWindow, 1s, 5s); });
    EXPECT_EQ(answerOf(failed), (Reply{ReplyKind::Failed, "no active window"}));

    for (const std::string& junk : {std::string("make coffee\n"), std::string(5000, 'x'), std::string("\0\xff\n", 3)}) {
        auto refused = std::async(std::launch::async, [&] { return rawExchange(path, junk); });
        EXPECT_TRUE(answerOf(refused).starts_with("refused")) << junk.size();
    }
    EXPECT_EQ(handled, (std::vector<Request>{Request::CaptureDesktop, Request::CaptureWindow}));
}

TEST_F(CommandServerTest, ANewCopyReplacesTheSocketOfOneThatDied)
{
    server.close();
    // What a killed copy leaves: a socket file that nobody listens on.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    auto unreachable = std::async(std::launch::async, [&] { return sendRequest(path, Request::Quit, 100ms, 1s); });
    EXPECT_THROW(answerOf(unreachable), std::runtime_error);

    ASSERT_TRUE(server.listen(path));
    auto done = std::async(std::launch::async, [&] { return sendRequest(path, Request::Quit, 1s, 5s); });
    EXPECT_EQ(answerOf(done).kind, ReplyKind::Done);
}

TEST_F(CommandServerTest, AnotherUsersConnectionIsDropped)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    // Open the way so that only the peer check stands between the other user and the program.
    ::chmod(folder.path().toStdString().c_str(), 0755);
    ::chmod((folder.path().toStdString() + "/kel.d").c_str(), 0777);
    ::chmod(path.c_str(), 0777);
    auto answer = std::async(std::launch::async, [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            ::_exit(rawExchange(path, "quit\n").empty() ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return status;
    });
    const int status = answerOf(answer);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user got an answer";
    EXPECT_TRUE(handled.empty());
}

} // namespace
