#include "command_socket.h"

#include "io/file_descriptor.h"

#include "command_line.h"
#include "instance_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kel::session {

namespace {

using Clock = std::chrono::steady_clock;

bool privateFolder(const std::string& path)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    return fd.get() >= 0 && ::fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

[[noreturn]] void unreachable(const std::string& why)
{
    throw std::runtime_error("the running Kel Pictavo could not be reached: " + why);
}

} // namespace

std::string commandSocketPath(const std::string& lockFolder, const std::string& name, bool create)
{
    if (lockFolder.empty() || name.empty())
        return {};
    const std::string folder = lockFolder + "/" + name + ".d";
    if (create)
        ::mkdir(folder.c_str(), 0700); // fails harmlessly when it is there; checked below either way
    if (!privateFolder(folder))
        return {};
    std::string path = folder + "/command";
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        return {};
    return path;
}

long peerUserId(int socketFd) noexcept
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return -1;
    return static_cast<long>(credentials.uid);
}

Reply sendRequest(const std::string& socketPath, Request request, std::chrono::milliseconds connectWait,
                  std::chrono::milliseconds answerWait)
{
    if (socketPath.empty())
        unreachable("no private folder for its socket");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);

    // A copy that has just taken the lock needs a moment before it listens.
    const auto connectDeadline = Clock::now() + connectWait;
    std::optional<FileDescriptor> connected;
    while (!connected) {
        auto fd = std::make_optional<FileDescriptor>(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (fd->get() < 0)
            unreachable(std::strerror(errno));
        if (::connect(fd->get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            connected.emplace(fd->release());
            break;
        }
        const int error = errno;
        if ((error != ENOENT && error != ECONNREFUSED && error != EAGAIN) || Clock::now() >= connectDeadline)
            unreachable(std::strerror(error));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const FileDescriptor& fd = *connected;
    if (peerUserId(fd.get()) != static_cast<long>(::geteuid()))
        unreachable("its socket belongs to another user");

    const std::string line = encodeRequest(request);
    if (::send(fd.get(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        unreachable(std::strerror(errno));

    std::string reply;
    const auto answerDeadline = Clock::now() + answerWait;
    char buffer[512];
    while (reply.find('\n') == std::string::npos) {
        pollfd waiting{fd.get(), POLLIN, 0};
        const int ready = ::poll(&waiting, 1, remainingMs(answerDeadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            unreachable("it gave no answer in time");
        const ssize_t got = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            unreachable("it closed the connection without an answer");
        reply.append(buffer, static_cast<std::size_t>(got));
        if (reply.size() > MaxReplyBytes)
            unreachable("its answer is too long");
    }
    reply.resize(reply.find('\n'));
    const std::optional<Reply> decoded = decodeReply(reply);
    if (!decoded)
        unreachable("its answer was not understood");
    return *decoded;
}

int handOverToRunningCopy(const InstanceLock& lock, Request request)
{
    try {
        // A capture ends after its preview, and a print may take a while.
        const Reply reply = sendRequest(commandSocketPath(lock.folder(), lock.name(), false), request,
                                        std::chrono::seconds(5), std::chrono::seconds(300));
        if (reply.kind != ReplyKind::Done && !reply.message.empty())
            std::cerr << "kelpictavo: " << reply.message << '\n';
        return exitStatus(reply.kind);
    } catch (const std::exception& failure) {
        std::cerr << "kelpictavo: " << failure.what() << '\n';
        return ExitUnreachable;
    }
}

std::optional<int> settleBeforeStarting(const CommandLine& command, InstanceLock& lock)
{
    if (const std::optional<int> status = answerWithoutStarting(command))
        return status;
    const std::optional<Request> request = requestOf(command.kind);
    if (lock.acquire() == InstanceLock::Outcome::HeldByAnother)
        return request ? handOverToRunningCopy(lock, *request) : ExitDone;
    if (request == Request::Quit)
        return ExitDone; // nothing runs that could end
    return std::nullopt;
}

} // namespace kel::session
