// Whether a Wayland compositor offers data-control, asked with a limit: no
// compositor, and one that takes the connection and never answers.

#include "../../platform/src/backends.h"
#include "sivra/platform/selection.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

using namespace sivra::platform;

namespace {

class WaylandProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_runtime = qgetenv("XDG_RUNTIME_DIR");
        m_display = qgetenv("WAYLAND_DISPLAY");
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
    }
    void TearDown() override {
        if (m_listener >= 0)
            close(m_listener);
        qputenv("XDG_RUNTIME_DIR", m_runtime);
        qputenv("WAYLAND_DISPLAY", m_display);
    }

    // A socket that takes connections (the kernel's backlog does) and
    // never says anything.
    void silentCompositor(const char* name) {
        m_listener = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(m_listener, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = m_dir.filePath(QLatin1String(name)).toUtf8();
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(m_listener, 4), 0);
    }

    QTemporaryDir m_dir;
    QByteArray m_runtime;
    QByteArray m_display;
    int m_listener = -1;
};

TEST_F(WaylandProbeTest, NoCompositorAndASilentOneAreToldApartWithinTheLimit) {
    qputenv("WAYLAND_DISPLAY", "wayland-none");
    EXPECT_EQ(probeWaylandDataControl(300), WaylandDataControl::NoCompositor);

    silentCompositor("wayland-silent");
    qputenv("WAYLAND_DISPLAY", "wayland-silent");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(probeWaylandDataControl(300), WaylandDataControl::NoAnswer);
    EXPECT_LT(timer.elapsed(), 2000) << "the limit holds";
}

// The selection source on a silent compositor gives nothing, within its
// own limit, instead of waiting forever.
TEST_F(WaylandProbeTest, ACaptureFromASilentCompositorGivesNothing) {
    silentCompositor("wayland-silent");
    qputenv("WAYLAND_DISPLAY", "wayland-silent");
    const auto source = createWaylandSelectionSource(CaptureMode::Selection);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(source->capture().text, QString());
    EXPECT_LT(timer.elapsed(), 5000);
}

} // namespace
