// The one way the lock's grabs change hands, on a private Xvfb: inside the
// server grab the holding client is ended and the new grab taken, so the
// new grab never finds the old one standing; and a client whose connection
// is gone (its number may be another program's by now) is never ended.
#include <gtest/gtest.h>

#include <cstdlib>
#include <xcb/xcb.h>

#include "lock/GrabTakeOver.h"
#include "tests/common/PrivateXvfb.h"

namespace {

// One client of the server, holding a pixmap that names it to KillClient.
struct Client {
    Client() {
        connection = xcb_connect(nullptr, nullptr);
        const xcb_setup_t* setup = xcb_get_setup(connection);
        root = xcb_setup_roots_iterator(setup).data->root;
        resource = xcb_generate_id(connection);
        xcb_create_pixmap(connection, 1, resource, root, 1, 1);
        Sync();
    }
    ~Client() { xcb_disconnect(connection); }
    void Sync() {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    bool GrabKeyboard() {
        auto cookie = xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                        XCB_GRAB_MODE_ASYNC);
        xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(connection, cookie, nullptr);
        const bool held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        std::free(reply);
        return held;
    }
    bool Alive() {
        Sync();
        return xcb_connection_has_error(connection) == 0;
    }

    xcb_connection_t* connection;
    xcb_window_t root;
    uint32_t resource;
};

TEST(GrabTakeOverTest, TheHolderIsEndedAndTheGrabTakenInOneStep) {
    PrivateXvfb xvfb("640x480x24");
    ASSERT_TRUE(xvfb.Started());
    struct Case {
        const char* name;
        bool stillThere;
        bool named;  // the holding client is named at all
        bool taken;  // the new grab is held, and the old client ended
    } cases[] = {
        {.name = "the holder is still there", .stillThere = true, .named = true, .taken = true},
        {.name = "its connection went: its number may be another's",
         .stillThere = false,
         .named = true,
         .taken = false},
        {.name = "no client named", .stillThere = true, .named = false, .taken = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Client holder, taker;
        ASSERT_TRUE(holder.GrabKeyboard());
        bool held = false;
        TakeGrabsOver(
            taker.connection, c.named ? holder.resource : 0, [&] { return c.stillThere; },
            [&] { held = taker.GrabKeyboard(); });
        EXPECT_EQ(held, c.taken);
        EXPECT_EQ(holder.Alive(), !c.taken);
    }
}

}  // namespace
