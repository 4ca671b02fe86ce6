#pragma once
// Where the running copy listens for requests: a socket in a folder of this user's, mode 0700,
// beside the instance lock, so that no other user can even reach it. The peer's user id is
// checked on both sides as well.

#include "command_protocol.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace kel::session {

struct SocketPlace {
    std::string path;    // empty when the socket cannot be there
    std::string problem; // then why, as a user reads it
};

// The socket's place for the lock in `lockFolder` named `name`, its folder made (when `create`)
// and checked: a real folder, not a link, owned by this user, no access for anyone else.
// No path when the folder is missing, unsafe, or the path too long for a socket.
SocketPlace commandSocketPlace(const std::string& lockFolder, const std::string& name, bool create);

// The user id at the other end of a connected local socket; -1 when it cannot be told.
long peerUserId(int socketFd) noexcept;

// The copy took the request on but did not answer within the time it named.
class NoAnswerInTime : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sends `request` to the copy listening at `socketPath` and waits for its reply. Never blocks
// beyond the limits: the copy must take the request on within `acceptWait` (a copy that is still
// starting gets that long to open its socket, one that is stopped or hanging is given up then)
// and answer within the time it names, at most `longestWait`. A request given up before the copy
// took it on is never run. Throws std::runtime_error when the copy cannot be reached, is not this
// user's, or does not take the request on in time; NoAnswerInTime when it took it on and then
// gave no answer in time.
Reply sendRequest(const std::string& socketPath, Request request, std::chrono::milliseconds acceptWait,
                  std::chrono::milliseconds longestWait);

class InstanceLock;

// Hands `request` to the copy that holds `lock` and waits for the answer; prints a failure's
// message on stderr and gives the command's exit status (ExitUnreachable when the copy did not
// take the request on within a few seconds).
int handOverToRunningCopy(const InstanceLock& lock, Request request);

struct CommandLine;

// What every start settles before the resident program runs: --help, --version and a command line
// not understood are answered; with a copy running, a request is handed to it and a plain start
// ends silently; --quit with no copy running has nothing to end; a start that finds no safe place
// for the lock says why and fails, as a second copy could not be told apart. Gives the exit status when this
// start ends here, nullopt when the resident is to run, with `lock` then held.
std::optional<int> settleBeforeStarting(const CommandLine& command, InstanceLock& lock);

} // namespace kel::session
