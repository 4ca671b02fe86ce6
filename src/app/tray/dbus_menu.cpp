/*
 * Publishes the visible actions of a QMenu as a flat com.canonical.dbusmenu tree. The root has id
 * 0, and the items are numbered 1..n by their position among the actions visible at the time of
 * each call. handleMessage answers the Properties interface first, then each dbusmenu method, and
 * builds every answer from propertiesOf. A change of any watched action raises revision_ and sends
 * LayoutUpdated, so the host reads the layout again. Item and Node are the wire structures of
 * those replies.
 */
#include "tray/dbus_menu.h"

#include "dbus/dbus_structure.h"

#include <QAction>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMenu>

namespace kel::app::dbusmenu {

// An item and its properties: (ia{sv}).
struct Item {
    int id = 0;
    QVariantMap properties;
};

// A node of the layout: (ia{sv}av), its children as variants holding nodes.
struct Node {
    int id = 0;
    QVariantMap properties;
    QVariantList children;
};

QDBusArgument& operator<<(QDBusArgument& out, const Item& item)
{
    return dbus::writeStructure(out, item.id, item.properties);
}

const QDBusArgument& operator>>(const QDBusArgument& in, Item& item)
{
    return dbus::readStructure(in, item.id, item.properties);
}

QDBusArgument& operator<<(QDBusArgument& out, const Node& node)
{
    // The children go out as "av", so each QVariant is wrapped in a QDBusVariant. The reader below
    // unwraps them again.
    QList<QDBusVariant> children;
    for (const QVariant& child : node.children)
        children << QDBusVariant(child);
    return dbus::writeStructure(out, node.id, node.properties, children);
}

const QDBusArgument& operator>>(const QDBusArgument& in, Node& node)
{
    QList<QDBusVariant> children;
    dbus::readStructure(in, node.id, node.properties, children);
    // Cleared first so that reading into a reused Node replaces its old children instead of adding
    // to them.
    node.children.clear();
    for (const QDBusVariant& child : children)
        node.children << child.variant();
    return in;
}

} // namespace kel::app::dbusmenu

Q_DECLARE_METATYPE(kel::app::dbusmenu::Item)
Q_DECLARE_METATYPE(kel::app::dbusmenu::Node)

namespace kel::app {

namespace {

using dbusmenu::Item;
using dbusmenu::Node;

const QString kInterface = QStringLiteral("com.canonical.dbusmenu");
constexpr int kRootId = 0;

// Qt marks the mnemonic with '&', dbusmenu with '_'.
QString dbusLabel(QString text)
{
    // Literal underscores are doubled before any '&' is converted, so they are not taken for
    // mnemonics. For example, "a_b" becomes "a__b".
    text.replace(QLatin1Char('_'), QStringLiteral("__"));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        // "&&" is a literal '&': one is removed, and ++i then steps past the one that stays.
        // "R&&D" becomes "R&D", and "&Save" becomes "_Save".
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
            text.remove(i, 1);
        else
            text[i] = QLatin1Char('_');
    }
    return text;
}

} // namespace

bool answerPropertiesCall(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& properties)
{
    if (message.interface() != QStringLiteral("org.freedesktop.DBus.Properties"))
        return false;
    const QVariantList in = message.arguments();
    // Any other Properties call, such as Set or a Get with wrong arguments or an unknown name,
    // gets an InvalidArgs error. The result is then the send result, not false.
    if (message.member() == QStringLiteral("GetAll"))
        return connection.send(message.createReply(QVariant::fromValue(properties)));
    // Get's arguments are (interface, name), so the name is in[1].
    if (message.member() == QStringLiteral("Get") && in.size() == 2 && properties.contains(in[1].toString()))
        return connection.send(
            message.createReply(QVariant::fromValue(QDBusVariant(properties.value(in[1].toString())))));
    return connection.send(message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("no such property")));
}

DBusMenu::DBusMenu(QMenu& menu, const QDBusConnection& bus, QObject* parent)
    : QDBusVirtualObject(parent),
      menu_(menu),
      bus_(bus)
{
    // The types must be registered before replies wrap Item or Node in a QVariant.
    dbus::registerStructureAndArray<Item>();
    qDBusRegisterMetaType<Node>();
    // Only the actions present now are connected, so actions added later do not announce their
    // changes.
    for (QAction* action : menu_.actions())
        connect(action, &QAction::changed, this, &DBusMenu::changed);
}

QString DBusMenu::path() { return QStringLiteral("/MenuBar"); }

QList<QAction*> DBusMenu::actions() const
{
    QList<QAction*> visible;
    for (QAction* action : menu_.actions())
        if (action->isVisible())
            visible << action;
    return visible;
}

QVariantMap DBusMenu::propertiesOf(int id) const
{
    if (id == kRootId)
        return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
    const QList<QAction*> items = actions();
    // Ids outside 1..n get an empty map. With three visible actions, id 4 gives {}.
    if (id < 1 || id > items.size())
        return {};
    const QAction* action = items[id - 1];
    // A separator carries only its type, with no label or enabled state.
    if (action->isSeparator())
        return {{QStringLiteral("type"), QStringLiteral("separator")}};
    return {{QStringLiteral("label"), dbusLabel(action->text())}, {QStringLiteral("enabled"), action->isEnabled()}};
}

void DBusMenu::changed()
{
    // The revision starts at 1. LayoutUpdated with parent 0 tells the host that the whole tree may
    // have changed.
    ++revision_;
    QDBusMessage signal = QDBusMessage::createSignal(path(), kInterface, QStringLiteral("LayoutUpdated"));
    signal << revision_ << kRootId;
    bus_.send(signal);
}

QString DBusMenu::introspect(const QString& /*path*/) const
{
    return QString::fromLatin1(R"xml(<interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout"><arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="as" direction="in"/><arg type="u" direction="out"/><arg type="(ia{sv}av)" direction="out"/></method>
  <method name="GetGroupProperties"><arg type="ai" direction="in"/><arg type="as" direction="in"/><arg type="a(ia{sv})" direction="out"/></method>
  <method name="GetProperty"><arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="Event"><arg type="i" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="in"/><arg type="u" direction="in"/></method>
  <method name="AboutToShow"><arg type="i" direction="in"/><arg type="b" direction="out"/></method>
  <signal name="LayoutUpdated"><arg type="u"/><arg type="i"/></signal>
</interface>
)xml");
}

bool DBusMenu::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString member = message.member();
    const QVariantList in = message.arguments();
    // These are the properties of the menu object itself, not of its items.
    if (answerPropertiesCall(message, connection,
                             {{QStringLiteral("Version"), 3U},
                              {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
                              {QStringLiteral("Status"), QStringLiteral("normal")},
                              {QStringLiteral("IconThemePath"), QStringList()}}))
        return true;
    if (member == QStringLiteral("GetLayout")) {
        // The recursion depth and property-name arguments are ignored. Only the root gets
        // children, each child is sent without children, and any other parent gets a childless
        // node.
        const int parent = in.value(0).toInt();
        Node node{parent, propertiesOf(parent), {}};
        if (parent == kRootId)
            for (int id = 1; id <= actions().size(); ++id)
                node.children << QVariant::fromValue(Node{id, propertiesOf(id), {}});
        // The reply is (u revision, (ia{sv}av) layout), built in that order.
        QDBusMessage reply = message.createReply(QVariant(revision_));
        reply << QVariant::fromValue(node);
        return connection.send(reply);
    }
    if (member == QStringLiteral("GetGroupProperties")) {
        QList<int> wanted;
        // The "ai" argument may still be an undecoded QDBusArgument or may already be a
        // QList<int>, so both forms are read.
        if (in.value(0).canConvert<QDBusArgument>())
            in.value(0).value<QDBusArgument>() >> wanted;
        else
            wanted = in.value(0).value<QList<int>>();
        QList<Item> items;
        for (const int id : wanted)
            items << Item{id, propertiesOf(id)};
        return connection.send(message.createReply(QVariant::fromValue(items)));
    }
    if (member == QStringLiteral("GetProperty"))
        return connection.send(message.createReply(
            QVariant::fromValue(QDBusVariant(propertiesOf(in.value(0).toInt()).value(in.value(1).toString())))));
    if (member == QStringLiteral("Event")) {
        const int id = in.value(0).toInt();
        const QList<QAction*> items = actions();
        // A click triggers only an enabled action that is still visible and in range. Every Event
        // is answered with an empty reply, whatever its kind.
        if (in.value(1).toString() == QStringLiteral("clicked") && id >= 1 && id <= items.size() &&
            items[id - 1]->isEnabled())
            items[id - 1]->trigger();
        else if (in.value(1).toString() == QStringLiteral("opened") && id == kRootId)
            emit menu_.aboutToShow();
        return connection.send(message.createReply());
    }
    if (member == QStringLiteral("AboutToShow")) {
        if (in.value(0).toInt() == kRootId)
            emit menu_.aboutToShow();
        // False tells the host it need not fetch the layout again.
        return connection.send(message.createReply(QVariant(false)));
    }
    // Returning false leaves unknown members unhandled.
    return false;
}

} // namespace kel::app
