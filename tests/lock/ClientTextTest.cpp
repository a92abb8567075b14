#include <gtest/gtest.h>

#include <string>

#include "lock/ClientText.h"

namespace {

// Reads `text` (its zero byte included) as it would come after a message's
// byte; the resource read, or -1 when the reader did not stop at the zero.
long long Read(const std::string& text) {
    ClientText reader;
    reader.Begin();
    for (size_t i = 0; i < text.size(); ++i) {
        if (!reader.Take(text[i])) return i + 1 == text.size() ? reader.Value() : -1;
    }
    return -1;
}

TEST(ClientTextTest, ReadsWhatIsWrittenAndNamesNoneForAnythingElse) {
    struct Case {
        std::string text;
        long long resource;
    } cases[] = {
        {ClientText::Format(HolderMessage::HandOver, 4194305).substr(1), 4194305},
        {std::string("4294967295", 11), 4294967295LL},  // the largest resource id
        {std::string("4294967296", 11), 0},             // one past it
        {std::string("99999999999999999999", 21), 0},   // far past it, no wrap
        {std::string("12a4", 5), 0},
        {std::string("-1", 3), 0},
        {std::string("", 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Read(c.text), c.resource);
    }
    // The message's byte comes first, the zero byte last.
    EXPECT_EQ(ClientText::Format(HolderMessage::RunStarted, 7), std::string("R7", 3));
}

}  // namespace
