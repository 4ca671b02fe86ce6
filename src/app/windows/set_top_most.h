#pragma once
// Brings a window to the front for a moment, as the preview needs while a capture is printed or saved.

#include <functional>

class QWidget;

namespace kel::app {

// Lets pending events run, waits 100 ms, raises and activates the window above every other one,
// lets it paint, drops it back to the normal band (still in front) and waits 300 ms. The waits run
// a local event loop: the window keeps painting, and hot keys that arrive meanwhile reach the
// capture request, whose busy guard drops them. `wait` makes the two waits (tests watch them).
void setTopMost(QWidget& window, const std::function<void(int milliseconds)>& wait);

// Runs the event loop for the given time without spinning the processor.
void waitRunningEvents(int milliseconds);

} // namespace kel::app
