// The Wayland layer's parts that need no compositor: reading sway's tree, the framing of its IPC
// socket, and the portal's trigger names for the hot-key table.

#include "hotkeys/hotkey_binding.h"
#include "wayland/portal_shortcuts.h"
#include "wayland/sway_ipc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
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
    const auto node = [focusedName](const char* name, const char* type, const char* rect, const QString& children,
                                    const QString& floating = {}) {
        return QStringLiteral(R"({"name":"%1","type":"%2","focused":%3,"rect":%4,"nodes":[%5],"floating_nodes":[%6]})")
            .arg(QLatin1String(name), QLatin1String(type),
                 std::strcmp(name, focusedName) == 0 ? QStringLiteral("true") : QStringLiteral("false"),
                 QLatin1String(rect), children, floating);
    };
    const QString left = node("left", "con", R"({"x":0,"y":0,"width":960,"height":1080})", "");
    const QString right = node("right", "con", R"({"x":960,"y":0,"width":960,"height":1080})", "");
    const QString floating = node("floating", "floating_con", R"({"x":-40,"y":300,"width":400,"height":300})", "");
    const QString workspace =
        node("1", "workspace", R"({"x":0,"y":0,"width":1920,"height":1080})", left + ',' + right, floating);
    const QString output = node("HEADLESS-1", "output", R"({"x":0,"y":0,"width":1920,"height":1080})", workspace);
    return node("root", "root", R"({"x":0,"y":0,"width":1920,"height":1080})", output).toUtf8();
}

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
        EXPECT_EQ(focus ? std::optional(focus->window) : std::nullopt, c.expected) << c.focused;
        if (focus) {
            EXPECT_EQ(focus->layout, layout) << c.focused;
        }
    }
    // Outputs left of the first one: the layout starts at a negative x.
    const auto focus = kel::wayland::focusedWindowIn(
        R"({"type":"root","rect":{"x":-1280,"y":-200,"width":3200,"height":1280},"nodes":[)"
        R"({"type":"con","focused":true,"rect":{"x":-1000,"y":0,"width":400,"height":300}}]})");
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->window, (ScreenRect{-1000, 0, -600, 300}));
    EXPECT_EQ(focus->layout, (ScreenRect{-1280, -200, 1920, 1080}));
}

// The picture of the whole layout starts at the layout's corner and has the largest output scale.
TEST(SwayTree, WindowInThePictureOfTheLayout)
{
    struct Case {
        const char* what;
        ScreenRect layout;
        int width, height; // of the picture
        ScreenRect expected;
    };
    const ScreenRect window{100, 50, 500, 350};
    const Case cases[] = {
        {"scale 1", {0, 0, 1920, 1080}, 1920, 1080, window},
        {"scale 2", {0, 0, 1920, 1080}, 3840, 2160, {200, 100, 1000, 700}},
        {"scale 1.5", {0, 0, 1280, 720}, 1920, 1080, {150, 75, 750, 525}},
        {"an output left of and above 0,0", {-1280, -200, 1920, 1080}, 3200, 1280, {1380, 250, 1780, 550}},
        {"no layout in the answer", {}, 1920, 1080, window},
        {"no picture", {0, 0, 1920, 1080}, 0, 0, window},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kel::wayland::windowInPicture({window, c.layout}, c.width, c.height), c.expected) << c.what;
}

TEST(SwayTree, AnswerThatIsNoTree)
{
    EXPECT_EQ(kel::wayland::focusedWindowIn(""), std::nullopt);
    EXPECT_EQ(kel::wayland::focusedWindowIn("[1,2]"), std::nullopt);
    EXPECT_EQ(kel::wayland::focusedWindowIn(R"({"focused":true,"type":"con")"), std::nullopt); // cut short
}

// A one-shot sway stand-in: reads one request, checks it is GET_TREE, answers `payload`.
class FakeSway {
public:
    explicit FakeSway(std::string payload, quint32 answerType = 4)
    {
        path_ =
            (std::filesystem::temp_directory_path() / ("kel-sway-" + std::to_string(::getpid()) + ".sock")).string();
        ::unlink(path_.c_str());
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(listener_, 1), 0);
        server_ = std::thread([this, payload = std::move(payload), answerType] {
            const int client = ::accept(listener_, nullptr, nullptr);
            std::array<char, 14> header{};
            std::size_t got = 0;
            while (got < header.size()) {
                const ssize_t n = ::read(client, header.data() + got, header.size() - got);
                if (n <= 0)
                    break;
                got += static_cast<std::size_t>(n);
            }
            quint32 type = 0;
            std::memcpy(&type, header.data() + 10, 4);
            requestWasGetTree = got == header.size() && std::memcmp(header.data(), "i3-ipc", 6) == 0 && type == 4;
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
    ~FakeSway()
    {
        server_.join();
        ::close(listener_);
        ::unlink(path_.c_str());
    }
    QString path() const { return QString::fromStdString(path_); }
    bool requestWasGetTree = false;

private:
    std::string path_;
    int listener_ = -1;
    std::thread server_;
};

TEST(SwayIpc, AsksForTheTreeAndReadsTheWholeAnswer)
{
    const QByteArray tree = treeWithFocus("right");
    std::optional<QByteArray> answer;
    {
        FakeSway sway(tree.toStdString());
        answer = kel::wayland::swayTree(sway.path(), std::chrono::seconds(5));
        ASSERT_TRUE(answer.has_value());
        EXPECT_TRUE(sway.requestWasGetTree);
    }
    EXPECT_EQ(*answer, tree);
}

TEST(SwayIpc, AnswerOfAnotherTypeIsNoTree)
{
    FakeSway sway("{}", 0);
    EXPECT_EQ(kel::wayland::swayTree(sway.path(), std::chrono::seconds(5)), std::nullopt);
}

TEST(SwayIpc, NoSwayIsNoTree)
{
    EXPECT_EQ(kel::wayland::swayTree(QStringLiteral("/nonexistent/sway-ipc.sock"), std::chrono::seconds(1)),
              std::nullopt);
}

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

} // namespace
