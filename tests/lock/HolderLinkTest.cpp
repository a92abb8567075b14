// The saver's end of the link to the lock holder, against a socket pair
// whose other end the test speaks for the holder, with the lock's own
// codec: what the saver sends is framed as the holder reads it, and the
// holder's verdict, its silence or its end reach the password window's
// answer exactly once.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "lock/HolderLink.h"
#include "lock/LockMessageReader.h"

namespace {

class HolderLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        link_ = std::make_unique<HolderLink>(pair[0]);
        holder_ = pair[1];
    }
    void TearDown() override {
        link_.reset();
        if (holder_ >= 0) close(holder_);
    }
    // What the holder has read of the saver so far, as kind and payload.
    std::vector<std::pair<char, std::string>> HolderReads() {
        std::vector<std::pair<char, std::string>> messages;
        char buffer[256];
        ssize_t count;
        while ((count = recv(holder_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
            reader_.Feed(buffer, static_cast<size_t>(count),
                         [&](LockMessage kind, std::string_view payload) {
                             messages.emplace_back(static_cast<char>(kind), std::string(payload));
                         });
        }
        return messages;
    }
    void HolderSays(LockMessage kind) {
        const std::string message = EncodeLockMessage(kind, {});
        ASSERT_EQ(send(holder_, message.data(), message.size(), 0),
                  static_cast<ssize_t>(message.size()));
    }
    // Asks the holder about `typed`; the answers collect in `verdicts_`.
    void Ask(const std::string& typed) {
        link_->Check(typed, [this](HolderLink::Verdict verdict) { verdicts_.push_back(verdict); });
    }
    void Settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    std::unique_ptr<HolderLink> link_;
    int holder_ = -1;
    LockMessageReader reader_;
    std::vector<HolderLink::Verdict> verdicts_;
};

TEST_F(HolderLinkTest, TheTypedTextGoesToTheHolderAndItsVerdictComesBack) {
    for (auto [said, verdict] : {std::pair{LockMessage::PasswordWrong, false},
                                 std::pair{LockMessage::PasswordRight, true}}) {
        verdicts_.clear();
        Ask("Grüße");
        EXPECT_EQ(HolderReads(), (std::vector<std::pair<char, std::string>>{{'P', "Grüße"}}));
        Settle();
        EXPECT_TRUE(verdicts_.empty()) << "no verdict before the holder's";
        HolderSays(said);
        Settle();
        EXPECT_EQ(verdicts_, std::vector<HolderLink::Verdict>{verdict});
    }
}

TEST_F(HolderLinkTest, OneQuestionAtATimeAndEachAnsweredOnce) {
    Ask("first");
    Ask("second");
    Settle();
    EXPECT_EQ(HolderReads().size(), 1u) << "the second never reaches the holder";
    EXPECT_EQ(verdicts_, std::vector<HolderLink::Verdict>{false});
    HolderSays(LockMessage::PasswordRight);
    HolderSays(LockMessage::PasswordRight);  // unasked: nobody hears it
    Settle();
    EXPECT_EQ(verdicts_, (std::vector<HolderLink::Verdict>{false, true}));
}

// A holder that ends while it has the question leaves the window to check
// for itself, as it does for every later question.
TEST_F(HolderLinkTest, AHolderThatEndsAnswersNone) {
    Ask("typed");
    Settle();
    close(holder_);
    holder_ = -1;
    Settle();
    ASSERT_EQ(verdicts_, std::vector<HolderLink::Verdict>{std::nullopt});
    EXPECT_FALSE(link_->Linked());
    Ask("later");
    Settle();
    EXPECT_EQ(verdicts_, (std::vector<HolderLink::Verdict>{std::nullopt, std::nullopt}));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
