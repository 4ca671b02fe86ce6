#pragma once
// Where the running copy listens for requests: a socket in a folder of this user's, mode 0700,
// beside the instance lock, so that no other user can even reach it. The peer's user id is
// checked on both sides as well.

#include "command_protocol.h"

#include <chrono>
#include <optional>
#include <string>

namespace kel::session {

// The socket's path for the lock in `lockFolder` named `name`, its folder made (when `create`)
// and checked: a real folder, not a link, owned by this user, no access for anyone else.
// Empty when the folder is missing, unsafe, or the path too long for a socket.
std::string commandSocketPath(const std::string& lockFolder, const std::string& name, bool create);

// The user id at the other end of a connected local socket; -1 when it cannot be told.
long peerUserId(int socketFd) noexcept;

// Sends `request` to the copy listening at `socketPath` and waits for its one-line reply.
// A copy that is still starting gets `connectWait` to open its socket. Throws
// std::runtime_error when the copy cannot be reached, is not this user's, or gives no
// valid reply within `answerWait`.
Reply sendRequest(const std::string& socketPath, Request request, std::chrono::milliseconds connectWait,
                  std::chrono::milliseconds answerWait);

class InstanceLock;

// Hands `request` to the copy that holds `lock` and waits for the answer; prints a failure's
// message on stderr and gives the command's exit status.
int handOverToRunningCopy(const InstanceLock& lock, Request request);

struct CommandLine;

// What every start settles before the resident program runs: --help, --version and a command line
// not understood are answered; with a copy running, a request is handed to it and a plain start
// ends silently; --quit with no copy running has nothing to end. Gives the exit status when this
// start ends here, nullopt when the resident is to run, with `lock` then held.
std::optional<int> settleBeforeStarting(const CommandLine& command, InstanceLock& lock);

} // namespace kel::session
