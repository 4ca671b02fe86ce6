/*
 * Asks sway for its layout tree over the i3 IPC protocol and finds the focused window in it.
 * swayTree writes a GET_TREE request with no payload, then reads the answer's header and JSON body
 * through readExactly. focusedWindowIn parses that JSON, walks it depth first with focusedIn, and
 * takes each rectangle through rectOf.
 */
#include "wayland/sway_ipc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

#include <array>
#include <cstring>
#include <limits>

namespace kel::wayland {

namespace {

constexpr std::array<char, 6> Magic{'i', '3', '-', 'i', 'p', 'c'};
constexpr quint32 GetTree = 4;
constexpr qsizetype HeaderSize = 14; // magic, payload length, message type (native byte order)
// 64 MiB. A larger stated length is refused before anything is allocated.
constexpr quint32 LargestAnswer = 64u << 20;

// Nullopt when the far edge lies beyond what an int holds.
std::optional<ScreenRect> rectOf(const QJsonObject& node)
{
    const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
    const int x = rect.value(QStringLiteral("x")).toInt();
    const int y = rect.value(QStringLiteral("y")).toInt();
    // The sums are 64-bit: x = 100 with width = 2147483600 gives a right edge of 2147483700, which
    // is past INT_MAX, so the result is nullopt.
    const qint64 right = qint64{x} + rect.value(QStringLiteral("width")).toInt();
    const qint64 bottom = qint64{y} + rect.value(QStringLiteral("height")).toInt();
    const auto fits = [](qint64 v) {
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
    };
    if (!fits(right) || !fits(bottom))
        return std::nullopt;
    return ScreenRect{x, y, static_cast<int>(right), static_cast<int>(bottom)};
}

std::optional<ScreenRect> focusedIn(const QJsonObject& node)
{
    if (node.value(QStringLiteral("focused")).toBool()) {
        // Workspaces and outputs take focus too when they are empty: only windows count.
        const QString type = node.value(QStringLiteral("type")).toString();
        if (type != QLatin1String("con") && type != QLatin1String("floating_con"))
            return std::nullopt;
        return rectOf(node);
    }
    // Tiled children are searched before floating ones, and the first focused window found wins. A
    // focused workspace ends only its own branch; its siblings are still searched.
    for (const auto* key : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(key)).toArray()) {
            if (auto found = focusedIn(child.toObject()))
                return found;
        }
    }
    return std::nullopt;
}

bool readExactly(QLocalSocket& socket, char* into, qint64 size, int limitMs)
{
    qint64 done = 0;
    while (done < size) {
        // This waits only when nothing is buffered. Each wait may take the whole limit, so one
        // answer can take several limits in all.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(limitMs))
            return false;
        // read may return fewer bytes than asked, hence the loop. A negative count is a socket
        // error.
        const qint64 got = socket.read(into + done, size - done);
        if (got < 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace

std::optional<WindowInLayout> focusedWindowIn(const QByteArray& treeJson)
{
    const QJsonDocument tree = QJsonDocument::fromJson(treeJson);
    if (!tree.isObject())
        return std::nullopt;
    const auto window = focusedIn(tree.object());
    // With no root rectangle the layout is empty, and windowInPicture then returns the window's
    // rectangle unchanged.
    if (!window)
        return std::nullopt;
    // The root's rectangle is the bounding box of all outputs.
    return WindowInLayout{*window, rectOf(tree.object()).value_or(ScreenRect{})};
}

std::optional<QByteArray> swayTree(const QString& socketPath, std::chrono::milliseconds limit)
{
    const int limitMs = static_cast<int>(limit.count());
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(limitMs))
        return std::nullopt;

    QByteArray request(HeaderSize, '\0');
    std::memcpy(request.data(), Magic.data(), Magic.size());
    const quint32 noPayload = 0;
    // The length field is zero because GET_TREE carries no payload. Both fields are in native byte
    // order, as the protocol uses.
    std::memcpy(request.data() + 6, &noPayload, 4);
    std::memcpy(request.data() + 10, &GetTree, 4);
    socket.write(request);
    if (!socket.waitForBytesWritten(limitMs))
        return std::nullopt;

    std::array<char, HeaderSize> header{};
    if (!readExactly(socket, header.data(), HeaderSize, limitMs) ||
        std::memcmp(header.data(), Magic.data(), Magic.size()) != 0)
        return std::nullopt;
    quint32 length = 0;
    quint32 type = 0;
    std::memcpy(&length, header.data() + 6, 4);
    std::memcpy(&type, header.data() + 10, 4);
    // An answer of another type, or one longer than LargestAnswer, ends the exchange.
    if (type != GetTree || length > LargestAnswer)
        return std::nullopt;
    QByteArray answer(static_cast<qsizetype>(length), '\0');
    if (!readExactly(socket, answer.data(), length, limitMs))
        return std::nullopt;
    return answer;
}

} // namespace kel::wayland
