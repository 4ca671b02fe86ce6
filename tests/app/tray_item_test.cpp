// The Wayland tray item against a stand-in StatusNotifierWatcher on a private bus: it registers when
// shown, registers again when the watcher announces that its host dropped the item (a few times at
// most) or when the watcher restarts, and ignores what concerns other items or a hidden item.

#include "tray/status_notifier_item.h"

#include "support/private_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QIcon>
#include <QMenu>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

namespace kel::app {
namespace {

using namespace std::chrono_literals;
using test::processEventsUntil;

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");

// Records the names items register under.
class StandInWatcher final : public QDBusVirtualObject {
public:
    explicit StandInWatcher(QDBusConnection bus) : bus_(std::move(bus))
    {
        bus_.registerVirtualObject(WatcherPath, this);
        start();
    }
    ~StandInWatcher() override { bus_.unregisterObject(WatcherPath); }
    StandInWatcher(const StandInWatcher&) = delete;
    StandInWatcher& operator=(const StandInWatcher&) = delete;

    void start() { bus_.registerService(WatcherService); }
    void stop() { bus_.unregisterService(WatcherService); }
    void announceUnregistered(const QString& itemId)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(WatcherPath, WatcherService, QStringLiteral("StatusNotifierItemUnregistered"));
        signal << itemId;
        bus_.send(signal);
    }

    QString introspect(const QString& /*path*/) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QStringLiteral("RegisterStatusNotifierItem"))
            return false;
        registered << message.arguments().value(0).toString();
        return connection.send(message.createReply());
    }

    QStringList registered;

private:
    QDBusConnection bus_;
};

class TrayItemOnABus : public ::testing::Test {
protected:
    test::PrivateBus bus;
    StandInWatcher watcher{bus.connect(QStringLiteral("watcher"))};
    QDBusConnection programBus = bus.connect(QStringLiteral("program"));
    QMenu menu;
    StatusNotifierItem item{QIcon(), menu, programBus};

    // Waits for `count` registrations, then a little longer for any that should not come.
    bool registrationsSettleAt(qsizetype count)
    {
        processEventsUntil([&] { return watcher.registered.size() >= count; }, 5s);
        processEventsUntil([] { return false; }, 1500ms);
        return watcher.registered.size() == count;
    }
};

TEST_F(TrayItemOnABus, ADroppedItemRegistersAgainAFewTimesAtMost)
{
    // Watchers name the item by its connection's name and its path, as KDE's and GNOME's do.
    const QString kdeId = programBus.baseService() + QStringLiteral("/StatusNotifierItem");
    const QString gnomeId = programBus.baseService() + QStringLiteral("@/StatusNotifierItem");
    ASSERT_TRUE(item.show());
    ASSERT_TRUE(registrationsSettleAt(1));

    // Another item's end, then ours.
    watcher.announceUnregistered(QStringLiteral(":1.999/StatusNotifierItem"));
    watcher.announceUnregistered(kdeId);
    EXPECT_TRUE(registrationsSettleAt(2));
    watcher.announceUnregistered(gnomeId);
    EXPECT_TRUE(registrationsSettleAt(3));
    watcher.announceUnregistered(kdeId);
    EXPECT_TRUE(registrationsSettleAt(4));

    // A host that keeps dropping it is not asked for ever...
    watcher.announceUnregistered(kdeId);
    EXPECT_TRUE(registrationsSettleAt(4));

    // ...but a watcher that starts afresh is, and may drop it again.
    watcher.stop();
    watcher.start();
    EXPECT_TRUE(registrationsSettleAt(5));
    watcher.announceUnregistered(gnomeId);
    EXPECT_TRUE(registrationsSettleAt(6));
    // Registered by its path, under the connection's own name (the watcher takes the sender's).
    for (const QString& name : watcher.registered)
        EXPECT_EQ(name, QStringLiteral("/StatusNotifierItem"));
}

TEST_F(TrayItemOnABus, AHiddenItemStaysAway)
{
    ASSERT_TRUE(item.show());
    ASSERT_TRUE(registrationsSettleAt(1));
    item.hide();
    watcher.announceUnregistered(programBus.baseService() + QStringLiteral("/StatusNotifierItem"));
    watcher.stop();
    watcher.start();
    EXPECT_TRUE(registrationsSettleAt(1));
}

} // namespace
} // namespace kel::app
