// The command line and the socket through which a later start reaches the running copy.

#include "session/command_line.h"
#include "session/command_protocol.h"
#include "session/command_server.h"
#include "session/command_socket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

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
        {{"-h"}, CommandKind::Help},
        {{"--version"}, CommandKind::Version},
        {{"-platform", "wayland", "--capture", "window"}, CommandKind::CaptureWindow}, // Qt's own pass through
        {{"-session", "10d4f3a1b2c3"}, CommandKind::Run},                              // a session manager's restart
        {{"--capture"}, CommandKind::Invalid},
        {{"--capture", "screen"}, CommandKind::Invalid},
        {{"--capture", "desktop", "--quit"}, CommandKind::Invalid},
        {{"--settings", "--settings"}, CommandKind::Invalid},
        {{"-platform"}, CommandKind::Invalid},
        {{"-session"}, CommandKind::Invalid},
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

    // The copy's word that it took the request on, with the longest it may take.
    std::string accepted = encodeAccepted(300s);
    EXPECT_EQ(accepted, "accepted 300\n");
    accepted.pop_back();
    EXPECT_EQ(decodeAccepted(accepted), 300s);
    EXPECT_FALSE(decodeReply(accepted)) << "never taken for the answer";
    for (const std::string_view junk : {"accepted", "accepted ", "accepted -1", "accepted 5x", "accepted 99999999999"})
        EXPECT_FALSE(decodeAccepted(junk)) << junk;
}

TEST(CommandSocket, ItsFolderIsPrivateOrNotUsed)
{
    QTemporaryDir home;
    const std::string lockFolder = home.path().toStdString();
    EXPECT_EQ(commandSocketPlace(lockFolder, "kelpictavo", false).path, "") << "missing and not made";
    const SocketPlace made = commandSocketPlace(lockFolder, "kelpictavo", true);
    EXPECT_EQ(made.path, lockFolder + "/kelpictavo.d/command");
    EXPECT_EQ(made.problem, "");
    struct stat info {};
    ASSERT_EQ(::stat((lockFolder + "/kelpictavo.d").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // Each refusal says what is wrong with the place, for the program's start-up message.
    ::chmod((lockFolder + "/kelpictavo.d").c_str(), 0755);
    ::symlink("/tmp", (lockFolder + "/linked.d").c_str());
    const std::string deep = lockFolder + "/" + std::string(120, 'a');
    ::mkdir(deep.c_str(), 0700);
    const struct {
        SocketPlace place;
        std::string problem;
    } refusals[]{
        {commandSocketPlace(lockFolder, "kelpictavo", true),
         lockFolder + "/kelpictavo.d is open to other users (mode 0755)"},
        {commandSocketPlace(lockFolder, "linked", true), lockFolder + "/linked.d is a symbolic link"},
        {commandSocketPlace(deep, "x", true), deep + "/x.d/command is too long for a socket (107 bytes at most)"},
    };
    for (const auto& refusal : refusals) {
        EXPECT_EQ(refusal.place.path, "");
        EXPECT_EQ(refusal.place.problem, refusal.problem);
    }
}

// Runs the event loop, as the program does, until `future` is ready or ten seconds have passed.
template <class T>
T answerOf(std::future<T>& future)
{
    QEventLoop loop;
    QTimer poll;
    const QDeadlineTimer deadline(10000);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (future.wait_for(0ms) == std::future_status::ready || deadline.hasExpired())
            loop.quit();
    });
    poll.start(10);
    loop.exec();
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
    void SetUp() override { ASSERT_NO_THROW(server.listen(path)); }

    QCoreApplication application{argc, argv};
    QTemporaryDir folder;
    std::string path = commandSocketPlace(folder.path().toStdString(), "kel", true).path;
    std::vector<Request> handled;
    CommandServer server{[this](Request request) {
                             handled.push_back(request);
                             if (request == Request::Viewer) {
                                 // A request that waits with the event loop running (a print
                                 // waiting on the printing system, a desktop's dialog).
                                 QEventLoop loop;
                                 QTimer::singleShot(500, &loop, &QEventLoop::quit);
                                 loop.exec();
                             }
                             if (request == Request::CaptureWindow)
                                 throw std::runtime_error("no active window");
                             return Reply{ReplyKind::Done, {}};
                         },
                         [](Request) { return 7s; }};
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
    // A request is taken on at once, with the time it may take, and then answered.
    auto raw = std::async(std::launch::async, [&] { return rawExchange(path, "quit\n"); });
    EXPECT_EQ(answerOf(raw), "accepted 7\ndone\n");
    EXPECT_EQ(handled, (std::vector<Request>{Request::CaptureDesktop, Request::CaptureWindow, Request::Quit}));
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

    ASSERT_NO_THROW(server.listen(path));
    auto done = std::async(std::launch::async, [&] { return sendRequest(path, Request::Quit, 1s, 5s); });
    EXPECT_EQ(answerOf(done).kind, ReplyKind::Done);
}

// Connects and sends `bytes` without waiting for anything; the connection stays open until the
// descriptor is closed.
int sendAndLeaveOpen(const std::string& path, const std::string& bytes)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    return fd;
}

TEST_F(CommandServerTest, ARequestWhoseCommandGaveUpIsNotRunLater)
{
    // The program is busy (no event is handled) while one command sends its request and gives
    // up, and another sends its request and waits.
    ::close(sendAndLeaveOpen(path, "capture desktop\n"));
    const int waiting = sendAndLeaveOpen(path, "settings\n");
    // Both are in the queue when the program turns to them; the waiting one is answered.
    std::string answer;
    const QDeadlineTimer deadline(10000);
    while (!answer.ends_with("done\n") && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        char buffer[64];
        const ssize_t got = ::recv(waiting, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0)
            answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(waiting);
    EXPECT_EQ(answer, "accepted 7\ndone\n");
    EXPECT_EQ(handled, std::vector<Request>{Request::Settings});
}

// A socket at `path` with a queue of two, on which nothing happens unless the test does it.
int listenWithoutAnswering(const std::string& path)
{
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener, 2), 0);
    return listener;
}

TEST_F(CommandServerTest, ACommandThatGoesWhileItsRequestRunsHarmsNothing)
{
    auto gaveUp = std::async(std::launch::async, [&] {
        const int fd = sendAndLeaveOpen(path, "viewer\n");
        char buffer[64];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0); // "accepted ..."
        ::close(fd);
        return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
    });
    EXPECT_EQ(answerOf(gaveUp), "accepted 7\n");
    auto next = std::async(std::launch::async, [&] { return sendRequest(path, Request::Quit, 5s, 10s); });
    EXPECT_EQ(answerOf(next).kind, ReplyKind::Done);
    EXPECT_EQ(handled, (std::vector<Request>{Request::Viewer, Request::Quit}));
}

TEST(CommandClient, NeverWaitsOnACopyThatTakesNoRequest)
{
    // A copy that is stopped: its socket listens, nothing is accepted, and the queue fills up.
    QTemporaryDir folder;
    const std::string path = commandSocketPlace(folder.path().toStdString(), "stopped", true).path;
    const int listener = listenWithoutAnswering(path);

    // Commands in the queue (the request sent, nothing taken on) and past it (no connection):
    // each gives up once its time to be taken on is over.
    std::vector<std::future<std::string>> commands;
    for (int i = 0; i < 8; ++i)
        commands.push_back(std::async(std::launch::async, [&] {
            try {
                sendRequest(path, Request::CaptureDesktop, 300ms, 10s);
                return std::string("answered");
            } catch (const NoAnswerInTime&) {
                return std::string("taken on");
            } catch (const std::runtime_error& failure) {
                return std::string(failure.what());
            }
        }));
    int queued = 0;
    int pastTheQueue = 0;
    for (auto& command : commands) {
        ASSERT_EQ(command.wait_for(10s), std::future_status::ready) << "a command waits on";
        const std::string outcome = command.get();
        queued += outcome.find("did not take the request on within") != std::string::npos;
        pastTheQueue += outcome.find("it takes no more connections") != std::string::npos;
    }
    EXPECT_GT(queued, 0);
    EXPECT_GT(pastTheQueue, 0);
    EXPECT_EQ(queued + pastTheQueue, 8);
    ::close(listener);
}

TEST(CommandClient, WaitsForTheAnswerOnlyAsLongAsTheCopySaid)
{
    QTemporaryDir folder;
    const std::string path = commandSocketPlace(folder.path().toStdString(), "slow", true).path;
    const int listener = listenWithoutAnswering(path);
    // A copy that takes the request on, saying it needs no time at all, and then never answers.
    auto copy = std::async(std::launch::async, [&] {
        const int connection = ::accept(listener, nullptr, nullptr);
        char buffer[64];
        [[maybe_unused]] const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        ::send(connection, "accepted 0\n", 11, MSG_NOSIGNAL);
        ::recv(connection, buffer, sizeof buffer, 0); // until the command gives up
        ::close(connection);
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(sendRequest(path, Request::CaptureDesktop, 5s, 60s), NoAnswerInTime);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_EQ(copy.wait_for(10s), std::future_status::ready);
    ::close(listener);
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
