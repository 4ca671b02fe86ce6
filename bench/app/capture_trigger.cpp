// Presses Print through XTEST, as a keyboard would, and waits for the capture it causes:
//   kel_capture_trigger FOLDER OUT   waits until a new *.jpg appears whole in FOLDER (written
//                                    and closed, or renamed into place), moves it to OUT, prints
//                                    the microseconds from its start to then, exit 0; exit 1
//                                    after ten seconds without one.
//   kel_capture_trigger FOLDER OUT -- COMMAND...
//                                    the same, but runs COMMAND instead of pressing the key (and
//                                    waits for it to end before exiting, untimed)
// OUT must be on FOLDER's file system.

#include "x11/keyboard_map.h"
#include "x11/xcb_reply.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// XTEST's FakeInput request, sent by hand so that no extra development package is needed.
xcb_extension_t xtestExtension = {"XTEST", 0};

struct FakeInputRequest {
    std::uint8_t majorOpcode;
    std::uint8_t minorOpcode;
    std::uint16_t length;
    std::uint8_t type;
    std::uint8_t detail;
    std::uint8_t pad0[2];
    std::uint32_t time;
    xcb_window_t root;
    std::uint8_t pad1[8];
    std::int16_t rootX;
    std::int16_t rootY;
    std::uint8_t pad2[7];
    std::uint8_t deviceId;
};
static_assert(sizeof(FakeInputRequest) == 36);

void fakeKey(xcb_connection_t* connection, std::uint8_t type, xcb_keycode_t keycode)
{
    static const xcb_protocol_request_t request = {2, &xtestExtension, 2, 1};
    FakeInputRequest body{};
    body.type = type;
    body.detail = keycode;
    std::array<iovec, 4> parts{};
    parts[2].iov_base = &body;
    parts[2].iov_len = sizeof body;
    xcb_send_request(connection, 0, parts.data() + 2, &request);
}

} // namespace

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    const bool command = argc > 4 && std::string_view(argv[3]) == "--";
    if (argc != 3 && !command) {
        std::fprintf(stderr, "usage: kel_capture_trigger FOLDER OUT [-- COMMAND...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string out = argv[2];

    const int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        return 2;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 2;
    pid_t child = -1;
    if (command) {
        child = fork();
        if (child == 0) {
            execvp(argv[4], argv + 4);
            _exit(127);
        }
    } else {
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection, &xtestExtension);
        const auto keycodes = kel::x11::KeyboardMap(connection).keycodesFor(0xff61);
        if (xtest == nullptr || !xtest->present || keycodes.empty())
            return 2;
        fakeKey(connection, XCB_KEY_PRESS, keycodes.front());
        fakeKey(connection, XCB_KEY_RELEASE, keycodes.front());
        xcb_flush(connection);
    }
    const auto reapChild = [child] {
        int status = 0;
        if (child > 0)
            waitpid(child, &status, 0);
    };

    alignas(inotify_event) std::array<char, 4096> buffer{};
    pollfd waiting{watch, POLLIN, 0};
    while (poll(&waiting, 1, 10000) == 1) {
        const ssize_t length = read(watch, buffer.data(), buffer.size());
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const std::string_view name = event->len > 0 ? std::string_view(event->name) : std::string_view();
            if (name.empty() || name.front() == '.' || !name.ends_with(".jpg"))
                continue;
            const std::string path = folder + "/" + std::string(name);
            const auto written = std::chrono::steady_clock::now();
            if (std::rename(path.c_str(), out.c_str()) != 0)
                return 1;
            std::printf("%lld\n", static_cast<long long>(
                                      std::chrono::duration_cast<std::chrono::microseconds>(written - start).count()));
            reapChild();
            xcb_disconnect(connection);
            return 0;
        }
    }
    reapChild();
    xcb_disconnect(connection);
    return 1;
}
