// Compiled with the X11 layer's include paths only: the command socket belongs to the program's
// start, not to the X11 layer, so its header must not be found (the test expects exactly that).
#include "session/command_socket.h"
#include "x11/x11_desktop.h"
