/*
 * Feeds one environment variable value per case to TakeInheritedDescriptor and checks both the
 * number returned and whether the variable outlives the call. The table at the end supplies the
 * cases, the test body sets the variable in its own process, and the fixture clears it again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

#include "system/InheritedDescriptor.h"

namespace {

constexpr const char* kVariable = "NIRRA_TEST_INHERITED_FD";

struct Case {
    const char* name;
    std::optional<std::string> value;  // the variable's value, or unset
    int lowest;
    // A refused value gives -1, so "2" with a lowest of 3 expects -1, while "0" with a lowest of 0
    // expects 0.
    int expected;
    // True only for the empty value, which stays in place; refused text such as "7x" is still
    // removed.
    bool leftSet;  // whether the variable is still there afterwards
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class InheritedDescriptorTest : public testing::TestWithParam<Case> {
protected:
    // The empty case leaves the variable set, which would make a later "unset" case in the same
    // process fail.
    void TearDown() override { unsetenv(kVariable); }
};

// What a parent may have left in the variable: only a plain number in the
// range is taken, and a value of any kind never passes on to a child.
TEST_P(InheritedDescriptorTest, TakesOnlyAPlainNumberInItsRange) {
    const Case& c = GetParam();
    // No value means no setenv at all, which keeps "unset" distinct from "empty".
    if (c.value) setenv(kVariable, c.value->c_str(), 1);
    EXPECT_EQ(TakeInheritedDescriptor(kVariable, c.lowest), c.expected);
    EXPECT_EQ(std::getenv(kVariable) != nullptr, c.leftSet);
}

INSTANTIATE_TEST_SUITE_P(
    Values, InheritedDescriptorTest,
    testing::Values(
        Case{.name = "unset", .value = std::nullopt, .lowest = 3, .expected = -1, .leftSet = false},
        Case{.name = "empty", .value = "", .lowest = 0, .expected = -1, .leftSet = true},
        Case{.name = "a number", .value = "7", .lowest = 3, .expected = 7, .leftSet = false},
        Case{.name = "the lowest", .value = "3", .lowest = 3, .expected = 3, .leftSet = false},
        Case{.name = "below the lowest",
             .value = "2",
             .lowest = 3,
             .expected = -1,
             .leftSet = false},
        Case{.name = "zero allowed", .value = "0", .lowest = 0, .expected = 0, .leftSet = false},
        Case{.name = "negative", .value = "-1", .lowest = 0, .expected = -1, .leftSet = false},
        Case{.name = "the highest",
             .value = "65535",
             .lowest = 3,
             .expected = 65535,
             .leftSet = false},
        Case{.name = "past the highest",
             .value = "65536",
             .lowest = 3,
             .expected = -1,
             .leftSet = false},
        Case{.name = "trailing text", .value = "7x", .lowest = 3, .expected = -1, .leftSet = false},
        Case{.name = "no number", .value = "lock", .lowest = 0, .expected = -1, .leftSet = false}),
    [](const testing::TestParamInfo<Case>& info) {
        // GoogleTest allows no spaces in test names, so "below the lowest" becomes
        // "below_the_lowest"; names must also stay unique.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

}  // namespace
