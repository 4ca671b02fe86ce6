// A screenshot through the desktop portal's protocol, against a stand-in portal on a private bus
// (a dbus-daemon of the test's own, never the user's session bus): a timely answer gives the
// picture; an answer that comes after the wait ran out has its file removed when it is ours and
// left alone when it is not; a request nobody is asked about is left to finish, a question to a
// person is closed.

#include "wayland/portal_screenshot.h"

#include "support/private_bus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using kel::test::PrivateBus;
using kel::test::processEventsUntil;
using kel::wayland::PortalWaits;
using kel::wayland::ScreenshotKind;

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString TestInterface = QStringLiteral("org.kelpictavo.Test");

// QtDBus needs an application object; one for the whole run.
class QtEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The portal's back end is told by the bus, not by the desktop this test runs in; and
        // nothing here may reach the user's own session bus.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kel-no-session-bus");
        application_ = std::make_unique<QCoreApplication>(argc_, argv_.data());
    }
    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[20] = "portal_answer_test";
    std::array<char*, 2> argv_{name_, nullptr};
    std::unique_ptr<QCoreApplication> application_;
};
[[maybe_unused]] const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// What the stand-in does with a Screenshot request: after `after`, `writeFile` makes the picture
// file (the path its Response names), then the Response comes, then a Done signal that tells the
// test that the program has had the Response. Never, without `writeFile`.
struct Answer {
    std::chrono::milliseconds after{};
    std::function<QString()> writeFile;
};

// org.freedesktop.portal.Desktop's Screenshot and its Request objects' Close, as far as a
// screenshot needs them; every request and every Close is noted.
class StandInPortal final : public QDBusVirtualObject {
public:
    StandInPortal(QDBusConnection bus, Answer answer) : bus_(std::move(bus)), answer_(std::move(answer)) {}

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.member() == QLatin1String("Screenshot") && message.path() == PortalPath)
            return screenshot(message);
        if (message.member() == QLatin1String("Close"))
            closed.push_back(message.path());
        else if (message.member() == QLatin1String("Sync"))
            ++syncs;
        else
            return false;
        bus_.send(message.createReply());
        return true;
    }

    QStringList requests;
    QStringList closed;
    int syncs = 0;

private:
    bool screenshot(const QDBusMessage& message)
    {
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
        QString sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                             options.value(QStringLiteral("handle_token")).toString();
        requests.push_back(path);
        bus_.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        if (answer_.writeFile)
            QTimer::singleShot(answer_.after, this, [this, path] { respond(path); });
        return true;
    }

    void respond(const QString& path)
    {
        QDBusMessage response = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                           QStringLiteral("Response"));
        response << 0U
                 << QVariantMap{
                        {QStringLiteral("uri"), QUrl::fromLocalFile(answer_.writeFile()).toString(QUrl::FullyEncoded)}};
        bus_.send(response);
        bus_.send(QDBusMessage::createSignal(PortalPath, TestInterface, QStringLiteral("Done")));
    }

    QDBusConnection bus_;
    Answer answer_;
};

// Receives the stand-in's Done.
class DoneCatcher final : public QObject {
    Q_OBJECT
public:
    bool done = false;
public slots:
    void onDone() { done = true; }
};

QImage pictureOf(QColor colour)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

class PortalAnswer : public ::testing::Test {
protected:
    void TearDown() override { stopPortal(); }

    // Ends the connections to the bus, the stand-in's and the program's.
    void stopPortal()
    {
        // A program's late catcher is freed through the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bus_.disconnectAll();
        portal_.reset();
        done_.done = false;
    }

    // The stand-in owns the portal's name; the program's own connection is `program`.
    void startPortal(Answer answer, const QStringList& otherNames = {})
    {
        QDBusConnection portalBus = bus_.connect(QStringLiteral("portal"));
        ASSERT_TRUE(portalBus.isConnected());
        portal_ = std::make_unique<StandInPortal>(portalBus, std::move(answer));
        ASSERT_TRUE(portalBus.registerVirtualObject(PortalPath, portal_.get(), QDBusConnection::SubPath));
        QStringList names = otherNames;
        names.push_back(PortalService);
        for (const QString& name : names)
            ASSERT_TRUE(portalBus.registerService(name)) << name.toStdString();
        program = bus_.connect(QStringLiteral("program"));
        ASSERT_TRUE(program.isConnected());
        ASSERT_TRUE(
            program.connect(QString(), PortalPath, TestInterface, QStringLiteral("Done"), &done_, SLOT(onDone())));
    }

    // Runs the event loop until the program has had the stand-in's late Response.
    bool lateAnswerHandled()
    {
        return processEventsUntil([this] { return done_.done; });
    }

    // Everything the program sent the stand-in before now has reached it.
    bool portalHasHeardAll()
    {
        const int before = portal_->syncs;
        program.send(QDBusMessage::createMethodCall(PortalService, PortalPath, TestInterface, QStringLiteral("Sync")));
        return processEventsUntil([this, before] { return portal_->syncs > before; });
    }

    // A picture file written now at `path`.
    static QString freshPicture(const QString& path, QColor colour = Qt::darkCyan)
    {
        if (!pictureOf(colour).save(path, "PNG"))
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }

    PrivateBus bus_;
    QTemporaryDir files_;
    std::unique_ptr<StandInPortal> portal_;
    DoneCatcher done_;
    QDBusConnection program{QString()};
};

constexpr PortalWaits ShortWaits{300ms, 300ms};

TEST_F(PortalAnswer, InTimeGivesThePictureAndRemovesItsFile)
{
    QString written;
    startPortal({20ms, [&] {
                     return written = freshPicture(files_.filePath(QStringLiteral("in-time.png")), Qt::darkMagenta);
                 }});
    auto taken = kel::wayland::takePortalScreenshot(program, ScreenshotKind::WholeScreen, {10s, 10s});
    const QImage picture = taken.picture.toImage();
    EXPECT_EQ(picture.size(), QSize(64, 48));
    EXPECT_EQ(picture.pixel(10, 10), QColor(Qt::darkMagenta).rgb());
    EXPECT_FALSE(written.isEmpty());
    EXPECT_FALSE(QFile::exists(written));
    ASSERT_TRUE(portalHasHeardAll());
    EXPECT_TRUE(portal_->closed.isEmpty());
}

// The capture fails with the program's own time-out error.
void expectTimeOut(const QDBusConnection& program, ScreenshotKind kind)
{
    try {
        kel::wayland::takePortalScreenshot(program, kind, ShortWaits);
        ADD_FAILURE() << "no time-out";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the desktop portal did not answer Screenshot within 0.3 s");
    }
}

TEST_F(PortalAnswer, LateAnswersFileOfOursIsRemovedWhenItComes)
{
    QString written;
    startPortal({1s, [&] { return written = freshPicture(files_.filePath(QStringLiteral("late.png"))); }});
    expectTimeOut(program, ScreenshotKind::WholeScreen);
    ASSERT_TRUE(written.isEmpty()) << "answered before the wait ran out";
    ASSERT_TRUE(lateAnswerHandled());
    EXPECT_FALSE(written.isEmpty());
    EXPECT_FALSE(QFile::exists(written));
    ASSERT_TRUE(portalHasHeardAll());
    EXPECT_EQ(portal_->requests.size(), 1);
    EXPECT_TRUE(portal_->closed.isEmpty()) << "a request nobody was asked about was closed";
}

// Files a late answer may name that are not the request's own: left as they are.
TEST_F(PortalAnswer, LateAnswersFileNotOursIsLeftAlone)
{
    struct Case {
        const char* what;
        std::function<void(const QString& path)> make; // the file the answer names
    };
    std::vector<Case> cases = {
        {"written before the request",
         [](const QString& path) {
             freshPicture(path);
             const timespec anHourAgo{::time(nullptr) - 3600, 0};
             const std::array<timespec, 2> times{anHourAgo, anHourAgo};
             if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times.data(), 0) != 0)
                 ADD_FAILURE() << "cannot date the file back";
         }},
        {"a symbolic link to a fresh file",
         [](const QString& path) {
             if (!QFile::link(freshPicture(path + QStringLiteral(".target")), path))
                 ADD_FAILURE() << "cannot make the link";
         }},
    };
    if (::getuid() == 0)
        cases.push_back({"another user's", [](const QString& path) {
                             freshPicture(path);
                             if (::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
                                 ADD_FAILURE() << "cannot give the file away";
                         }});
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stopPortal();
        const QString path = files_.filePath(QStringLiteral("not-ours-%1.png").arg(++number));
        startPortal({1s, [&] {
                         c.make(path);
                         return path;
                     }});
        expectTimeOut(program, ScreenshotKind::WholeScreen);
        ASSERT_TRUE(lateAnswerHandled());
        EXPECT_TRUE(QFileInfo::exists(path)); // a link: it and its target
    }
}

// Where a person is asked (a window to choose; GNOME's question before its first screenshot),
// a request whose wait ran out is closed, so that no dialog stays on the screen.
TEST_F(PortalAnswer, AQuestionToAPersonIsClosedWhenTheWaitRunsOut)
{
    struct Case {
        const char* what;
        ScreenshotKind kind;
        QStringList backEnd; // names the stand-in also owns
    };
    const Case cases[] = {
        {"a window to choose", ScreenshotKind::Chosen, {}},
        {"GNOME with no stored answer",
         ScreenshotKind::WholeScreen,
         {QStringLiteral("org.freedesktop.impl.portal.desktop.gnome")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stopPortal();
        startPortal({}, c.backEnd); // never answers
        expectTimeOut(program, c.kind);
        ASSERT_TRUE(portalHasHeardAll());
        ASSERT_EQ(portal_->requests.size(), 1);
        EXPECT_EQ(portal_->closed, portal_->requests);
    }
}

} // namespace

#include "portal_answer_test.moc"
