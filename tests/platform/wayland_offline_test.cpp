// The Wayland layer's parts that need no compositor: reading sway's tree, the framing of its IPC
// socket, the portal's trigger names and KDE's key codes for the hot-key table, which of the
// portal's files are removed, the portal's picture laid into a capture, and a window's picture
// without its shadow.

#include "hotkeys/hotkey_binding.h"
#include "wayland/kde_global_accel.h"
#include "wayland/kwin_active_window.h"
#include "wayland/kwin_screenshot.h"
#include "wayland/portal_screenshot.h"
#include "wayland/portal_shortcuts.h"
#include "wayland/screen_picture.h"
#include "wayland/sway_ipc.h"
#include "wayland/window_layout.h"
#include "wayland/window_picture.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using kel::ScreenRect;

// A sway tree cut down to what matters: an output, a workspace, tiled and floating windows.
QByteArray treeWithFocus(const char* focusedName)
{
    // Builds one sway node as JSON text. The node's "focused" is true only when its name equals
    // `focusedName` by strcmp, so a name that is in no node, such as "nobody", gives a tree with
    // no focus. `children` and `floating` are pasted in as they are, so callers pass JSON that is
    // already joined with commas.
    const auto node = [focusedName](const char* name, const char* type, const char* rect, const QString& children,
                                    const QString& floating = {}) {
        // All six placeholders are filled by a single multi-argument arg() call, so text inside an
        // argument that looks like "%1" is not replaced a second time.
        return QStringLiteral(R"({"name":"%1","type":"%2","focused":%3,"rect":%4,"nodes":[%5],"floating_nodes":[%6]})")
            .arg(QLatin1String(name), QLatin1String(type),
                 std::strcmp(name, focusedName) == 0 ? QStringLiteral("true") : QStringLiteral("false"),
                 QLatin1String(rect), children, floating);
    };
    // Sway gives x, y, width and height, but the expected ScreenRects hold edges: x 960 plus width
    // 960 gives the right edge 1920 in the cases below.
    const QString left = node("left", "con", R"({"x":0,"y":0,"width":960,"height":1080})", "");
    const QString right = node("right", "con", R"({"x":960,"y":0,"width":960,"height":1080})", "");
    // The floating window starts at x -40, left of the output, so its expected rectangle keeps a
    // negative left edge: -40 plus 400 gives 360.
    const QString floating = node("floating", "floating_con", R"({"x":-40,"y":300,"width":400,"height":300})", "");
    // The workspace is named "1". Its tiled children go into "nodes" and the floating one into
    // "floating_nodes", so the search has to look in both lists.
    const QString workspace =
        node("1", "workspace", R"({"x":0,"y":0,"width":1920,"height":1080})", left + ',' + right, floating);
    const QString output = node("HEADLESS-1", "output", R"({"x":0,"y":0,"width":1920,"height":1080})", workspace);
    // The root's rect is the layout that every found window is reported with.
    return node("root", "root", R"({"x":0,"y":0,"width":1920,"height":1080})", output).toUtf8();
}

// focusedWindowIn gives the focused window's rectangle together with the root's rectangle as the
// layout. When the focus is on the workspace or on no node at all, it gives nothing.
TEST(SwayTree, FocusedWindowRectangle)
{
    struct Case {
        const char* focused;
        std::optional<ScreenRect> expected;
    };
    const Case cases[] = {
        {"right", ScreenRect{960, 0, 1920, 1080}},
        {"left", ScreenRect{0, 0, 960, 1080}},
        {"floating", ScreenRect{-40, 300, 360, 600}}, // partly off the screen: the core fills white
        {"1", std::nullopt},                          // an empty workspace has focus: no window
        {"nobody", std::nullopt},
    };
    const ScreenRect layout{0, 0, 1920, 1080};
    for (const Case& c : cases) {
        const auto focus = kel::wayland::focusedWindowIn(treeWithFocus(c.focused));
        // Only the window part is put in an optional, so found and not-found cases compare the
        // same way against `expected`.
        EXPECT_EQ(focus ? std::optional(focus->window) : std::nullopt, c.expected) << c.focused;
        if (focus) {
            EXPECT_EQ(focus->layout, layout) << c.focused;
        }
    }
    // Outputs left of the first one: the layout starts at a negative x.
    const auto focus = kel::wayland::focusedWindowIn(
        R"({"type":"root","rect":{"x":-1280,"y":-200,"width":3200,"height":1280},"nodes":[)"
        R"({"type":"con","focused":true,"rect":{"x":-1000,"y":0,"width":400,"height":300}}]})");
    // The root spans x -1280 with width 3200 and y -200 with height 1280. That gives edges -1280,
    // -200, 1920 and 1080, checked below.
    ASSERT_TRUE(focus);
    // The window's right edge is -1000 + 400 = -600. Edges to the left of 0 are kept as they are,
    // not clamped.
    EXPECT_EQ(focus->window, (ScreenRect{-1000, 0, -600, 300}));
    EXPECT_EQ(focus->layout, (ScreenRect{-1280, -200, 1920, 1080}));
}

// The picture of the whole layout starts at the layout's corner and has the largest output scale.
TEST(SwayTree, WindowInThePictureOfTheLayout)
{
    // windowInPicture moves the window by the layout's corner and scales it by the ratio of the
    // picture's size to the layout's size.
    struct Case {
        const char* what;
        ScreenRect layout;
        int width, height; // of the picture
        ScreenRect expected;
    };
    const ScreenRect window{100, 50, 500, 350};
    // Scale 1.5: the layout is 1280 wide and the picture 1920, so the left edge 100 becomes 150
    // and 350 becomes 525. With a negative corner, the window moves by +1280 and +200, so 100
    // becomes 1380.
    const Case cases[] = {
        {"scale 1", {0, 0, 1920, 1080}, 1920, 1080, window},
        {"scale 2", {0, 0, 1920, 1080}, 3840, 2160, {200, 100, 1000, 700}},
        {"scale 1.5", {0, 0, 1280, 720}, 1920, 1080, {150, 75, 750, 525}},
        {"an output left of and above 0,0", {-1280, -200, 1920, 1080}, 3200, 1280, {1380, 250, 1780, 550}},
        {"no layout in the answer", {}, 1920, 1080, window},
        {"no picture", {0, 0, 1920, 1080}, 0, 0, window},
    };
    // An empty layout or a zero-sized picture leaves the window as it is, since there is then no
    // ratio to scale by.
    for (const Case& c : cases)
        EXPECT_EQ(kel::wayland::windowInPicture({window, c.layout}, c.width, c.height), c.expected) << c.what;
}

// Input that is empty, that is JSON but not an object, or that is cut short gives nothing and
// throws nothing.
TEST(SwayTree, AnswerThatIsNoTree)
{
    EXPECT_EQ(kel::wayland::focusedWindowIn(""), std::nullopt);
    EXPECT_EQ(kel::wayland::focusedWindowIn("[1,2]"), std::nullopt);
    EXPECT_EQ(kel::wayland::focusedWindowIn(R"({"focused":true,"type":"con")"), std::nullopt); // cut short
}

// The window's edge is checked against the int range. An out-of-range layout only empties the
// layout and keeps the window.
TEST(SwayTree, RectanglesWhoseEdgeLiesBeyondAnIntAreNone)
{
    // A window whose right edge would be 2^31 + 52: no window.
    EXPECT_EQ(kel::wayland::focusedWindowIn(R"({"type":"root","rect":{"x":0,"y":0,"width":800,"height":600},)"
                                            R"("nodes":[{"type":"con","focused":true,)"
                                            R"("rect":{"x":2147483600,"y":0,"width":100,"height":300}}]})"),
              std::nullopt);
    // A layout whose bottom edge lies below -2^31: the window is taken as it is.
    const auto focus = kel::wayland::focusedWindowIn(
        R"({"type":"root","rect":{"x":0,"y":-2147483600,"width":800,"height":-100},)"
        R"("nodes":[{"type":"con","focused":true,"rect":{"x":10,"y":20,"width":100,"height":300}}]})");
    // 10 + 100 = 110 and 20 + 300 = 320: the window's edges fit in an int, so it is kept even
    // though its layout is dropped.
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->window, (ScreenRect{10, 20, 110, 320}));
    EXPECT_EQ(focus->layout, ScreenRect{});
}

// A one-shot sway stand-in: reads one request, checks it is GET_TREE, answers `payload`.
class FakeSway {
public:
    // The server answers with message type `answerType`. Its default, 4, is also the only request
    // type that counts as GET_TREE at the check below.
    explicit FakeSway(std::string payload, quint32 answerType = 4)
    {
        // The socket path holds the process id. Unlinking a leftover file first is needed because
        // bind fails on a path that already exists.
        path_ =
            (std::filesystem::temp_directory_path() / ("kel-sway-" + std::to_string(::getpid()) + ".sock")).string();
        ::unlink(path_.c_str());
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zeroed and at most its size less one byte is copied, so sun_path always
        // ends in a zero byte.
        std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        // A backlog of 1 is enough, since exactly one client is accepted.
        EXPECT_EQ(::listen(listener_, 1), 0);
        // The server thread owns the payload that was moved into it. accept blocks until a client
        // connects, and the destructor joins this thread, so every FakeSway needs one connection
        // or its destruction waits forever.
        server_ = std::thread([this, payload = std::move(payload), answerType] {
            const int client = ::accept(listener_, nullptr, nullptr);
            // The header is 14 bytes: the 6-byte magic, a 4-byte payload length at offset 6 and a
            // 4-byte type at offset 10.
            std::array<char, 14> header{};
            std::size_t got = 0;
            // read may return fewer bytes than asked for, so the loop keeps reading until the
            // header is full. It stops early on end of file or on an error.
            while (got < header.size()) {
                const ssize_t n = ::read(client, header.data() + got, header.size() - got);
                if (n <= 0)
                    break;
                got += static_cast<std::size_t>(n);
            }
            quint32 type = 0;
            // memcpy reads the type in host byte order without an unaligned access.
            std::memcpy(&type, header.data() + 10, 4);
            // The flag is true only when all 14 bytes arrived, the magic matches and the type is
            // 4. The request's payload is not read.
            requestWasGetTree = got == header.size() && std::memcmp(header.data(), "i3-ipc", 6) == 0 && type == 4;
            // The answer is framed like the request: magic, payload length, type, then the
            // payload, with integers in host byte order.
            std::string answer("i3-ipc");
            const auto length = static_cast<quint32>(payload.size());
            answer.append(reinterpret_cast<const char*>(&length), 4);
            answer.append(reinterpret_cast<const char*>(&answerType), 4);
            answer += payload;
            // In two parts: the reader must put them together.
            const std::size_t half = answer.size() / 2;
            EXPECT_EQ(::write(client, answer.data(), half), static_cast<ssize_t>(half));
            EXPECT_EQ(::write(client, answer.data() + half, answer.size() - half),
                      static_cast<ssize_t>(answer.size() - half));
            ::close(client);
        });
    }
    // The thread is joined before the listener is closed and the path removed, so the server is
    // done with both.
    ~FakeSway()
    {
        server_.join();
        ::close(listener_);
        ::unlink(path_.c_str());
    }
    QString path() const { return QString::fromStdString(path_); }
    // Written by the server thread before it writes its answer.
    bool requestWasGetTree = false;

private:
    std::string path_;
    int listener_ = -1;
    std::thread server_;
};

TEST(SwayIpc, AsksForTheTreeAndReadsTheWholeAnswer)
{
    const QByteArray tree = treeWithFocus("right");
    // Declared outside the block so the answer outlives the FakeSway; it is compared at the end,
    // after the destructor has joined the server.
    std::optional<QByteArray> answer;
    {
        FakeSway sway(tree.toStdString());
        answer = kel::wayland::swayTree(sway.path(), std::chrono::seconds(5));
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(sway.requestWasGetTree);
    }
    EXPECT_EQ(*answer, tree);
}

// A well-framed answer whose type is 0 rather than 4 is refused, even though its payload is valid
// JSON.
TEST(SwayIpc, AnswerOfAnotherTypeIsNoTree)
{
    FakeSway sway("{}", 0);
    EXPECT_EQ(kel::wayland::swayTree(sway.path(), std::chrono::seconds(5)), std::nullopt);
}

// A socket path that does not exist gives nothing instead of an error.
TEST(SwayIpc, NoSwayIsNoTree)
{
    EXPECT_EQ(kel::wayland::swayTree(QStringLiteral("/nonexistent/sway-ipc.sock"), std::chrono::seconds(1)),
              std::nullopt);
}

// activeWindowFromReport takes the request token followed by eight numbers: the window's x, y,
// width and height, then the layout's. It returns nothing if any part does not fit.
TEST(KWinActiveWindow, ReportOfTheScript)
{
    using kel::ScreenRect;
    using kel::wayland::WindowInLayout;
    // Only a report whose first argument equals this token is accepted; the "another request's
    // token" case checks that.
    const QString token = QStringLiteral("kelpictavo_1_1");
    struct Case {
        const char* what;
        QVariantList arguments;
        std::optional<WindowInLayout> expected;
    };
    // In the integer case, 760 + 400 = 1160 and 353 + 329 = 682. In the fractional case, 10.4 +
    // 300 = 310.4 rounds to 310, and -1280 + 3200 gives the layout's right edge 1920.
    const Case cases[] = {
        {"integers",
         {token, 760, 353, 400, 329, 0, 0, 1920, 1080},
         WindowInLayout{{760, 353, 1160, 682}, {0, 0, 1920, 1080}}},
        {"doubles of a fractional scale are rounded",
         {token, 10.4, 20.6, 300.0, 200.5, -1280.0, 0.0, 3200.0, 1080.0},
         WindowInLayout{{10, 21, 310, 221}, {-1280, 0, 1920, 1080}}},
        {"no active window", {token, 0, 0, 0, 0, 0, 0, 1920, 1080}, WindowInLayout{{0, 0, 0, 0}, {0, 0, 1920, 1080}}},
        {"another request's token", {QStringLiteral("kelpictavo_1_2"), 1, 2, 3, 4, 0, 0, 10, 10}, std::nullopt},
        {"a number missing", {token, 1, 2, 3, 4, 0, 0, 10}, std::nullopt},
        {"not a number", {token, QStringLiteral("x"), 2, 3, 4, 0, 0, 10, 10}, std::nullopt},
        {"a negative size", {token, 1, 2, -3, 4, 0, 0, 10, 10}, std::nullopt},
        {"beyond an int", {token, 1e12, 2, 3, 4, 0, 0, 10, 10}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kel::wayland::activeWindowFromReport(c.arguments, token), c.expected) << c.what;
}

// portalTrigger writes CTRL before ALT, joined by '+', then the key's name. A key that is unset or
// has no name in its table gives an empty string.
TEST(PortalTrigger, NamesOfTheHotKeyTable)
{
    using kel::HotKeyBinding;
    struct Case {
        HotKeyBinding binding;
        const char* trigger;
    };
    const Case cases[] = {
        {{0, 0x2C}, "Print"},
        {{kel::ModAlt, 0x2C}, "ALT+Print"},
        {{kel::ModControl | kel::ModAlt, 0x31}, "CTRL+ALT+1"},
        {{kel::ModControl, 0x09}, "CTRL+Tab"},
        {{kel::ModAlt, 0x08}, "ALT+BackSpace"},
        {{0, 0x00}, ""}, // nothing to offer as a preferred trigger
        {{kel::ModAlt, 0x41}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kel::wayland::portalTrigger(c.binding), QString::fromLatin1(c.trigger)) << c.trigger;
}

// The expected codes are a key code OR-ed with modifier bits. 16777225 is 0x01000009, the Print
// code in the Shift line, and 150994953 is that plus the Alt bit 0x08000000 (Ctrl is 0x04000000,
// so Alt and Ctrl together make 0x0C000000).
TEST(KdeKeyCode, CodesOfTheHotKeyTable)
{
    using kel::HotKeyBinding;
    EXPECT_EQ(kel::wayland::qtKeyCode({0, 0x2C}), 16777225);                            // Print
    EXPECT_EQ(kel::wayland::qtKeyCode({kel::ModAlt, 0x2C}), 150994953);                 // Alt+Print
    EXPECT_EQ(kel::wayland::qtKeyCode({kel::ModControl, 0x31}), 0x04000000 | 0x31);     // Ctrl+1
    EXPECT_EQ(kel::wayland::qtKeyCode({kel::ModShift, 0x2C}), 0x02000000 | 0x01000009); // Shift+Print
    EXPECT_EQ(kel::wayland::qtKeyCode({kel::ModAlt | kel::ModControl, 0x09}), 0x0C000000 | 0x01000001);
    EXPECT_EQ(kel::wayland::qtKeyCode({kel::ModControl, 0x08}), 0x04000000 | 0x01000003); // Ctrl+BackSpace
    // A virtual key that is not in the table gives 0.
    EXPECT_EQ(kel::wayland::qtKeyCode({0, 0x41}), 0);
}

// Only a regular file of this user, with no other name, written since the request goes.
TEST(KWinScreenshot, RawPictureLayoutOfTheAnswer)
{
    // Takes QVariants so each field can be left out with QVariant(), or be given as a signed
    // value, an unsigned value or a string.
    const auto answer = [](QVariant type, QVariant width, QVariant height, QVariant stride, QVariant format) {
        return QVariantMap{{QStringLiteral("type"), type},
                           {QStringLiteral("width"), width},
                           {QStringLiteral("height"), height},
                           {QStringLiteral("stride"), stride},
                           {QStringLiteral("format"), format}};
    };
    const QVariant raw = QStringLiteral("raw");
    // The format is passed as its integer value, the way the answer carries it.
    const int premultiplied = QImage::Format_ARGB32_Premultiplied;
    // As KWin 5.27 answers for a 1920 × 1080 workspace, with unsigned sizes.
    using kel::wayland::rawPictureLayout;
    // Unsigned sizes (1920U) are accepted just like signed ones.
    const auto layout = rawPictureLayout(answer(raw, 1920U, 1080U, 7680U, premultiplied));
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->width, 1920);
    EXPECT_EQ(layout->height, 1080);
    EXPECT_EQ(layout->stride, 7680U);
    EXPECT_EQ(layout->format, QImage::Format_ARGB32_Premultiplied);
    // Rows of 3 pixels need 12 bytes. A stride of 16 adds padding, and that is allowed as long as
    // it is whole pixels.
    EXPECT_TRUE(rawPictureLayout(answer(raw, 3, 2, 16, int{QImage::Format_RGB32})).has_value()); // padded rows

    struct Refused {
        const char* why;
        QVariantMap answer;
    };
    // A stride must be at least width × 4 and a multiple of 4: 7676 is too short and 7682 is not a
    // multiple of 4. The 2^20-square case has a consistent stride of 2^22 and is refused only
    // because of its size.
    const Refused refused[] = {
        {"not raw", answer(QStringLiteral("png"), 1920, 1080, 7680, premultiplied)},
        {"no width", answer(raw, QVariant(), 1080, 7680, premultiplied)},
        {"zero height", answer(raw, 1920, 0, 7680, premultiplied)},
        {"negative width", answer(raw, -1, 1080, 7680, premultiplied)},
        {"rows shorter than their pixels", answer(raw, 1920, 1080, 7676, premultiplied)},
        {"rows not whole pixels", answer(raw, 1920, 1080, 7682, premultiplied)},
        {"larger than any screen", answer(raw, 1 << 20, 1 << 20, qulonglong{1} << 22, premultiplied)},
        {"not 32 bits a pixel", answer(raw, 1920, 1080, 5760, int{QImage::Format_RGB888})},
        {"no format at all", answer(raw, 1920, 1080, 7680, 9999)},
    };
    for (const Refused& each : refused)
        EXPECT_FALSE(rawPictureLayout(each.answer).has_value()) << each.why;
}

// removePortalFile removes a file only if it is a regular file with a single link and its
// modification time is not before the request time. Otherwise it returns false and leaves the file
// alone.
TEST(PortalFile, RemovedOnlyWhenWrittenForTheRequest)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&folder](const char* name) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
        return path;
    };
    // `now` is taken before the files are written, so a file written just after counts as written
    // for this request.
    const auto now = std::chrono::system_clock::now();
    const QString fresh = write("Screenshot-1.png");
    EXPECT_TRUE(kel::wayland::removePortalFile(fresh, now));
    EXPECT_FALSE(QFile::exists(fresh));

    const QString older = write("Screenshot-2.png"); // written long before the request
    // Moving the request time one minute after the write makes the file older than the request.
    EXPECT_FALSE(kel::wayland::removePortalFile(older, now + std::chrono::minutes(1)));
    EXPECT_TRUE(QFile::exists(older));

    const QString linked = folder.filePath(QStringLiteral("Screenshot-3.png"));
    ASSERT_TRUE(QFile::link(older, linked)); // a symbolic link: not removed, nor what it names
    EXPECT_FALSE(kel::wayland::removePortalFile(linked, now));
    EXPECT_TRUE(QFile::exists(older));

    const QString twoNames = write("Screenshot-4.png");
    const QString otherName = folder.filePath(QStringLiteral("kept.png"));
    // A hard link gives the file a second name, so it no longer has a link count of 1.
    ASSERT_EQ(::link(QFile::encodeName(twoNames).constData(), QFile::encodeName(otherName).constData()), 0);
    EXPECT_FALSE(kel::wayland::removePortalFile(twoNames, now));
    EXPECT_TRUE(QFile::exists(twoNames));

    // A folder and a missing path are both refused with false, not with an exception.
    EXPECT_FALSE(kel::wayland::removePortalFile(folder.path(), now)); // a folder
    EXPECT_FALSE(kel::wayland::removePortalFile(folder.filePath(QStringLiteral("missing.png")), now));
}

// The results of a Screenshot answer name a file of this machine by its absolute path, or nothing.
TEST(PortalFile, NamedByTheAnswer)
{
    // screenshotFileOf accepts only file URIs whose host is empty or localhost. It decodes percent
    // escapes, so %20 becomes a space, and it throws std::runtime_error for any other host,
    // scheme, relative or empty path, or non-string value.
    const auto uri = [](const QVariant& value) { return QVariantMap{{QStringLiteral("uri"), value}}; };
    EXPECT_EQ(kel::wayland::screenshotFileOf(uri(QStringLiteral("file:///tmp/out.png"))),
              QStringLiteral("/tmp/out.png"));
    EXPECT_EQ(kel::wayland::screenshotFileOf(uri(QStringLiteral("file:///home/u/Screenshot%20from%202026.png"))),
              QStringLiteral("/home/u/Screenshot from 2026.png"));
    EXPECT_EQ(kel::wayland::screenshotFileOf(uri(QStringLiteral("file://localhost/tmp/out.png"))),
              QStringLiteral("/tmp/out.png"));
    for (const QVariantMap& none : {QVariantMap{}, uri(QStringLiteral("file://elsewhere/tmp/out.png")),
                                    uri(QStringLiteral("file:///tmp/out%00.png")), // would name /tmp/out
                                    uri(QStringLiteral("http://localhost/out.png")), uri(QStringLiteral("out.png")),
                                    uri(QStringLiteral("file:")), uri(7)})
        EXPECT_THROW(kel::wayland::screenshotFileOf(none), std::runtime_error)
            << none.value(QStringLiteral("uri")).toString().toStdString();
}

// A window as the portals return it: opaque, within a shadow that fades out to transparent.
TEST(WindowPicture, ShadowCroppedAndTranslucencyLaidOnWhite)
{
    // The window is the 40 × 28 rectangle at 10,6. The rings drawn around it are translucent
    // black.
    QImage shot(60, 40, QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    for (int ring = 1; ring <= 8; ++ring) { // the shadow: black, alpha rising towards the window
        QPainter painter(&shot);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(10 - ring, 6 - ring, 40 + 2 * ring, 28 + 2 * ring), QColor(0, 0, 0, 100 - ring * 10));
    }
    {
        QPainter painter(&shot);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode replaces the shadow under the window rectangle instead of blending with it.
        painter.fillRect(QRect(10, 6, 40, 28), QColor(30, 120, 200));
    }
    // At alpha 128, red is laid on white as 30·128/255 + 255·127/255 ≈ 15 + 127 = 142, the value
    // checked at the window's 0,0.
    shot.setPixel(10, 6, qRgba(30, 120, 200, 128)); // a rounded corner's pixel
    const QImage window = kel::wayland::windowWithoutShadow(shot);
    // The crop is exactly the window rectangle and drops every shadow ring. The half-transparent
    // corner pixel at 10,6 stays inside it.
    ASSERT_EQ(window.size(), QSize(40, 28));
    // The result has no alpha channel left, because translucency has been laid on white.
    EXPECT_EQ(window.format(), QImage::Format_RGB32);
    EXPECT_EQ(window.pixel(20, 20), qRgb(30, 120, 200));
    EXPECT_EQ(window.pixel(39, 27), qRgb(30, 120, 200));
    EXPECT_EQ(window.pixel(0, 0), qRgb(142, 187, 227)); // half of the colour, half white

    // With nothing opaque there is nothing to crop to, so the whole picture is kept.
    QImage none(8, 8, QImage::Format_ARGB32); // nothing opaque: the whole picture, on white
    none.fill(QColor(0, 0, 0, 0));
    const QImage blank = kel::wayland::windowWithoutShadow(none);
    EXPECT_EQ(blank.size(), QSize(8, 8));
    EXPECT_EQ(blank.pixel(3, 3), qRgb(255, 255, 255));

    // A picture without alpha is returned unchanged by laidOnWhite.
    QImage opaque(4, 4, QImage::Format_RGB32); // no alpha: as it is
    opaque.fill(QColor(1, 2, 3));
    EXPECT_EQ(kel::wayland::laidOnWhite(opaque), opaque);
}

// A 37 x 23 screen with some translucent pixels.
QImage translucentScreen()
{
    // Red reaches at most 36·7 = 252 and green 22·11 = 242, so no channel wraps. Pixels where x +
    // y is a multiple of 9 have alpha 128. The image is fully determined, so two calls give equal
    // pictures.
    QImage screen(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            screen.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) % 256, (x + y) % 9 == 0 ? 128 : 255));
    return screen;
}

// Every source point, inverted or not, must give what Qt's own picture, laid on white and cut
// out, gives; `slack` is the rounding allowed in a channel.
void expectLandsLaidOnWhite(const std::function<kel::wayland::ScreenPicture()>& make, const QImage& screen, int slack)
{
    // The reference is the whole screen laid on white by laidOnWhite. Each pixel of each copy is
    // checked against it.
    const QImage onWhite = kel::wayland::laidOnWhite(screen);
    struct Case {
        int width, height, sourceX, sourceY;
    };
    // The regions are: the full screen; an inner part; a larger region starting at -4,-3 that runs
    // past every edge; one past the bottom-right corner (30 + 12 > 37); and one wholly outside at
    // x 100.
    for (const Case c :
         {Case{37, 23, 0, 0}, Case{10, 8, 5, 7}, Case{50, 30, -4, -3}, Case{12, 9, 30, 20}, Case{8, 8, 100, 0}}) {
        for (const kel::PixelCopy mode : {kel::PixelCopy::Plain, kel::PixelCopy::Inverted}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " from " << c.sourceX << "," << c.sourceY
                                            << (mode == kel::PixelCopy::Inverted ? " inverted" : ""));
            // A new picture is made for each copy, so no copy depends on an earlier one made from
            // the same object.
            kel::wayland::ScreenPicture picture = make();
            ASSERT_EQ(picture.width(), 37);
            ASSERT_EQ(picture.height(), 23);
            // Unfilled leaves the target as it is, so each pixel checked must have been written by
            // copyTo.
            kel::CaptureBitmap target(c.width, c.height, kel::CaptureBitmap::Unfilled{});
            picture.copyTo(target, c.sourceX, c.sourceY, mode);
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const QPoint from(x + c.sourceX, y + c.sourceY);
                    // Outside the screen the expected pixel is white in both modes; it is not
                    // inverted to black.
                    QRgb want = qRgb(255, 255, 255); // beyond the screen: white, inverted or not
                    if (onWhite.rect().contains(from)) {
                        want = onWhite.pixel(from);
                        if (mode == kel::PixelCopy::Inverted)
                            want = qRgb(255 - qRed(want), 255 - qGreen(want), 255 - qBlue(want));
                    }
                    // Target rows hold 3 bytes a pixel in blue, green, red order: byte 2 is red
                    // and byte 0 is blue.
                    const auto* got = target.row(y).data() + 3 * x;
                    const bool close = std::abs(got[2] - qRed(want)) <= slack &&
                                       std::abs(got[1] - qGreen(want)) <= slack &&
                                       std::abs(got[0] - qBlue(want)) <= slack;
                    // ASSERT stops the current region at the first wrong pixel instead of
                    // reporting every pixel.
                    ASSERT_TRUE(close) << "at " << x << "," << y << ": " << std::hex << qRgb(got[2], got[1], got[0])
                                       << " for " << want;
                }
            }
        }
    }
}

// The portal's PNG is decoded row by row straight into the capture.
TEST(ScreenPicture, PngRowsLandAsTheWholePictureWould)
{
    // The PNG keeps straight ARGB exactly, so the decoded rows must match with a slack of 0.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(translucentScreen().save(&buffer, "png"));
    expectLandsLaidOnWhite([&] { return kel::wayland::ScreenPicture(png, QStringLiteral("screen.png")); },
                           translucentScreen(), 0);
}

// KWin's premultiplied picture is laid on white from its premultiplied values (rounding apart).
TEST(ScreenPicture, PremultipliedPictureLandsLaidOnWhite)
{
    // Premultiplying rounds the channels of the alpha-128 pixels, so one step of slack is allowed
    // in each channel.
    const QImage premultiplied = translucentScreen().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    expectLandsLaidOnWhite([&] { return kel::wayland::ScreenPicture(premultiplied); }, translucentScreen(), 1);
    // toImage returns straight ARGB32, not the premultiplied format it was made from.
    EXPECT_EQ(kel::wayland::ScreenPicture(premultiplied).toImage().format(), QImage::Format_ARGB32);
}

// A damaged file fails with a message that names it, at the header or in the rows.
TEST(ScreenPicture, DamagedPngIsAnError)
{
    QImage screen(64, 64, QImage::Format_RGB32);
    screen.fill(QColor(10, 20, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(screen.save(&buffer, "png"));
    // With only 20 bytes the header is incomplete, so the constructor itself throws.
    EXPECT_THROW(kel::wayland::ScreenPicture(png.left(20), QStringLiteral("cut.png")), std::runtime_error);
    // Cutting 30 bytes off the end leaves the header intact, so construction succeeds and the
    // failure only shows up while the rows are copied.
    kel::wayland::ScreenPicture cut(png.left(png.size() - 30), QStringLiteral("cut.png"));
    kel::CaptureBitmap target(64, 64, kel::CaptureBitmap::Unfilled{});
    // try/catch is used here rather than EXPECT_THROW so the message can be checked for the file's
    // name.
    try {
        cut.copyTo(target, 0, 0, kel::PixelCopy::Plain);
        ADD_FAILURE() << "a picture cut short was read";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("cut.png"), std::string::npos) << failure.what();
    }
}

} // namespace
