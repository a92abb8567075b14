#include <gtest/gtest.h>

#include <vector>

#include "app/RunMode.h"

namespace {

TEST(ParseRunMode, UpperCasesTheFirstArgumentAndComparesItExactly) {
    struct Case { std::vector<const char*> args; RunMode mode; };
    const Case cases[] = {
        {{"/s"}, RunMode::Saver},
        {{"/S"}, RunMode::Saver},
        {{"/a"}, RunMode::SetPassword},
        {{"/A"}, RunMode::SetPassword},
        {{"/p"}, RunMode::Preview},
        {{"/P"}, RunMode::Preview},
        {{"/S:123"}, RunMode::Settings},
        {{"-s"}, RunMode::Settings},
        {{"S"}, RunMode::Settings},
        {{"/c"}, RunMode::Settings},
        {{"/s "}, RunMode::Settings},
        {{}, RunMode::Settings},
        {{"/p", "12345"}, RunMode::Preview},   // the window handle is ignored
        {{"/c", "/s"}, RunMode::Settings},     // only the first argument counts
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"nirra-saver"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(ParseRunMode(static_cast<int>(argv.size()), argv.data()), c.mode);
    }
}

}  // namespace
