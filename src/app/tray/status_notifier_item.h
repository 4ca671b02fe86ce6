#pragma once
// The tray icon as a StatusNotifierItem of our own, for Wayland desktops: it declares itself a
// menu (ItemIsMenu), so the host draws the menu for the left button as for the right (Qt's own
// item asks the program to open a menu on the left button, which a Wayland client can only show
// as a window in the middle of the screen).

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QIcon>
#include <QString>

#include <memory>

class QMenu;

namespace kel::app {

class DBusMenu;

class StatusNotifierItem final : public QDBusVirtualObject {
    Q_OBJECT
public:
    // `menu` must outlive the item; `bus` is the session bus the desktop's tray listens on.
    StatusNotifierItem(const QIcon& icon, QMenu& menu, const QDBusConnection& bus, QObject* parent = nullptr);
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Puts the item on the bus and registers it with the desktop's watcher (again after the
    // watcher restarted or its host dropped the item); false when there is no bus.
    bool show();
    void hide();
    bool isVisible() const noexcept { return shown_; }
    void setToolTip(const QString& text);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QVariantMap properties() const;
    void registerWithWatcher();
    bool namesThisItem(const QString& itemId) const;

private slots:
    // The watcher forgot an item; a host that dropped ours while it still runs is asked again.
    void itemUnregistered(const QString& itemId);

private:
    void emitSignal(const QString& name);

    QDBusConnection bus_;
    QIcon icon_;
    QString toolTip_;
    std::unique_ptr<DBusMenu> menu_;
    bool shown_ = false;
    int registeredAgain_ = 0;
};

} // namespace kel::app
