#pragma once
// Whether a StatusNotifierItem host (the tray of a Wayland desktop) runs on the session bus.
// Qt decides once, when the first tray icon object is made, whether that tray is there; an icon
// made before the desktop's tray has started would never appear, so the icon waits for the host.

#include <QDBusServiceWatcher>
#include <QObject>

namespace kel::app {

class StatusNotifierHostWatch final : public QObject {
    Q_OBJECT
public:
    explicit StatusNotifierHostWatch(QObject* parent = nullptr);

    // A watcher is on the bus and a host has registered with it.
    static bool hostRegistered();

signals:
    // Once, when a host has registered after this watch began.
    void hostAppeared();

private slots:
    void check();

private:
    QDBusServiceWatcher watcher_;
    bool appeared_ = false;
};

} // namespace kel::app
