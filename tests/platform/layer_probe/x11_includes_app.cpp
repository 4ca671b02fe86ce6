// Compiled with the X11 layer's include paths only: the layer sits below the application, so the
// tray's header must not be found (the test expects this file to fail for exactly that reason).
#include "tray/tray_icon.h"
#include "x11/x11_desktop.h"
