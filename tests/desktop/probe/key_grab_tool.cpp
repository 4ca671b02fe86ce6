// Looks at passive key grabs on the root window from another client, as the desktop tests need:
//   key_grab_tool check KEYSYM MODS   exit 0 and "held" when another client holds the grab on
//                                     every keycode of KEYSYM with exactly MODS, else 1 and "free"
//   key_grab_tool hold KEYSYM MODS    takes that grab, prints "holding", keeps it until killed
// KEYSYM and MODS are hexadecimal (ff61 = Print; MODS 0 none, 2 Lock, 4 Control, 8 Mod1, 10 Mod2).

#include "x11/keyboard_map.h"
#include "x11/xcb_reply.h"

#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: key_grab_tool check|hold KEYSYM MODS\n");
        return 2;
    }
    const std::string mode = argv[1];
    const auto keysym = static_cast<xcb_keysym_t>(std::stoul(argv[2], nullptr, 16));
    const auto modifiers = static_cast<std::uint16_t>(std::stoul(argv[3], nullptr, 16));

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        return 2;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const auto keycodes = kel::x11::KeyboardMap(connection).keycodesFor(keysym);
    if (keycodes.empty())
        return 2;
    // A check takes the grab for a moment to see whether it is free. With the server grabbed meanwhile,
    // a program that registers its keys at that instant waits instead of being refused.
    const bool check = mode == "check";
    if (check)
        xcb_grab_server(connection);
    int refused = 0;
    for (const xcb_keycode_t keycode : keycodes) {
        kel::x11::XcbReply<xcb_generic_error_t> error(
            xcb_request_check(connection, xcb_grab_key_checked(connection, 1, root, modifiers, keycode,
                                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        if (error)
            ++refused;
    }
    if (check) {
        const bool held = refused == static_cast<int>(keycodes.size());
        std::puts(held ? "held" : "free");
        for (const xcb_keycode_t keycode : keycodes)
            xcb_ungrab_key(connection, keycode, root, modifiers);
        xcb_ungrab_server(connection);
        xcb_disconnect(connection); // flushes the ungrabs
        return held ? 0 : 1;
    }
    if (refused != 0)
        return 1;
    std::puts("holding");
    std::fflush(stdout);
    for (;;)
        pause();
}
