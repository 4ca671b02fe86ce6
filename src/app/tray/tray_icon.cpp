#include "tray/tray_icon.h"

#include "tray/menu_actions.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>

namespace kel::app {

TrayIcon::TrayIcon(const QIcon& icon, const MenuActions& actions, QObject* parent)
    : QObject(parent),
      menu_(std::make_unique<QMenu>()),
      icon_(icon)
{
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    for (QAction* action : {actions.MN_Set, actions.MN_Open, actions.MN_Preview, actions.MN_Exit}) {
        menu_->addAction(action);
        // A menu is a window of its own, so its items' status tips do not reach the settings
        // window's status bar by themselves.
        connect(action, &QAction::hovered, this, [this, action] { emit hintChanged(action->statusTip()); });
    }
    icon_.setToolTip(QStringLiteral("Kel Pictavo"));
    connect(menu_.get(), &QMenu::aboutToShow, this, &TrayIcon::menuOpening);
    // On X11 the menu is opened here rather than as the icon's context menu, so that a left press
    // opens it too and a right press does not open it twice. A Wayland client cannot place a menu
    // of its own at the pointer, so there the tray host shows the menu on a right press.
    hostShowsMenu_ = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (hostShowsMenu_)
        icon_.setContextMenu(menu_.get());
    connect(&icon_, &QSystemTrayIcon::activated, this, &TrayIcon::TaskTrayEvent);
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::MakeTrayIcon() { icon_.show(); }

void TrayIcon::remove()
{
    menu_->hide();
    icon_.hide();
}

void TrayIcon::TaskTrayEvent(QSystemTrayIcon::ActivationReason reason)
{
    // A press of the left or right button; releases, double clicks and the middle button do nothing.
    if (reason != QSystemTrayIcon::Trigger && (reason != QSystemTrayIcon::Context || hostShowsMenu_))
        return;
    menu_->popup(QCursor::pos());
}

void TrayIcon::setToolTip(const QString& text) { icon_.setToolTip(text); }

void TrayIcon::notify(const QString& message)
{
    icon_.showMessage(QStringLiteral("Kel Pictavo"), message, QSystemTrayIcon::Warning, 15000);
}

} // namespace kel::app
