// Termination signals reach the program as one callback on its event loop.

#include "session/termination_signals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <vector>

using kel::session::TerminationSignals;

namespace {

// Kept at namespace scope because QCoreApplication holds on to argc and argv while it lives.
int argc = 1;
char name[] = "kel_session_unit_tests";
char* argv[] = {name, nullptr};

// Runs the event loop until `done` or a second has passed.
template <class Done>
void pumpUntil(Done done)
{
    const QDeadlineTimer deadline(1000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// volatile sig_atomic_t, because earlierHandler writes it from a signal handler; extern "C" gives
// the linkage std::signal expects.
volatile std::sig_atomic_t earlierHandlerRan = 0;
extern "C" void earlierHandler(int) { earlierHandlerRan = 1; }

TEST(TerminationSignals, EachSignalBecomesOneCallOnTheEventLoop)
{
    QCoreApplication application(argc, argv);
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        std::vector<int> received;
        // A new watcher for each signal, destroyed before the next is made, since only one may
        // exist at a time.
        TerminationSignals watcher([&](int s) { received.push_back(s); });
        ASSERT_EQ(::raise(signalNumber), 0);
        // raise runs the handler before it returns, so an empty list here shows the callback is
        // deferred to the event loop.
        EXPECT_TRUE(received.empty()) << "called from the handler, not the loop";
        pumpUntil([&] { return !received.empty(); });
        EXPECT_EQ(received, std::vector<int>{signalNumber});
    }
}

TEST(TerminationSignals, ABurstOfSignalsIsOneRequest)
{
    QCoreApplication application(argc, argv);
    int calls = 0;
    TerminationSignals watcher([&](int) { ++calls; });
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    ::raise(SIGTERM);
    pumpUntil([&] { return calls > 0; });
    // One more pass lets any further queued call arrive before counting, so three signals must
    // give exactly one call.
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(TerminationSignals, PutsTheEarlierHandlersBackAndAllowsOnlyOneAtATime)
{
    QCoreApplication application(argc, argv);
    std::signal(SIGHUP, earlierHandler);
    {
        TerminationSignals watcher([](int) {});
        EXPECT_THROW(TerminationSignals([](int) {}), std::logic_error);
    }
    // Raised after the watcher is gone, SIGHUP must reach earlierHandler, showing the destructor
    // put it back.
    earlierHandlerRan = 0;
    ::raise(SIGHUP);
    EXPECT_EQ(earlierHandlerRan, 1);
    // Restores the default so later tests do not inherit earlierHandler.
    std::signal(SIGHUP, SIG_DFL);
}

} // namespace
