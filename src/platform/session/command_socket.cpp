/*
 * The client side of the command socket and the start-up decision that leads to it.
 * settleBeforeStarting answers what needs no copy and takes the instance lock; when another copy
 * holds it, handOverToRunningCopy finds the socket beside the lock and passes the request to
 * sendRequest. sendRequest works on one non-blocking descriptor: connectBefore, sendBefore and the
 * first readLineBefore share one deadline for the copy to take the request on, and a second
 * readLineBefore waits for the reply as long as the copy names. Failures to reach the copy are
 * thrown as std::runtime_error by unreachable and turned into an exit status only in
 * handOverToRunningCopy.
 */
#include "command_socket.h"

#include "io/file_descriptor.h"

#include "command_line.h"
#include "instance_lock.h"
#include "private_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kel::session {

namespace {

using Clock = std::chrono::steady_clock;

// Until the copy has taken the request on: a stopped or hanging copy is given up after this.
constexpr std::chrono::seconds AcceptWait{5};
// The longest any request may take once taken on (a desktop's permission dialog waits for a person).
constexpr std::chrono::minutes LongestWait{15};

// Milliseconds left for poll, never negative, so a deadline already past polls once without
// waiting.
int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string secondsText(Clock::duration span)
{
    // Rounded up: 4.2 s of waiting shows as "5 s".
    return std::to_string(std::chrono::ceil<std::chrono::seconds>(span).count()) + " s";
}

[[noreturn]] void unreachable(const std::string& why)
{
    throw std::runtime_error("the running Kel Pictavo could not be reached: " + why);
}

// Waits for `events` on `fd` until `deadline`; false when the time is up.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd waiting{fd, events, 0};
        // After a signal poll is restarted with the time then left, so EINTR neither ends nor
        // stretches the wait.
        const int ready = ::poll(&waiting, 1, remainingMs(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// A non-blocking connection: a full listen queue (a copy that is stopped or hangs) is tried
// again until `deadline` rather than waited on without end.
FileDescriptor connectBefore(const sockaddr_un& address, Clock::time_point deadline)
{
    for (;;) {
        FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!fd.isOpen())
            unreachable(std::strerror(errno));
        if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        int error = errno;
        if (error == EINPROGRESS) {
            // ETIMEDOUT stays when the wait runs out, and since it is not worth retrying, a
            // connection still in progress at the deadline ends with that error.
            int result = ETIMEDOUT;
            socklen_t size = sizeof result;
            if (waitFor(fd.get(), POLLOUT, deadline))
                ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &result, &size);
            if (result == 0)
                return fd;
            error = result;
        }
        // A copy that has just taken the lock needs a moment before it listens.
        const bool worthRetrying = error == ENOENT || error == ECONNREFUSED || error == EAGAIN;
        if (!worthRetrying)
            unreachable(std::strerror(error));
        if (Clock::now() >= deadline)
            unreachable(error == EAGAIN ? "it takes no more connections (it may be stopped or hanging)"
                                        : std::strerror(error));
        // Sleeps 20 ms between tries, less when the deadline is nearer.
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(20), deadline - Clock::now()));
    }
}

void sendBefore(int fd, const std::string& line, Clock::time_point deadline)
{
    std::size_t sent = 0;
    while (sent < line.size()) {
        // MSG_NOSIGNAL turns a closed peer into EPIPE instead of a SIGPIPE that would end this
        // process.
        const ssize_t count = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, deadline))
            continue;
        // A zero count or a wait that ran out reports that the copy took no request in time; any
        // other error gives its own text.
        unreachable(count < 0 && errno != EAGAIN ? std::strerror(errno) : "it took no request in time");
    }
}

// The next line from the copy, without its newline; `pending` keeps what came after it. Throws
// `late` when no whole line came before `deadline`.
template <class Late>
std::string readLineBefore(int fd, std::string& pending, Clock::time_point deadline, const Late& late)
{
    char buffer[512];
    std::size_t end = pending.find('\n');
    while (end == std::string::npos) {
        // Checked before each recv, so a reply without a newline stops once more than
        // MaxReplyBytes have piled up, at most one buffer past that.
        if (pending.size() > MaxReplyBytes)
            unreachable("its answer is too long");
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            pending.append(buffer, static_cast<std::size_t>(got));
            end = pending.find('\n');
            continue;
        }
        if (got == 0)
            unreachable("it closed the connection without an answer");
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            unreachable(std::strerror(errno));
        // Only a timeout goes to the caller's `late`, which decides what it means; every other
        // failure is thrown by unreachable.
        if (!waitFor(fd, POLLIN, deadline))
            late();
    }
    std::string line = pending.substr(0, end);
    // Bytes after the newline stay in `pending` for the next call, as the reply may arrive in the
    // same recv as the accepted line.
    pending.erase(0, end + 1);
    return line;
}

} // namespace

SocketPlace commandSocketPlace(const std::string& lockFolder, const std::string& name, bool create)
{
    // Problems come back as text in SocketPlace rather than thrown, so each caller chooses how to
    // report them.
    if (lockFolder.empty() || name.empty())
        return {{}, "there is no folder for the command socket"};
    // For lock folder /run/user/1000 and name app the socket is /run/user/1000/app.d/command, a
    // folder of its own beside app.lock.
    const std::string folder = lockFolder + "/" + name + ".d";
    if (create)
        ::mkdir(folder.c_str(), 0700); // fails harmlessly when it is there; checked below either way
    if (PrivateFolder checked = openPrivateFolder(folder, FolderKind::Own); !checked.fd.isOpen())
        return {{}, std::move(checked.problem)};
    std::string path = folder + "/command";
    // sun_path must also hold the terminating zero, hence the >=.
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        return {{},
                path + " is too long for a socket (" + std::to_string(sizeof(sockaddr_un::sun_path) - 1) +
                    " bytes at most)"};
    return {std::move(path), {}};
}

long peerUserId(int socketFd) noexcept
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // A failed or short answer gives -1, which the callers' comparison with geteuid() refuses.
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return -1;
    return static_cast<long>(credentials.uid);
}

Reply sendRequest(const std::string& socketPath, Request request, std::chrono::milliseconds acceptWait,
                  std::chrono::milliseconds longestWait)
{
    if (socketPath.empty() || socketPath.size() >= sizeof(sockaddr_un::sun_path))
        unreachable("no usable socket path");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the terminating zero too; the length check above leaves room for it.
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);

    const auto acceptDeadline = Clock::now() + acceptWait;
    // Connect and send share the accept deadline, so a slow connect leaves less time for the copy
    // to take the request on.
    const FileDescriptor fd = connectBefore(address, acceptDeadline);
    // Checked before anything is sent, so the request is never written to a socket another user
    // listens on.
    if (peerUserId(fd.get()) != static_cast<long>(::geteuid()))
        unreachable("its socket belongs to another user");
    sendBefore(fd.get(), encodeRequest(request), acceptDeadline);

    // Giving up closes the connection, which tells the copy not to run the request later.
    std::string pending;
    std::string line = readLineBefore(fd.get(), pending, acceptDeadline, [&] {
        unreachable("it did not take the request on within " + secondsText(acceptWait) +
                    " (it may be stopped or hanging)");
    });
    // A line other than "accepted" is taken as the reply itself, since a copy that answers at once
    // may skip the accepted line.
    if (const std::optional<std::chrono::seconds> limit = decodeAccepted(line)) {
        // Two seconds on top of the copy's limit, capped at longestWait: "accepted 30" waits 32 s,
        // "accepted 86400" waits the 15 minutes.
        const auto wait = std::min<Clock::duration>(*limit + std::chrono::seconds(2), longestWait);
        line = readLineBefore(fd.get(), pending, Clock::now() + wait, [&] {
            throw NoAnswerInTime("the running Kel Pictavo took the request on but gave no answer within " +
                                 secondsText(wait));
        });
    }
    const std::optional<Reply> decoded = decodeReply(line);
    if (!decoded)
        unreachable("its answer was not understood");
    return *decoded;
}

int handOverToRunningCopy(const InstanceLock& lock, Request request)
{
    try {
        const SocketPlace place = commandSocketPlace(lock.folder(), lock.name(), false);
        if (place.path.empty())
            unreachable("it has no command socket: " + place.problem);
        const Reply reply = sendRequest(place.path, request, AcceptWait, LongestWait);
        // Done prints nothing; any other reply prints its message only when it has one.
        if (reply.kind != ReplyKind::Done && !reply.message.empty())
            std::cerr << "kelpictavo: " << reply.message << '\n';
        return exitStatus(reply.kind);
    } catch (const NoAnswerInTime& failure) {
        std::cerr << "kelpictavo: " << failure.what() << '\n';
        return ExitFailed;
    } catch (const std::exception& failure) {
        std::cerr << "kelpictavo: " << failure.what() << '\n';
        return ExitUnreachable;
    }
}

std::optional<int> settleBeforeStarting(const CommandLine& command, InstanceLock& lock)
{
    // --help, --version and command lines not understood end here, before the lock is tried.
    if (const std::optional<int> status = answerWithoutStarting(command))
        return status;
    const std::optional<Request> request = requestOf(command.kind);
    switch (lock.acquire()) {
    case InstanceLock::Outcome::Acquired: break;
    // A plain start with a copy running has no request and ends with ExitDone; a start with a
    // request hands it over.
    case InstanceLock::Outcome::HeldByAnother: return request ? handOverToRunningCopy(lock, *request) : ExitDone;
    case InstanceLock::Outcome::Unavailable:
        std::cerr << "kelpictavo: does not start, as it cannot make sure that only one copy runs: " << lock.problem()
                  << '\n';
        return ExitFailed;
    }
    // Having taken the lock, --quit finds no copy to end and must not start one.
    if (request == Request::Quit)
        return ExitDone; // nothing runs that could end
    return std::nullopt;
}

} // namespace kel::session
