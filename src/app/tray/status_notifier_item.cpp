#include "tray/status_notifier_item.h"

#include "dbus/dbus_structure.h"
#include "tray/dbus_menu.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QtEndian>

#include <chrono>

namespace kel::app::sni {

// One picture of the icon: (iiay), ARGB32 in network byte order.
struct Pixmap {
    int width = 0;
    int height = 0;
    QByteArray argb;
};

// The tool tip: (sa(iiay)ss), icon name, pictures, title, text.
struct ToolTip {
    QString iconName;
    QList<Pixmap> pixmaps;
    QString title;
    QString text;
};

QDBusArgument& operator<<(QDBusArgument& out, const Pixmap& pixmap)
{
    return dbus::writeStructure(out, pixmap.width, pixmap.height, pixmap.argb);
}

const QDBusArgument& operator>>(const QDBusArgument& in, Pixmap& pixmap)
{
    return dbus::readStructure(in, pixmap.width, pixmap.height, pixmap.argb);
}

QDBusArgument& operator<<(QDBusArgument& out, const ToolTip& tip)
{
    return dbus::writeStructure(out, tip.iconName, tip.pixmaps, tip.title, tip.text);
}

const QDBusArgument& operator>>(const QDBusArgument& in, ToolTip& tip)
{
    return dbus::readStructure(in, tip.iconName, tip.pixmaps, tip.title, tip.text);
}

} // namespace kel::app::sni

Q_DECLARE_METATYPE(kel::app::sni::Pixmap)
Q_DECLARE_METATYPE(kel::app::sni::ToolTip)

namespace kel::app {

namespace {

using sni::Pixmap;
using sni::ToolTip;

const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
// A host may drop a new item after a failure of its own while it first reads it (GNOME's
// AppIndicator extension did so with items registered under a name); asked again a moment later,
// it reads the item afresh. A host that keeps refusing is not asked for ever.
constexpr int kMostRegistrationsAgain = 3;
constexpr std::chrono::milliseconds kRegisterAgainAfter{1000};

QList<Pixmap> pixmapsOf(const QIcon& icon)
{
    QList<Pixmap> pixmaps;
    for (const int size : {16, 22, 24, 32, 48, 64}) {
        const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        QByteArray argb(static_cast<qsizetype>(image.width()) * image.height() * 4, Qt::Uninitialized);
        auto* out = reinterpret_cast<quint32*>(argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *out++ = qToBigEndian(row[x]);
        }
        pixmaps << Pixmap{image.width(), image.height(), argb};
    }
    return pixmaps;
}

} // namespace

StatusNotifierItem::StatusNotifierItem(const QIcon& icon, QMenu& menu, const QDBusConnection& bus, QObject* parent)
    : QDBusVirtualObject(parent),
      bus_(bus),
      icon_(icon),
      toolTip_(QStringLiteral("Kel Pictavo")),
      menu_(std::make_unique<DBusMenu>(menu, bus))
{
    dbus::registerStructureAndArray<Pixmap>();
    qDBusRegisterMetaType<ToolTip>();
}

StatusNotifierItem::~StatusNotifierItem() { hide(); }

bool StatusNotifierItem::show()
{
    if (shown_)
        return true;
    if (!bus_.isConnected() || !bus_.registerVirtualObject(kItemPath, this) ||
        !bus_.registerVirtualObject(DBusMenu::path(), menu_.get())) {
        bus_.unregisterObject(kItemPath);
        return false;
    }
    shown_ = true;
    registerWithWatcher();
    // A watcher that starts later (the desktop's tray restarted) learns of the item again.
    auto* watch = new QDBusServiceWatcher(kWatcherService, bus_, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watch, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        registeredAgain_ = 0;
        registerWithWatcher();
    });
    bus_.connect(kWatcherService, kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierItemUnregistered"), this,
                 SLOT(itemUnregistered(QString)));
    return true;
}

void StatusNotifierItem::hide()
{
    if (!shown_)
        return;
    shown_ = false;
    bus_.disconnect(kWatcherService, kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierItemUnregistered"),
                    this, SLOT(itemUnregistered(QString)));
    // The watcher forgets the item when the program's connection closes, at its end.
    bus_.unregisterObject(kItemPath);
    bus_.unregisterObject(DBusMenu::path());
}

void StatusNotifierItem::registerWithWatcher()
{
    if (!shown_)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath, kWatcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    // By its path, under the connection's own name: GNOME's AppIndicator extension follows an item
    // registered under a name of its own with a name watcher whose first report, when it comes
    // after the item's properties, wipes them, and the extension then drops the item.
    call << kItemPath;
    bus_.asyncCall(call);
}

bool StatusNotifierItem::namesThisItem(const QString& itemId) const
{
    // Watchers name it by its connection's name followed by its path (KDE) or by '@' and the path (GNOME).
    const QString connection = bus_.baseService();
    return itemId == connection + kItemPath || itemId == connection + QLatin1Char('@') + kItemPath;
}

void StatusNotifierItem::itemUnregistered(const QString& itemId)
{
    if (!shown_ || !namesThisItem(itemId) || registeredAgain_ >= kMostRegistrationsAgain)
        return;
    ++registeredAgain_;
    QTimer::singleShot(kRegisterAgainAfter, this, &StatusNotifierItem::registerWithWatcher);
}

void StatusNotifierItem::emitSignal(const QString& name)
{
    bus_.send(QDBusMessage::createSignal(kItemPath, kItemInterface, name));
}

void StatusNotifierItem::setToolTip(const QString& text)
{
    toolTip_ = text;
    if (shown_)
        emitSignal(QStringLiteral("NewToolTip"));
}

QVariantMap StatusNotifierItem::properties() const
{
    // The first line of the tool tip is its title, the rest its text.
    const qsizetype newline = toolTip_.indexOf(QLatin1Char('\n'));
    const ToolTip tip{QString(),
                      {},
                      newline < 0 ? toolTip_ : toolTip_.left(newline),
                      newline < 0 ? QString() : toolTip_.mid(newline + 1)};
    return {
        {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
        {QStringLiteral("Id"), QStringLiteral("kelpictavo")},
        {QStringLiteral("Title"), QStringLiteral("Kel Pictavo")},
        {QStringLiteral("Status"), QStringLiteral("Active")},
        {QStringLiteral("WindowId"), 0},
        {QStringLiteral("IconThemePath"), QString()},
        {QStringLiteral("IconName"), QString()},
        {QStringLiteral("IconPixmap"), QVariant::fromValue(pixmapsOf(icon_))},
        {QStringLiteral("OverlayIconName"), QString()},
        {QStringLiteral("OverlayIconPixmap"), QVariant::fromValue(QList<Pixmap>())},
        {QStringLiteral("AttentionIconName"), QString()},
        {QStringLiteral("AttentionIconPixmap"), QVariant::fromValue(QList<Pixmap>())},
        {QStringLiteral("AttentionMovieName"), QString()},
        {QStringLiteral("ToolTip"), QVariant::fromValue(tip)},
        {QStringLiteral("ItemIsMenu"), true},
        {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(DBusMenu::path()))},
    };
}

QString StatusNotifierItem::introspect(const QString& /*path*/) const
{
    return QString::fromLatin1(R"xml(<interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconThemePath" type="s" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
  <method name="Activate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
  <method name="Scroll"><arg type="i" direction="in"/><arg type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg type="s"/></signal>
</interface>
)xml");
}

bool StatusNotifierItem::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    const QString member = message.member();
    if (answerPropertiesCall(message, connection, properties()))
        return true;
    // The host draws the menu (ItemIsMenu); the buttons themselves have nothing else to do.
    if (member == QStringLiteral("ContextMenu") || member == QStringLiteral("Activate") ||
        member == QStringLiteral("SecondaryActivate") || member == QStringLiteral("Scroll"))
        return connection.send(message.createReply());
    return false;
}

} // namespace kel::app
