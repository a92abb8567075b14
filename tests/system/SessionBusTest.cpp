#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "system/SessionBus.h"
#include "tests/common/PrivateHome.h"

namespace {

// What stands at $XDG_RUNTIME_DIR/bus.
enum class AtBus { Nothing, Socket, File };

struct Case {
    const char* name;
    std::optional<std::string> address;  // DBUS_SESSION_BUS_ADDRESS, or unset
    AtBus atBus;
    std::optional<std::string> expected;  // the variable afterwards, or unset
};

// The case's name in the test's listing, instead of its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class SessionBusTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        saved_ = old ? std::optional<std::string>(old) : std::nullopt;
    }
    void TearDown() override {
        if (listener_ >= 0) close(listener_);
        saved_ ? setenv("DBUS_SESSION_BUS_ADDRESS", saved_->c_str(), 1)
               : unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // A listening socket at `path`, as a running bus has.
    void Listen(const std::string& path) {
        listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(listener_, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        ASSERT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener_, 1), 0);
    }

    PrivateHome home_{"bus", {{"XDG_RUNTIME_DIR"}}};
    std::optional<std::string> saved_;
    int listener_ = -1;
};

TEST_P(SessionBusTest, NamesNoBusOnlyWhereThereIsNoneToUse) {
    const Case& c = GetParam();
    c.address ? setenv("DBUS_SESSION_BUS_ADDRESS", c.address->c_str(), 1)
              : unsetenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string bus = home_.Path() + "/bus";
    if (c.atBus == AtBus::Socket) Listen(bus);
    if (c.atBus == AtBus::File) std::ofstream(bus) << "not a bus";

    KeepOffUnstartedSessionBus();

    const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (c.expected) {
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(std::string(after), *c.expected);
    } else {
        EXPECT_EQ(after, nullptr) << after;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SessionBusTest,
    ::testing::Values(
        // An X session started by startx: dbus-launch would start a daemon.
        Case{.name = "Unset",
             .address = std::nullopt,
             .atBus = AtBus::Nothing,
             .expected = std::string(kNoSessionBus)},
        Case{.name = "Empty",
             .address = std::string(),
             .atBus = AtBus::Nothing,
             .expected = std::string(kNoSessionBus)},
        // Only a listening socket is a bus; libdbus would autolaunch past a file.
        Case{.name = "FileAtTheUserBus",
             .address = std::nullopt,
             .atBus = AtBus::File,
             .expected = std::string(kNoSessionBus)},
        // A named bus is the desktop's: used as it is, even when it is down.
        Case{.name = "Named",
             .address = std::string("unix:path=/nonexistent/bus"),
             .atBus = AtBus::Nothing,
             .expected = std::string("unix:path=/nonexistent/bus")},
        // A systemd session's bus, which libdbus finds by itself.
        Case{.name = "UserBusListens",
             .address = std::nullopt,
             .atBus = AtBus::Socket,
             .expected = std::nullopt}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
