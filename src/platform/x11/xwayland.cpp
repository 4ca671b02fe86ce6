#include "xwayland.h"

#include "qt_x11_connection.h"
#include "xcb_reply.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <string_view>

namespace kel::x11 {

bool serverIsXwayland()
{
    const QtX11Connection x11 = qtX11Connection();
    if (x11.connection == nullptr)
        return false;
    // Newer servers say so with an extension of that name; all of them so far name their
    // outputs XWAYLAND0, XWAYLAND1, ...
    constexpr std::string_view Name = "XWAYLAND";
    const XcbReply<xcb_query_extension_reply_t> extension(xcb_query_extension_reply(
        x11.connection, xcb_query_extension(x11.connection, Name.size(), Name.data()), nullptr));
    if (extension && extension->present)
        return true;
    const auto screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [](const QScreen* screen) { return screen->name().startsWith(QLatin1String("XWAYLAND")); });
}

} // namespace kel::x11
