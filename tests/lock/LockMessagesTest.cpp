// The lock's message codec, written and read on both sides of the link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lock/LockMessageReader.h"
#include "lock/LockProtocol.h"

namespace {

// One message as the reader delivered it. The payload is a copy, since the view passed to the
// callback need not last beyond it.
struct Read {
    char kind;
    std::string payload;
    bool operator==(const Read&) const = default;
};

// Feeds `bytes` in pieces of `piece` bytes; what was read, and whether the
// stream stayed whole.
std::vector<Read> ReadAll(const std::string& bytes, size_t piece, bool& intact) {
    LockMessageReader reader;
    std::vector<Read> messages;
    intact = true;
    // Stops at the first Feed that reports a broken stream, so later bytes never reach the reader.
    // `piece` must not be 0, or the loop would not advance.
    for (size_t at = 0; at < bytes.size() && intact; at += piece) {
        const size_t size = std::min(piece, bytes.size() - at);
        intact =
            reader.Feed(bytes.data() + at, size, [&](LockMessage kind, std::string_view payload) {
                messages.push_back({static_cast<char>(kind), std::string(payload)});
            });
    }
    return messages;
}

TEST(LockMessagesTest, WhatIsWrittenIsReadInAnyPieces) {
    // 300 doesn't fit in one byte, so both bytes of the length field have to be written and read
    // correctly.
    const std::string path(300, 'p');
    // The payloads include an empty one and one with a NUL in the middle, which a C string would
    // cut to "a". The unknown kind '?' must be delivered like the rest and not break the stream.
    const std::string stream =
        EncodeLockMessage(LockMessage::WorkingFolder, path) +
        EncodeLockMessage(LockMessage::RunStarted, ClientPayload(0x04a00001)) +
        EncodeLockMessage(LockMessage::CheckPassword, std::string("a\0b", 3)) +
        EncodeLockMessage(LockMessage::PasswordRight, "") +
        EncodeLockMessage(static_cast<LockMessage>('?'), "skipped");
    const std::vector<Read> expected = {{'W', path},
                                        {'R', ClientPayload(0x04a00001)},
                                        {'P', std::string("a\0b", 3)},
                                        {'Y', ""},
                                        {'?', "skipped"}};
    // Pieces of one byte split every header and payload; the last size hands over all five
    // messages in a single Feed.
    for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, stream.size()}) {
        SCOPED_TRACE(piece);
        bool intact = false;
        EXPECT_EQ(ReadAll(stream, piece, intact), expected);
        EXPECT_TRUE(intact);
    }
    EXPECT_EQ(ClientOf(ClientPayload(0x04a00001)), 0x04a00001u);
}

// A payload of any length but four gives client 0, so a short or long one is never read in part.
TEST(LockMessagesTest, ClientsAreFourBytesOrNone) {
    struct Case {
        std::string payload;
        uint32_t client;
    } cases[] = {
        {.payload = ClientPayload(0xffffffff), .client = 0xffffffff},
        {.payload = ClientPayload(1), .client = 1},
        {.payload = "", .client = 0},
        {.payload = "123", .client = 0},
        {.payload = "12345", .client = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload.size());
        EXPECT_EQ(ClientOf(c.payload), c.client);
    }
}

TEST(LockMessagesTest, ALengthPastTheLargestBreaksTheStream) {
    std::string stream = EncodeLockMessage(LockMessage::PasswordWrong, "");
    stream += 'P';
    // Both length bytes are 0xff, so the length is 65535 in either byte order, more than
    // kMaxPayload.
    stream += static_cast<char>(0xff);
    stream += static_cast<char>(0xff);
    stream += EncodeLockMessage(LockMessage::PasswordRight, "");
    bool intact = true;
    // Byte by byte, the whole 'N' message is delivered before the bad length arrives. The valid
    // message behind it must stay unread.
    const std::vector<Read> read = ReadAll(stream, 1, intact);
    EXPECT_FALSE(intact);
    EXPECT_EQ(read, (std::vector<Read>{{'N', ""}})) << "nothing after the break is read";
    // The writer never makes such a message: a longer payload is cut.
    EXPECT_EQ(
        EncodeLockMessage(LockMessage::CheckPassword, std::string(kMaxPayload + 9, 'x')).size(),
        3 + kMaxPayload);
}

}  // namespace
