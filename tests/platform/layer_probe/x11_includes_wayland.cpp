// Compiled with the X11 layer's include paths only: the two session layers sit side by side, so
// the Wayland layer's header must not be found (the test expects exactly that failure).
#include "wayland/wayland_desktop.h"
#include "x11/x11_desktop.h"
