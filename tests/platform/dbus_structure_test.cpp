// The program's D-Bus structures as they travel: each value goes over a private peer-to-peer bus
// to an object that sends its arguments back, and must come back whole, with D-Bus's signature.

#include "dbus/bus_call.h"
#include "dbus/dbus_structure.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServer>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <utility>

namespace {

// (sa{sv}): an id and its properties.
struct Entry {
    // Defaulted equality compares id, then properties, member by member; cameBackAs below relies
    // on it to judge an echoed Entry against the one sent.
    QString id;
    QVariantMap properties;
    bool operator==(const Entry&) const = default;
};

// (iiay): a picture's size and bytes.
struct Picture {
    int width = 0;
    int height = 0;
    QByteArray bytes;
    bool operator==(const Picture&) const = default;
};

// (sa(iiay)): a structure holding an array of structures.
struct Album {
    QString title;
    QList<Picture> pictures;
    bool operator==(const Album&) const = default;
};

// Each pair of operators is what QtDBus calls to marshal and unmarshal the type. Fields are
// positional on the wire, so the reader must take them in the same order the writer gave them, or
// values land in the wrong members.
QDBusArgument& operator<<(QDBusArgument& out, const Entry& entry)
{
    return kel::dbus::writeStructure(out, entry.id, entry.properties);
}
const QDBusArgument& operator>>(const QDBusArgument& in, Entry& entry)
{
    return kel::dbus::readStructure(in, entry.id, entry.properties);
}
QDBusArgument& operator<<(QDBusArgument& out, const Picture& picture)
{
    return kel::dbus::writeStructure(out, picture.width, picture.height, picture.bytes);
}
const QDBusArgument& operator>>(const QDBusArgument& in, Picture& picture)
{
    return kel::dbus::readStructure(in, picture.width, picture.height, picture.bytes);
}
// pictures is a QList<Picture>, so each element goes through Picture's operators above, nesting
// (iiay) in an array inside this structure.
QDBusArgument& operator<<(QDBusArgument& out, const Album& album)
{
    return kel::dbus::writeStructure(out, album.title, album.pictures);
}
const QDBusArgument& operator>>(const QDBusArgument& in, Album& album)
{
    return kel::dbus::readStructure(in, album.title, album.pictures);
}

} // namespace

// Lets QVariant::fromValue and value<T>() carry these types. The macro must stand at global scope,
// outside the anonymous namespace.
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Picture)
Q_DECLARE_METATYPE(Album)

namespace {

// Kept at namespace scope because QCoreApplication holds on to argc and argv for as long as it
// lives.
int argc = 1;
char name[] = "kel_dbus_unit_tests";
char* argv[] = {name, nullptr};

const QString EchoPath = QStringLiteral("/echo");

// Answers every call with the arguments it came with.
class Echo final : public QDBusVirtualObject {
public:
    // Empty introspection data is enough, as the client never introspects; it builds each call by
    // hand.
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Replying with the call's own arguments sends back exactly what the client marshalled.
        // Returning send's result tells QtDBus whether the message was handled.
        return connection.send(message.createReply(message.arguments()));
    }
};

// A bus of two ends in this process: the server's end holds the echo, the client calls it.
class PeerBus {
public:
    PeerBus()
    {
        // The server's end exists only once a peer connects, and this slot runs from the event
        // loop, so the constructor has to pump events until it fires.
        QObject::connect(&server_, &QDBusServer::newConnection, [this](const QDBusConnection& end) {
            serverEnd_ = end;
            serverEnd_->registerVirtualObject(EchoPath, &echo_);
        });
        // The name "client" is what the destructor disconnects by.
        client_ = QDBusConnection::connectToPeer(server_.address(), QStringLiteral("client"));
        const QDeadlineTimer deadline(std::chrono::seconds(10));
        // Waits up to ten seconds, in 20 ms slices. If no peer arrives, serverEnd_ stays empty and
        // ready() reports false instead of the constructor failing.
        while (!serverEnd_ && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ~PeerBus() { QDBusConnection::disconnectFromPeer(QStringLiteral("client")); }
    PeerBus(const PeerBus&) = delete;
    PeerBus& operator=(const PeerBus&) = delete;

    bool ready() const { return client_.isConnected() && serverEnd_.has_value(); }

    // The value sent to the echo, as it came back.
    QDBusArgument echoed(const QVariant& value)
    {
        // A peer connection has no bus daemon to route by service name, so the service is empty.
        // Echo answers any member on this path, so the interface and member names only have to be
        // valid.
        QDBusMessage call = QDBusMessage::createMethodCall(QString(), EchoPath, QStringLiteral("org.kelpictavo.Echo"),
                                                           QStringLiteral("Echo"));
        call << value;
        const QDBusMessage reply = kel::dbus::callWithEventLoop(client_, call, std::chrono::seconds(10));
        // EXPECT rather than ASSERT, since the function returns a value. On an error reply,
        // argument 0 is absent and a default QDBusArgument comes back, so the case's checks fail
        // too.
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // Received structures and arrays arrive as QDBusArgument, because the receiving side does
        // not know the C++ type.
        return reply.arguments().value(0).value<QDBusArgument>();
    }

private:
    QDBusServer server_;
    Echo echo_;
    // Optional marks whether a peer has connected yet; client_ starts as an unconnected
    // placeholder until the constructor assigns it.
    std::optional<QDBusConnection> serverEnd_;
    QDBusConnection client_{QString()};
};

// Unmarshals the echoed argument as Value through its operator>> and compares it with == to the
// value sent. Using one function-pointer type lets a single table hold cases of different types.
template <typename Value>
bool cameBackAs(const QDBusArgument& back, const QVariant& sent)
{
    return qdbus_cast<Value>(back) == sent.value<Value>();
}

TEST(DBusStructure, ValuesComeBackWhole)
{
    QCoreApplication application(argc, argv);
    // Every type is registered before PeerBus sends anything.
    kel::dbus::registerStructureAndArray<Entry>();
    kel::dbus::registerStructureAndArray<Picture>();
    kel::dbus::registerStructureAndArray<Album>();
    PeerBus bus;
    ASSERT_TRUE(bus.ready());

    // The non-ASCII description checks that text passes through the UTF-8 strings of D-Bus intact.
    const Entry shortcut{QStringLiteral("window"),
                         {{QStringLiteral("description"), QStringLiteral("ウィンドウを取り込む")},
                          {QStringLiteral("preferred_trigger"), QStringLiteral("ALT+Print")}}};
    // The explicit length of 4 keeps the embedded zero byte, which would otherwise end the
    // literal.
    const Picture dot{1, 1, QByteArray("\xff\x00\x00\xff", 4)};
    const struct {
        const char* name;
        QVariant value;
        const char* signature;
        bool (*same)(const QDBusArgument&, const QVariant&);
    } cases[] = {
        {"empty entry", QVariant::fromValue(Entry{}), "(sa{sv})", cameBackAs<Entry>},
        {"entry", QVariant::fromValue(shortcut), "(sa{sv})", cameBackAs<Entry>},
        {"no entries", QVariant::fromValue(QList<Entry>{}), "a(sa{sv})", cameBackAs<QList<Entry>>},
        {"two entries", QVariant::fromValue(QList<Entry>{shortcut, Entry{}}), "a(sa{sv})", cameBackAs<QList<Entry>>},
        {"picture", QVariant::fromValue(dot), "(iiay)", cameBackAs<Picture>},
        {"pictures", QVariant::fromValue(QList<Picture>{dot, Picture{}}), "a(iiay)", cameBackAs<QList<Picture>>},
        {"album without pictures", QVariant::fromValue(Album{QStringLiteral("none"), {}}), "(sa(iiay))",
         cameBackAs<Album>},
        {"album", QVariant::fromValue(Album{QStringLiteral("two"), {dot, Picture{}}}), "(sa(iiay))", cameBackAs<Album>},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QDBusArgument back = bus.echoed(each.value);
        // currentSignature is the signature of the value at the argument's position: here the
        // whole structure or array, so nesting errors show up in it.
        EXPECT_EQ(back.currentSignature().toStdString(), each.signature);
        EXPECT_TRUE(each.same(back, each.value));
    }
}

} // namespace
