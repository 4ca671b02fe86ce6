#pragma once
// The notification-area icon and its menu PopupMenu1.

#include <QObject>
#include <QSystemTrayIcon>

#include <memory>

class QIcon;
class QMenu;

namespace kel::app {

class MenuActions;

class TrayIcon final : public QObject {
    Q_OBJECT
public:
    TrayIcon(const QIcon& icon, const MenuActions& actions, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Puts the icon into the tray. With no tray host the program runs on without it; Qt shows
    // the icon when a host appears and again after a host restarts.
    void MakeTrayIcon();
    // Takes the icon out of the tray.
    void remove();

    QMenu* PopupMenu1() const { return menu_.get(); }
    QSystemTrayIcon& icon() { return icon_; }

signals:
    // The long hint of the menu item under the pointer, empty when it has none.
    void hintChanged(const QString& hint);

private:
    void TaskTrayEvent(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon icon_;
};

} // namespace kel::app
