/*
 * Finds the active window's outer rectangle over the X connection in one of two ways. When a live
 * EWMH window manager lists _NET_ACTIVE_WINDOW among its supported atoms, the client it names is
 * measured from its geometry, its root-relative origin and the _NET_FRAME_EXTENTS it announces.
 * Otherwise the input focus is walked up the window tree to a child of the root, and that window's
 * geometry plus border is taken. The constructor interns the four atoms once; each lookup
 * afterwards is a set of round trips, and any failed reply yields an empty rectangle.
 */
#include "active_window.h"

#include "xcb_reply.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace kel::x11 {

namespace {

// The property's 32-bit items, or nothing when the window or the property is missing.
std::optional<std::vector<std::uint32_t>> values32(xcb_connection_t* connection, xcb_window_t window,
                                                   xcb_atom_t property, xcb_atom_t type, std::uint32_t count)
{
    // An atom that failed to intern stays none and counts as a missing property.
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr));
    // A vanished window gives no reply; a missing property, or one of another type or format,
    // comes back with a different type or format, and all of these count as nothing.
    if (!reply || reply->type != type || reply->format != 32)
        return std::nullopt;
    // The value length is in bytes; divided by 4 it counts 32-bit items, so 16 bytes of frame
    // extents give 4 items.
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    std::vector<std::uint32_t> values(length);
    if (length > 0)
        std::memcpy(values.data(), xcb_get_property_value(reply.get()), length * 4);
    return values;
}

std::optional<xcb_window_t> windowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const auto values = values32(connection, window, property, XCB_ATOM_WINDOW, 1);
    if (!values || values->empty())
        return std::nullopt;
    return values->front();
}

} // namespace

ActiveWindowLocator::ActiveWindowLocator(xcb_connection_t* connection, xcb_window_t root)
    : connection_(connection),
      root_(root)
{
    // All four intern requests go out before any reply is awaited, so interning costs one round
    // trip instead of four.
    constexpr std::array<std::string_view, 4> names{"_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW",
                                                    "_NET_FRAME_EXTENTS"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(names[i].size()), names[i].data());
    const std::array<xcb_atom_t*, names.size()> atoms{&supportingWmCheck_, &supported_, &activeWindow_, &frameExtents_};
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
        // A failed intern leaves the member at XCB_ATOM_NONE, which values32 then treats as a
        // missing property.
        if (reply)
            *atoms[i] = reply->atom;
    }
}

ScreenRect ActiveWindowLocator::activeWindowRect() const
{
    if (!windowManagerTracksActiveWindow())
        return focusedTopLevel();
    // The window manager removes the property, or sets it to none, while no window is active;
    // the focus then sits on one of its own hidden windows, which is no capture.
    const auto active = windowProperty(connection_, root_, activeWindow_);
    // The root itself named as active is no window to capture either.
    if (!active || *active == XCB_WINDOW_NONE || *active == root_)
        return {};
    return clientFrame(*active);
}

bool ActiveWindowLocator::windowManagerTracksActiveWindow() const
{
    // The check window names itself; a stale root property left by a window manager that has
    // gone points at a window that no longer exists (or no longer names itself).
    const auto check = windowProperty(connection_, root_, supportingWmCheck_);
    if (!check || *check == XCB_WINDOW_NONE)
        return false;
    const auto self = windowProperty(connection_, *check, supportingWmCheck_);
    if (!self || *self != *check)
        return false;
    // _NET_SUPPORTED can be long, so up to 4096 atoms are read; tracking counts only when the
    // active-window atom is among them.
    const auto supported = values32(connection_, root_, supported_, XCB_ATOM_ATOM, 4096);
    return supported && std::ranges::find(*supported, activeWindow_) != supported->end();
}

ScreenRect ActiveWindowLocator::clientFrame(xcb_window_t client) const
{
    // Geometry and translation requests are sent before the extents' round trip blocks, so their
    // replies are already on the way when they are read.
    auto geometryCookie = xcb_get_geometry(connection_, client);
    auto originCookie = xcb_translate_coordinates(connection_, client, root_, 0, 0);
    const auto extents = values32(connection_, client, frameExtents_, XCB_ATOM_CARDINAL, 4);
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection_, geometryCookie, nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(connection_, originCookie, nullptr));
    if (!geometry || !origin)
        return {};

    int left = 0, right = 0, top = 0, bottom = 0;
    // Items come in _NET_FRAME_EXTENTS order: left, right, top, bottom; any other count leaves the
    // frame unwidened.
    if (extents && extents->size() == 4) {
        left = static_cast<int>((*extents)[0]);
        right = static_cast<int>((*extents)[1]);
        top = static_cast<int>((*extents)[2]);
        bottom = static_cast<int>((*extents)[3]);
    }
    // The translated origin is the inside of the window's own border.
    const int border = geometry->border_width;
    const int x = origin->dst_x;
    const int y = origin->dst_y;
    // Example: origin 100,50, size 800x600, border 0 and extents 2,2,30,2 give 98,20 to 902,652.
    return {x - border - left, y - border - top, x + geometry->width + border + right,
            y + geometry->height + border + bottom};
}

ScreenRect ActiveWindowLocator::focusedTopLevel() const
{
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    if (!focus)
        return {};
    xcb_window_t window = focus->focus;
    // No focus, focus that follows the pointer, or focus on the root names no window to capture.
    if (window == XCB_NONE || window == XCB_INPUT_FOCUS_POINTER_ROOT || window == root_)
        return {};
    // Climbs until the parent is the root, so a focus on an inner child ends on its top-level
    // window.
    for (;;) {
        XcbReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree)
            return {};
        if (tree->parent == root_ || tree->parent == XCB_NONE)
            break;
        window = tree->parent;
    }
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry)
        return {};
    // A top-level window's position is its border's outer corner in root coordinates.
    const int outer = 2 * geometry->border_width;
    // Example: a window at 10,20 with size 300x200 and border 1 gives 10,20 to 312,222.
    return {geometry->x, geometry->y, geometry->x + geometry->width + outer, geometry->y + geometry->height + outer};
}

} // namespace kel::x11
