#include "tray/tray_icon.h"

#include "notices/desktop_notifications.h"
#include "tray/menu_actions.h"
#include "tray/status_notifier_host.h"
#include "tray/status_notifier_item.h"

#include <QAction>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMenu>

#include <utility>

namespace kel::app {

namespace {

constexpr int kMessageMs = 15000;
constexpr int kPollMs = 250;
constexpr int kSlowPollMs = 2000;
// An embedded icon that has not been given a place by then gets its balloon where it is.
constexpr qint64 kPlaceWaitMs = 10000;

} // namespace

TrayIcon::TrayIcon(const QIcon& icon, const MenuActions& actions, bool hostDrawsMenu, QObject* parent)
    : QObject(parent),
      menu_(std::make_unique<QMenu>()),
      image_(icon),
      toolTip_(QStringLiteral("Kel Pictavo")),
      notifications_(std::make_unique<DesktopNotifications>())
{
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    for (QAction* action : {actions.MN_Set, actions.MN_Open, actions.MN_Preview, actions.MN_Exit}) {
        menu_->addAction(action);
        // A menu is a window of its own, so its items' status tips do not reach the settings
        // window's status bar by themselves.
        connect(action, &QAction::hovered, this, [this, action] { emit hintChanged(action->statusTip()); });
    }
    connect(menu_.get(), &QMenu::aboutToShow, this, &TrayIcon::menuOpening);
    connect(&waitForPlace_, &QTimer::timeout, this, &TrayIcon::tellPending);
    connect(notifications_.get(), &DesktopNotifications::shown, this, [this](quint64 handle) {
        if (handle == notification_ && !pendingMessage_.isEmpty())
            emit told(std::exchange(pendingMessage_, QString()));
    });
    // On Wayland the icon is a StatusNotifierItem of our own that declares itself a menu, so that
    // the host draws the menu for either button; it is made no earlier than a host runs. On X11
    // Qt chooses the kind of tray once, when the first icon object is made: a StatusNotifierItem
    // where a host runs then, which carries the menu for its host to draw, else an XEmbed icon
    // that waits for a tray by itself and opens the menu here for the left and the right press.
    // Whether this is a Wayland session is the desktop session's to say (it draws its menu there).
    wayland_ = hostDrawsMenu;
    hostShowsMenu_ = wayland_ || StatusNotifierHostWatch::hostRegistered();
    if (!wayland_)
        makeIcon();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::makeIcon()
{
    if (wayland_) {
        item_ = std::make_unique<StatusNotifierItem>(image_, *menu_, QDBusConnection::sessionBus());
        item_->setToolTip(toolTip_);
        return;
    }
    icon_ = std::make_unique<QSystemTrayIcon>(image_);
    icon_->setToolTip(toolTip_);
    if (hostShowsMenu_)
        icon_->setContextMenu(menu_.get());
    connect(icon_.get(), &QSystemTrayIcon::activated, this, &TrayIcon::TaskTrayEvent);
}

void TrayIcon::showIcon()
{
    if (icon_)
        icon_->show();
    if (item_)
        item_->show();
}

bool TrayIcon::iconShown() const
{
    return (icon_ && icon_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) || (item_ && item_->isVisible());
}

void TrayIcon::MakeTrayIcon()
{
    wanted_ = true;
    if (!icon_ && !item_ && !hostWatch_) {
        if (StatusNotifierHostWatch::hostRegistered()) {
            makeIcon();
        } else {
            hostWatch_ = std::make_unique<StatusNotifierHostWatch>();
            connect(hostWatch_.get(), &StatusNotifierHostWatch::hostAppeared, this, &TrayIcon::hostAppeared);
        }
    }
    showIcon();
}

void TrayIcon::hostAppeared()
{
    makeIcon();
    if (!wanted_)
        return;
    showIcon();
    tellPending();
}

void TrayIcon::remove()
{
    wanted_ = false;
    menu_->hide();
    withdrawMessage();
    if (icon_)
        icon_->hide();
    if (item_)
        item_->hide();
}

void TrayIcon::TaskTrayEvent(QSystemTrayIcon::ActivationReason reason)
{
    // A press of the left or right button; releases, double clicks and the middle button do nothing.
    if (reason != QSystemTrayIcon::Trigger && (reason != QSystemTrayIcon::Context || hostShowsMenu_))
        return;
    menu_->popup(QCursor::pos());
}

void TrayIcon::setToolTip(const QString& text)
{
    toolTip_ = text;
    if (icon_)
        icon_->setToolTip(text);
    if (item_)
        item_->setToolTip(text);
}

void TrayIcon::notify(const QString& message)
{
    withdrawMessage();
    pendingMessage_ = message;
    waitingSince_.start();
    tellPending();
}

bool TrayIcon::iconPlaced() const
{
    // Until the tray has embedded it, the icon has no place, and a balloon would show at the
    // top-left corner of the screen.
    const QRect place = icon_->geometry();
    return place.isValid() && !place.topLeft().isNull();
}

void TrayIcon::tellPending()
{
    if (pendingMessage_.isEmpty() || notification_ != 0) { // nothing to tell, or the server is answering
        waitForPlace_.stop();
        return;
    }
    const bool inTray = iconShown();
    if (inTray && !hostShowsMenu_ && (iconPlaced() || waitingSince_.hasExpired(kPlaceWaitMs))) {
        waitForPlace_.stop();
        icon_->showMessage(QStringLiteral("Kel Pictavo"), pendingMessage_, QSystemTrayIcon::Warning, kMessageMs);
        balloonShownAt_.start();
        emit told(std::exchange(pendingMessage_, QString()));
        return;
    }
    if ((inTray ? hostShowsMenu_ : true) && DesktopNotifications::serverRuns()) {
        waitForPlace_.stop();
        Notification notification;
        notification.summary = QStringLiteral("Kel Pictavo");
        notification.body = pendingMessage_.toHtmlEscaped();
        notification.iconName = QStringLiteral("kelpictavo");
        notification.hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(1));
        notification.hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("kelpictavo"));
        notification.timeoutMs = kMessageMs;
        // Told once the server has taken it (the `shown` handler); the text waits until then.
        notification_ = notifications_->send(std::move(notification));
        return;
    }
    // Neither is there yet: look again while waiting, and as soon as a server takes its name.
    if (!serverWatch_ && QDBusConnection::sessionBus().isConnected()) {
        serverWatch_ = std::make_unique<QDBusServiceWatcher>(QStringLiteral("org.freedesktop.Notifications"),
                                                             QDBusConnection::sessionBus(),
                                                             QDBusServiceWatcher::WatchForRegistration);
        connect(serverWatch_.get(), &QDBusServiceWatcher::serviceRegistered, this, &TrayIcon::tellPending);
    }
    // Soon at first (an icon being embedded), then seldom (a tray or server that may come later).
    waitForPlace_.start(waitingSince_.hasExpired(kPlaceWaitMs) ? kSlowPollMs : kPollMs);
}

bool TrayIcon::withdrawMessage()
{
    bool shown = false;
    if (balloonShownAt_.isValid() && !balloonShownAt_.hasExpired(kMessageMs) && icon_) {
        icon_->showMessage(QString(), QString()); // an empty message takes the balloon away
        shown = true;
    }
    balloonShownAt_.invalidate();
    if (notification_ != 0) {
        notifications_->close(notification_);
        notification_ = 0;
        shown = true;
    }
    return shown;
}

} // namespace kel::app
