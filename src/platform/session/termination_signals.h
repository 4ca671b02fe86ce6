#pragma once
// SIGTERM, SIGHUP and SIGINT as a request to end, delivered on the event loop (self-pipe and
// QSocketNotifier) so that the program can take its normal, clean way out.
//
// The end of the desktop session reaches the program in one of three ways: a session manager
// speaking XSMP asks through QGuiApplication::commitDataRequest (the program answers as to
// these signals); systemd-logind or the display manager send SIGTERM or SIGHUP (this class);
// or the X server simply goes away, and Qt's X connection ends the process itself (status 1),
// which leaves nothing behind: the kernel drops the instance lock, and the key grabs and the
// tray icon go with the server.

#include <functional>
#include <memory>

class QSocketNotifier;

namespace kel::session {

class TerminationSignals {
public:
    using Callback = std::function<void(int signalNumber)>;

    // Needs the QCoreApplication (or another event dispatcher) of the calling thread. Only one
    // may exist at a time; a second throws std::logic_error. Throws std::system_error when the
    // pipe or the handlers cannot be set up.
    explicit TerminationSignals(Callback callback);
    // Puts the earlier handlers back.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void drain();

    Callback callback_;
    int readFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace kel::session
