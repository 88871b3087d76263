// The region through the desktop's screenshot portal, against a stand-in
// portal on a private session bus (the suite runs under dbus-run-session,
// offscreen: one screen).

#include "../../platform/src/screen_grab_portal.h"

#include "wait_until.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace sivra::platform;
using sivra::testing::waitUntil;

namespace {

// Drives PortalScreenGrabber over a real D-Bus session against a fake portal registered under the
// desktop portal's own service name and path. A fixture test sets the portal's manner and file,
// then calls grabbed(), which starts the grab and runs until the callback has answered. The portal
// lives on its own thread, returns a request path and normally follows it with a Response signal
// on that path. Both threads share its public fields, so tests set them before a grab and read
// them after its outcome.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

// Answers Screenshot as a desktop would, on the request path it predicts
// from the caller's bus name and token.
class StandInPortal : public QDBusVirtualObject {
public:
    // Answer sends the method reply and then the signal; AnswerFirst swaps the two. Cancel and
    // Refuse send codes 1 and 2 without a uri, Never sends only the reply, and NoFile reports
    // success with a uri to a file that was not written.
    enum class Manner { Answer, AnswerFirst, Cancel, Refuse, Never, NoFile };

    explicit StandInPortal(QDBusConnection bus) : m_bus(std::move(bus)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.member() != QLatin1String("Screenshot") || message.arguments().size() < 2)
            return false;
        // The options are the second argument, hence the size check above. qdbus_cast accepts the
        // map whether it is already unpacked or still a QDBusArgument.
        options = qdbus_cast<QVariantMap>(message.arguments().at(1));
        ++calls;
        // On a received message service() is the sender's unique name, so the caller can work out
        // this same path before it makes the call.
        const QString request = PortalScreenGrabber::requestPath(
            message.service(), options.value(QStringLiteral("handle_token")).toString());
        // The signal overtakes the reply here: a caller that subscribed only after reading the
        // returned path would miss it.
        if (manner == Manner::AnswerFirst)
            respond(request);
        m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        // The request is captured by value because the lambda runs after this call has returned.
        // The timer needs a running event loop, which m_thread provides.
        if (manner != Manner::AnswerFirst && manner != Manner::Never)
            QTimer::singleShot(20, [this, request] { respond(request); });
        return true;
    }

    Manner manner = Manner::Answer;
    QString file;
    QString uri; // sent as it is instead of `file`, when set
    QVariantMap options;
    int calls = 0;

private:
    void respond(const QString& request) {
        const uint code = manner == Manner::Cancel ? 1 : manner == Manner::Refuse ? 2 : 0;
        QVariantMap results;
        if (code == 0)
            results[QStringLiteral("uri")] =
                !uri.isEmpty()
                    ? uri
                    : QUrl::fromLocalFile(manner == Manner::NoFile ? file + QStringLiteral(".gone")
                                                                   : file)
                          .toString();
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << code << results;
        m_bus.send(response);
    }

    QDBusConnection m_bus;
};

// Turns the callback into a return value. The callback writes to a local by reference, and the
// first check proves that it did not run inside grab(). After 5000 ms without an answer the test
// is marked failed and a placeholder failure is returned, so callers never get an empty optional.
GrabOutcome grabbed(ScreenGrabber& grabber) {
    std::optional<GrabOutcome> outcome;
    grabber.grab([&](GrabOutcome answer) { outcome = std::move(answer); });
    EXPECT_FALSE(outcome.has_value()) << "never answered inside the call";
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 5000));
    return outcome.value_or(GrabOutcome::failed(GrabFailure::Failed, QStringLiteral("none")));
}

// The name depends on the width alone: two 300 by 80 images in one folder both become
// shot-300.png, the later replacing the earlier.
QString writePng(const QTemporaryDir& dir, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString path = dir.filePath(QStringLiteral("shot-%1.png").arg(size.width()));
    image.save(path);
    return path;
}

class ScreenshotPortalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here still runs TearDown, with m_fakeBus and m_portal null.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs a session bus (dbus-run-session)";
        // A separate named connection gives the portal a unique name different from the grabber's,
        // so calls travel through the bus.
        m_fakeBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake")));
        // Its own thread, as the real portal is its own process.
        m_portal = std::make_unique<StandInPortal>(*m_fakeBus);
        m_portal->moveToThread(&m_thread);
        m_thread.start();
        // The object goes up before the name, so a caller that can see the service also finds the
        // object.
        ASSERT_TRUE(m_fakeBus->registerVirtualObject(kPath, m_portal.get()));
        ASSERT_TRUE(m_fakeBus->registerService(kService));
    }
    void TearDown() override {
        // The thread stops first, so no pending answer runs while the portal is unregistered and
        // later destroyed. Both calls do nothing on a thread that was never started.
        m_thread.quit();
        m_thread.wait();
        if (m_fakeBus) {
            m_fakeBus->unregisterService(kService);
            m_fakeBus->unregisterObject(kPath);
            // Frees the connection name; otherwise the next SetUp would get this old connection
            // back from connectToBus.
            QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
        }
    }

    QTemporaryDir m_dir;
    QThread m_thread;
    std::unique_ptr<QDBusConnection> m_fakeBus;
    std::unique_ptr<StandInPortal> m_portal;
};

TEST(ScreenshotPortalPath, PredictedFromTheUniqueNameAndToken) {
    // The colon is dropped and the dot becomes an underscore, since neither may appear in a D-Bus
    // object path.
    EXPECT_EQ(PortalScreenGrabber::requestPath(QStringLiteral(":1.42"), QStringLiteral("t1")),
              QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/t1"));
}

// The desktop's picker chose the region: it comes back to be recognised
// as it is; asked interactive, with a token of its own.
TEST_F(ScreenshotPortalTest, ARegionComesBackAsTheRegion) {
    // Both orders of reply and signal must give the same result.
    for (const auto manner : {StandInPortal::Manner::Answer, StandInPortal::Manner::AnswerFirst}) {
        m_portal->manner = manner;
        m_portal->file = writePng(m_dir, {300, 80});
        PortalScreenGrabber grabber(QDBusConnection::sessionBus());
        const GrabOutcome outcome = grabbed(grabber);
        ASSERT_FALSE(outcome.failure) << outcome.detail.toStdString();
        EXPECT_EQ(outcome.region.size(), QSize(300, 80));
        EXPECT_TRUE(outcome.screens.empty());
        EXPECT_EQ(m_portal->options.value(QStringLiteral("interactive")).toBool(), true);
        EXPECT_TRUE(m_portal->options.value(QStringLiteral("handle_token"))
                        .toString()
                        .startsWith(QStringLiteral("sivra_region_")));
    }
}

// A desktop that ignores "interactive" answers with the whole screen: that
// is a screen to pick from, not a region.
TEST_F(ScreenshotPortalTest, AWholeScreenComesBackToPickFrom) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    // The image is measured in device pixels: an 800 by 600 screen at ratio 2 needs a 1600 by 1200
    // picture to count as whole.
    const QSize whole = screen->size() * screen->devicePixelRatio();
    m_portal->file = writePng(m_dir, whole);
    PortalScreenGrabber grabber(QDBusConnection::sessionBus());
    EXPECT_FALSE(grabber.overlaysScreens());
    const GrabOutcome outcome = grabbed(grabber);
    ASSERT_FALSE(outcome.failure) << outcome.detail.toStdString();
    EXPECT_TRUE(outcome.region.isNull());
    ASSERT_EQ(outcome.screens.size(), 1u);
    EXPECT_EQ(outcome.screens[0].image.size(), whole);
}

TEST_F(ScreenshotPortalTest, CancelRefusalSilenceAndAMissingFileAreTold) {
    struct Case {
        StandInPortal::Manner manner;
        GrabFailure failure;
    };
    const Case cases[] = {
        {StandInPortal::Manner::Cancel, GrabFailure::Cancelled},
        {StandInPortal::Manner::Refuse, GrabFailure::Failed},
        {StandInPortal::Manner::Never, GrabFailure::NoAnswer},
        {StandInPortal::Manner::NoFile, GrabFailure::Failed},
    };
    for (const Case& c : cases) {
        m_portal->manner = c.manner;
        m_portal->file = writePng(m_dir, {300, 80});
        PortalScreenGrabber grabber(QDBusConnection::sessionBus(), 2000, 300);
        const GrabOutcome outcome = grabbed(grabber);
        // Must stop the test when there is no failure, because the next line dereferences the
        // optional.
        ASSERT_TRUE(outcome.failure) << int(c.manner);
        EXPECT_EQ(*outcome.failure, c.failure) << int(c.manner);
        EXPECT_TRUE(outcome.region.isNull());
    }
}

// A second grab after one that got no answer is answered on its own: the
// first one's late answer is not taken for it.
TEST_F(ScreenshotPortalTest, ALateAnswerIsNotTakenForTheNextGrab) {
    m_portal->manner = StandInPortal::Manner::Never;
    PortalScreenGrabber grabber(QDBusConnection::sessionBus(), 2000, 200);
    // An empty optional compares unequal to any value, so a successful grab fails here too.
    EXPECT_EQ(grabbed(grabber).failure, GrabFailure::NoAnswer);
    m_portal->manner = StandInPortal::Manner::Answer;
    m_portal->file = writePng(m_dir, {120, 40});
    const GrabOutcome outcome = grabbed(grabber);
    ASSERT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.region.size(), QSize(120, 40));
    // One call for each grab: the unanswered one was not repeated.
    EXPECT_EQ(m_portal->calls, 2);
}

TEST(ScreenshotPortalMissing, NoPortalOnTheBusIsNamed) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "needs a session bus (dbus-run-session)";
    // No fixture here, so nothing in this test owns the portal's name; TearDown gives it up after
    // each fixture test.
    PortalScreenGrabber grabber(QDBusConnection::sessionBus());
    const GrabOutcome outcome = grabbed(grabber);
    EXPECT_EQ(outcome.failure, GrabFailure::NoService);
}

// A portal that names a FIFO (or any file that is no regular file) is
// refused at once, however often: the threads that read screenshots are not
// held, and a valid answer after them is read as usual. A relative file: URI
// would be read against the working folder, and is refused too.
TEST_F(ScreenshotPortalTest, AFifoOrARelativePathIsRefusedAtOnce) {
    const QString fifo = m_dir.filePath(QStringLiteral("shot.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    m_portal->file = fifo;
    PortalScreenGrabber grabber(QDBusConnection::sessionBus(), 2000, 2000);
    for (int i = 0; i < 8; ++i) {
        const GrabOutcome outcome = grabbed(grabber);
        ASSERT_TRUE(outcome.failure) << i;
        EXPECT_EQ(*outcome.failure, GrabFailure::Failed) << i;
    }
    for (const QString& uri :
         {QStringLiteral("file:shot.png"), QStringLiteral("file://elsewhere/tmp/x.png")}) {
        m_portal->uri = uri;
        const GrabOutcome outcome = grabbed(grabber);
        ASSERT_TRUE(outcome.failure) << uri.toStdString();
        EXPECT_TRUE(outcome.detail.contains(QStringLiteral("no local file"))) << uri.toStdString();
    }
    m_portal->uri.clear();
    m_portal->file = writePng(m_dir, {200, 60});
    const GrabOutcome outcome = grabbed(grabber);
    ASSERT_FALSE(outcome.failure) << outcome.detail.toStdString();
    EXPECT_EQ(outcome.region.size(), QSize(200, 60));
}

} // namespace
