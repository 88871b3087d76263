// The session bus probe against the real bus this suite runs on
// (dbus-run-session) and stand-ins that never answer, answer only the
// authentication, or hang up: each told apart within the limit.

#include "sivra/platform/session_bus.h"

#include "stand_in_bus.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace sivra::platform;
using sivra::testing::BusManner;

namespace {

TEST(SessionBus, AddressesNameTheirSockets) {
    // An abstract socket gets a leading zero byte, built separately because a C string would end
    // at it. Entries split at semicolons, keys such as guid are dropped, and tcp adds no socket.
    // "%20" decodes to a space, while the malformed "%zz" stays as written.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"unix:path=/run/user/1000/bus", {"/run/user/1000/bus"}},
        {"unix:abstract=/tmp/dbus-Xy,guid=0123", {std::string(1, '\0') + "/tmp/dbus-Xy"}},
        {"tcp:host=localhost,port=1;unix:path=/a%20b,guid=1", {"/a b"}},
        {"unix:path=/x;unix:path=/y", {"/x", "/y"}},
        {"unix:path=/bad%zz", {"/bad%zz"}},
        {"disabled:", {}},
        {"", {}},
    };
    for (const auto& [address, sockets] : cases)
        EXPECT_EQ(sessionBusSockets(address), sockets) << address;
}

class SessionBusProbe : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // Copied into a string, since a later setenv may invalidate the pointer. Empty stands for
        // unset, which TearDown restores by removing the variable.
        if (const char* real = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            m_real = real;
    }
    void TearDown() override {
        if (m_real.empty())
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            ::setenv("DBUS_SESSION_BUS_ADDRESS", m_real.c_str(), 1);
    }
    // The probe's answer and how long it took, in milliseconds.
    std::pair<SessionBusState, long> probe(int limitMs) {
        // A steady clock keeps changes to the system time out of the measurement.
        const auto start = std::chrono::steady_clock::now();
        const SessionBusState state = probeSessionBus(limitMs);
        return {state, long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count())};
    }
    QTemporaryDir m_dir;
    std::string m_real;
};

TEST_F(SessionBusProbe, StandInsAreToldApartWithinTheLimit) {
    const std::pair<BusManner, SessionBusState> cases[] = {
        {BusManner::Silent, SessionBusState::Silent},
        {BusManner::AuthOnly, SessionBusState::Silent},
        {BusManner::HangsUp, SessionBusState::Answering},
    };
    int n = 0;
    for (const auto& [manner, expected] : cases) {
        // Each case gets its own path, bus1 to bus3, because the detached thread of an earlier
        // case may still be using its socket.
        const std::string path = (m_dir.path() + QStringLiteral("/bus%1").arg(++n)).toStdString();
        // Path and manner are copied, as the detached thread can outlive this iteration. The
        // manner needs an explicit initialiser because it is a structured binding.
        std::thread([path, manner = manner] {
            sivra::testing::serveStandInBus(path, manner);
        }).detach();
        for (int i = 0; i < 100 && ::access(path.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
        const auto [state, ms] = probe(300);
        EXPECT_EQ(state, expected) << int(manner);
        // The bound is far above the 300 ms limit, to leave room for a busy machine.
        EXPECT_LT(ms, 2000) << int(manner) << ": the limit holds";
    }
}

TEST_F(SessionBusProbe, TheRealBusAnswersAndNoBusIsAbsent) {
    ASSERT_FALSE(m_real.empty()) << "run under dbus-run-session";
    EXPECT_EQ(probe(kSessionBusLimitMs).first, SessionBusState::Answering);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    EXPECT_EQ(probe(kSessionBusLimitMs).first, SessionBusState::Absent);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // An unset variable must give the same state as an address whose socket does not exist.
    EXPECT_EQ(probe(kSessionBusLimitMs).first, SessionBusState::Absent);
}

// A silent bus is put out of reach for the rest of the run; an answering
// one is left as it is.
TEST_F(SessionBusProbe, ASilentBusIsAvoided) {
    EXPECT_EQ(avoidSilentSessionBus(kSessionBusLimitMs), SessionBusState::Answering);
    // The address must be untouched after a probe that was answered.
    EXPECT_EQ(std::string(std::getenv("DBUS_SESSION_BUS_ADDRESS")), m_real);
    const std::string path = (m_dir.path() + QStringLiteral("/silent")).toStdString();
    std::thread([path] { sivra::testing::serveStandInBus(path, BusManner::Silent); }).detach();
    for (int i = 0; i < 100 && ::access(path.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
    EXPECT_EQ(avoidSilentSessionBus(200), SessionBusState::Silent);
    // The first test shows that this address yields no sockets, so later users of the variable
    // have nothing to wait on.
    EXPECT_EQ(std::string(std::getenv("DBUS_SESSION_BUS_ADDRESS")), "disabled:");
}

} // namespace
