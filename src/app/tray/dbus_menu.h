#pragma once
// A menu's actions published over com.canonical.dbusmenu, so that a StatusNotifierItem host draws
// the menu itself (a Wayland client cannot place a menu of its own at the pointer). Flat menus
// only: the items' text, enabled state and separators; a click triggers the action.

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QPointer>

class QAction;
class QMenu;

namespace kel::app {

// Answers org.freedesktop.DBus.Properties Get and GetAll for an object whose properties are
// `properties` (read only); false when `message` is no such call.
bool answerPropertiesCall(const QDBusMessage& message, const QDBusConnection& connection,
                          const QVariantMap& properties);

class DBusMenu final : public QDBusVirtualObject {
    Q_OBJECT
public:
    // `menu` must outlive this object; changes to its actions are announced to the host on `bus`.
    DBusMenu(QMenu& menu, const QDBusConnection& bus, QObject* parent = nullptr);

    // The path this is registered under by its owner.
    static QString path();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QList<QAction*> actions() const;
    QVariantMap propertiesOf(int id) const;
    void changed();

    QMenu& menu_;
    QDBusConnection bus_;
    uint revision_ = 1;
};

} // namespace kel::app
