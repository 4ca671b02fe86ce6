// kelpictavo: the command the user runs. A request for a copy that is already running is handed
// over from here, without loading the class library, so that a desktop binding answers at once;
// every other start becomes the resident program (which checks the lock again, as two starts
// may race between here and there).

#include "session/command_line.h"
#include "session/command_socket.h"
#include "session/instance_lock.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace kel::session;

// The resident program: installed under libexec, in the build tree beside this file's program.
std::string residentPath()
{
    std::string folder = executablePath();
    if (folder.empty())
        return {};
    folder.resize(folder.rfind('/') + 1);
    for (const char* relative : {KEL_RESIDENT_FROM_BINDIR, "resident/kelpictavo"}) {
        std::string candidate = folder + relative;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    {
        InstanceLock lock;
        if (const std::optional<int> status = settleBeforeStarting(parseCommandLine(arguments), lock))
            return *status;
    } // the resident takes the lock itself

    const std::string resident = residentPath();
    if (resident.empty()) {
        std::cerr << "kelpictavo: the resident program is missing beside " << (argc > 0 ? argv[0] : "kelpictavo")
                  << '\n';
        return ExitFailed;
    }
    ::execv(resident.c_str(), argv);
    std::cerr << "kelpictavo: cannot start " << resident << ": " << std::strerror(errno) << '\n';
    return ExitFailed;
}
