/*
 * Turns SIGTERM, SIGHUP and SIGINT into a call on the event loop: the handler writes the signal
 * number as one byte into a non-blocking pipe, and a QSocketNotifier on the read end runs drain,
 * which empties the pipe and calls the callback once with the last number read. The write end sits
 * in a global so that the handler can reach it, which is why only one instance may exist. The
 * destructor puts back the handlers saved at install before closing the pipe.
 */
#include "termination_signals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace kel::session {

namespace {

constexpr std::array<int, 3> HandledSignals{SIGTERM, SIGHUP, SIGINT};

// The handler may only touch this descriptor: one write, errno kept.
std::atomic<int> writeFd{-1};
std::array<struct sigaction, HandledSignals.size()> previousActions{};

// Does only async-signal-safe work, a relaxed atomic load and one write, and restores errno for
// the code it interrupted.
extern "C" void onTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const int fd = writeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full pipe already holds a request to end; nothing is lost by dropping this one.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

void restoreHandlers() noexcept
{
    for (std::size_t i = 0; i < HandledSignals.size(); ++i)
        ::sigaction(HandledSignals[i], &previousActions[i], nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(Callback callback) : callback_(std::move(callback))
{
    // A stored write end means another instance is installed.
    if (writeFd.load() >= 0)
        throw std::logic_error("TerminationSignals: already installed");
    std::array<int, 2> fds{};
    // Non-blocking: the handler never blocks on a full pipe, and drain's read loop ends once the
    // pipe is empty.
    if (::pipe2(fds.data(), O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "TerminationSignals: pipe");
    readFd_ = fds[0];
    writeFd.store(fds[1]);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART keeps slow system calls interrupted by these signals from failing with EINTR
    // elsewhere in the program.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < HandledSignals.size(); ++i) {
        if (::sigaction(HandledSignals[i], &action, &previousActions[i]) != 0) {
            const int error = errno;
            // Puts back the handlers already replaced, so a failed install leaves the process as
            // it was.
            for (std::size_t j = 0; j < i; ++j)
                ::sigaction(HandledSignals[j], &previousActions[j], nullptr);
            ::close(writeFd.exchange(-1));
            ::close(readFd_);
            throw std::system_error(error, std::generic_category(), "TerminationSignals: sigaction");
        }
    }
    notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { drain(); });
}

TerminationSignals::~TerminationSignals()
{
    // Handlers go back before the pipe closes, so this class's handler never runs once the pipe is
    // gone.
    restoreHandlers();
    notifier_.reset();
    ::close(writeFd.exchange(-1));
    ::close(readFd_);
}

void TerminationSignals::drain()
{
    std::array<unsigned char, 64> bytes{};
    int last = 0;
    for (;;) {
        const ssize_t count = ::read(readFd_, bytes.data(), bytes.size());
        if (count > 0) {
            // Only the last byte of the last read counts: SIGINT then SIGTERM calls back with
            // SIGTERM's number.
            last = bytes[static_cast<std::size_t>(count) - 1];
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        break;
    }
    // Several signals at once are one request to end.
    if (last != 0 && callback_)
        callback_(last);
}

} // namespace kel::session
