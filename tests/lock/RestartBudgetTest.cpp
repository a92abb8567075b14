/*
 * Replays a list of restart requests against a budget of three per 60 seconds, checking which are
 * granted and how many still count at the end. The times are passed in as offsets from a fixed
 * start, so nothing sleeps or reads a clock.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lock/RestartBudget.h"

namespace {

using std::chrono::seconds;

struct BudgetCase {
    const char* name;
    std::vector<int> at;        // seconds after the start, one restart asked each
    // Read with the index of `at`, so it needs at least as many entries.
    std::vector<bool> granted;  // whether each was granted
    int usedAtLast;             // restarts counted at the last time
};

class RestartBudgetTest : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(RestartBudgetTest, GrantsAtMostThreeWithinAnyMinute) {
    const BudgetCase& c = GetParam();
    RestartBudget budget(3, seconds(60));
    const RestartBudget::Clock::time_point start{};
    for (size_t i = 0; i < c.at.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(budget.TryTake(start + seconds(c.at[i])), c.granted[i]);
    }
    // back() needs at least one entry in `at`.
    EXPECT_EQ(budget.Used(start + seconds(c.at.back())), c.usedAtLast);
}

// A restart stops counting at exactly 60 seconds old: after 0, 10 and 20, the request at 59 is
// refused and the one at 60 granted. In ARefusalIsNotCounted, 0 and 1 have expired by 61, leaving
// 2 and 61; counting the refused 3 would give three.
INSTANTIATE_TEST_SUITE_P(
    Holder, RestartBudgetTest,
    ::testing::Values(BudgetCase{.name = "ThreeAtOnceThenRefused",
                                 .at = {0, 0, 0, 0},
                                 .granted = {true, true, true, false},
                                 .usedAtLast = 3},
                      BudgetCase{.name = "RefusedUntilTheFirstIsAMinuteOld",
                                 .at = {0, 10, 20, 59, 60},
                                 .granted = {true, true, true, false, true},
                                 .usedAtLast = 3},
                      BudgetCase{.name = "ARefusalIsNotCounted",
                                 .at = {0, 1, 2, 3, 61},
                                 .granted = {true, true, true, false, true},
                                 .usedAtLast = 2},
                      BudgetCase{.name = "SpreadOutNeverRefused",
                                 .at = {0, 30, 60, 90, 120, 150},
                                 .granted = {true, true, true, true, true, true},
                                 .usedAtLast = 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
