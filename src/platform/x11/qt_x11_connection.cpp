/*
 * Borrows Qt's xcb connection through the QX11Application native interface and picks the screen
 * that DISPLAY's screen number names from the connection setup, falling back on the first screen
 * when that number is not in the list.
 */
#include "qt_x11_connection.h"

#include <QGuiApplication>

#include <cstdlib>

namespace kel::x11 {

QtX11Connection qtX11Connection() noexcept
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return {};
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || xcb_connection_has_error(x11->connection()))
        return {};
    xcb_connection_t* connection = x11->connection();

    // Qt opened the screen that DISPLAY names; fall back on the first one.
    int screenNumber = 0;
    char* host = nullptr;
    int display = 0;
    // A DISPLAY that does not parse leaves screen 0; the host string is allocated by xcb and freed
    // here in either case.
    if (xcb_parse_display(nullptr, &host, &display, &screenNumber) == 0)
        screenNumber = 0;
    std::free(host);

    const xcb_screen_t* first = nullptr;
    int index = 0;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem;
         xcb_screen_next(&screens), ++index) {
        if (first == nullptr)
            first = screens.data;
        if (index == screenNumber)
            return {connection, screens.data};
    }
    // Reached when the screen number exceeds the number of screens.
    return {connection, first};
}

} // namespace kel::x11
