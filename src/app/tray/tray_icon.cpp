#include "tray/tray_icon.h"

#include "tray/menu_actions.h"
#include "tray/status_notifier_host.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

#include <utility>

namespace kel::app {

TrayIcon::TrayIcon(const QIcon& icon, const MenuActions& actions, QObject* parent)
    : QObject(parent),
      menu_(std::make_unique<QMenu>()),
      image_(icon),
      toolTip_(QStringLiteral("Kel Pictavo"))
{
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    for (QAction* action : {actions.MN_Set, actions.MN_Open, actions.MN_Preview, actions.MN_Exit}) {
        menu_->addAction(action);
        // A menu is a window of its own, so its items' status tips do not reach the settings
        // window's status bar by themselves.
        connect(action, &QAction::hovered, this, [this, action] { emit hintChanged(action->statusTip()); });
    }
    connect(menu_.get(), &QMenu::aboutToShow, this, &TrayIcon::menuOpening);
    // On X11 the menu is opened here rather than as the icon's context menu, so that a left press
    // opens it too and a right press does not open it twice. A Wayland client cannot place a menu
    // of its own at the pointer, so there the tray host shows the menu on a right press.
    hostShowsMenu_ = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // Qt chooses the kind of tray once, when the first icon object is made. On X11 it then waits
    // for a tray by itself; the Wayland tray is a D-Bus service, so there the icon is made no
    // earlier than a host runs.
    if (!hostShowsMenu_)
        makeIcon();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::makeIcon()
{
    icon_ = std::make_unique<QSystemTrayIcon>(image_);
    icon_->setToolTip(toolTip_);
    if (hostShowsMenu_)
        icon_->setContextMenu(menu_.get());
    connect(icon_.get(), &QSystemTrayIcon::activated, this, &TrayIcon::TaskTrayEvent);
}

void TrayIcon::MakeTrayIcon()
{
    wanted_ = true;
    if (!icon_ && !hostWatch_) {
        if (StatusNotifierHostWatch::hostRegistered()) {
            makeIcon();
        } else {
            hostWatch_ = std::make_unique<StatusNotifierHostWatch>();
            connect(hostWatch_.get(), &StatusNotifierHostWatch::hostAppeared, this, &TrayIcon::hostAppeared);
        }
    }
    if (icon_)
        icon_->show();
}

void TrayIcon::hostAppeared()
{
    makeIcon();
    if (!wanted_)
        return;
    icon_->show();
    if (!pendingMessage_.isEmpty())
        notify(std::exchange(pendingMessage_, QString()));
}

void TrayIcon::remove()
{
    wanted_ = false;
    menu_->hide();
    if (icon_)
        icon_->hide();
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
}

void TrayIcon::notify(const QString& message)
{
    // Until the tray runs there is no icon to speak from; the latest message waits for it.
    if (!icon_) {
        pendingMessage_ = message;
        return;
    }
    icon_->showMessage(QStringLiteral("Kel Pictavo"), message, QSystemTrayIcon::Warning, 15000);
}

} // namespace kel::app
