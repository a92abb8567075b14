/*
 * Follows one ChangePicture call through its steps: it advances SlotTurn, calls Pick until a name
 * is not too recent, puts that name at the front of RecentPictures, loads it into the slot and
 * then has its file deleted. Rejected names are deleted as well. The fixture's tests feed scripted
 * picks and compare the recorded calls, while the last test draws random names from short lists to
 * see that the rule against repeats relaxes when there are few names.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "saver/PictureChanges.h"

namespace {

// Scripted picks, and a record of what was loaded where and deleted.
class PictureChangesTest : public ::testing::Test {
protected:
    // The callbacks work on the fixture's members, so a new set built for each change carries on
    // with the same script and records.
    PictureChangeActions Actions() {
        return {
            .Pick =
                [this] {
                    // Calling front() on an empty deque is undefined, so a script that runs out
                    // throws; the failure test uses this as its failed pick.
                    if (picks_.empty()) throw std::runtime_error("no pick scripted");
                    std::string name = picks_.front();
                    picks_.pop_front();
                    return name;
                },
            .DeleteTemp = [this](const std::string& name) { deleted_.push_back(name); },
            .Load =
                [this](int slot, const std::string& name) {
                    // Thrown before the record is written, so loaded_ holds only loads that
                    // succeeded.
                    if (failLoad_) throw std::runtime_error("load failed");
                    loaded_.push_back(std::to_string(slot) + ":" + name);
                },
        };
    }

    const NameList ten_{"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg",
                        "5.jpg", "6.jpg", "7.jpg", "8.jpg", "9.jpg"};
    PictureChanges changes_;
    std::deque<std::string> picks_;
    std::vector<std::string> deleted_, loaded_;
    bool failLoad_ = false;
};

TEST_F(PictureChangesTest, FillsTheSlotsInTurnStartingWithTheSecond) {
    picks_ = {"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg"};
    // The turn goes 1, 2, 3, 0, 1, so the fourth picture lands in slot 0 and the fifth replaces
    // the first in slot 1.
    for (int i = 0; i < 5; ++i) changes_.ChangePicture(ten_, Actions());
    EXPECT_EQ(loaded_,
              (std::vector<std::string>{"1:0.jpg", "2:1.jpg", "3:2.jpg", "0:3.jpg", "1:4.jpg"}));
    EXPECT_EQ(deleted_, (std::vector<std::string>{"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg"}));
    // The oldest name has dropped out; the newest comes first.
    EXPECT_EQ(changes_.RecentPictures,
              (std::array<std::string, 4>{"4.jpg", "3.jpg", "2.jpg", "1.jpg"}));
}

TEST_F(PictureChangesTest, ARecentNameIsDeletedAndPickedAgain) {
    picks_ = {"A.jpg", "A.jpg", "a.jpg"};  // names differ by case: different pictures
    changes_.ChangePicture(ten_, Actions());
    // This change takes two picks, yet the turn moves on only once, to slot 2.
    changes_.ChangePicture(ten_, Actions());
    EXPECT_EQ(loaded_, (std::vector<std::string>{"1:A.jpg", "2:a.jpg"}));
    // The load's deletion, the rejected pick's, then the accepted one's.
    EXPECT_EQ(deleted_, (std::vector<std::string>{"A.jpg", "A.jpg", "a.jpg"}));
    EXPECT_EQ(changes_.RecentPictures, (std::array<std::string, 4>{"a.jpg", "A.jpg", "", ""}));
}

TEST_F(PictureChangesTest, WhatWasDoneStaysDoneWhenAStepFails) {
    failLoad_ = true;
    picks_ = {"5.jpg"};
    EXPECT_THROW(changes_.ChangePicture(ten_, Actions()), std::runtime_error);
    EXPECT_EQ(changes_.SlotTurn, 1);
    EXPECT_EQ(changes_.RecentPictures[0], "5.jpg");
    EXPECT_TRUE(deleted_.empty()) << "a file that failed to load stays in place";

    // A failed pick still advances the turn and leaves the history alone.
    EXPECT_THROW(changes_.ChangePicture(ten_, Actions()), std::runtime_error);
    EXPECT_EQ(changes_.SlotTurn, 2);
    EXPECT_EQ(changes_.RecentPictures[0], "5.jpg");
}

TEST(PictureChangesFewNames, AChangeAlwaysEndsAndAvoidsAsManyRecentNamesAsItCan) {
    struct Case {
        NameList pictures;
        // The number of different names less one, at most four: a, b, c, d, a holds four different
        // names, which gives 3.
        size_t avoided;
    };
    const Case cases[] = {
        {.pictures = {"x.jpg"}, .avoided = 0},
        {.pictures = {"x.jpg", "x.jpg", "x.jpg"}, .avoided = 0},
        {.pictures = {"x.jpg", "y.jpg"}, .avoided = 1},
        {.pictures = {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}, .avoided = 3},
        {.pictures = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "a.jpg"}, .avoided = 3},
        {.pictures = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}, .avoided = 4},
    };
    // A fixed seed makes the picks the same on every run.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures.size());
        EXPECT_EQ(PictureChanges::NamesToAvoid(c.pictures), c.avoided);
        PictureChanges changes;
        std::vector<std::string> accepted;
        PictureChangeActions actions{
            .Pick = [&] { return c.pictures[random() % c.pictures.size()]; },
            .DeleteTemp = [](const std::string&) {},
            .Load = [&](int, const std::string& name) { accepted.push_back(name); },
        };
        // Some name must stay outside the avoided ones, or the repeated picking inside a change
        // could never end.
        for (int i = 0; i < 200; ++i) changes.ChangePicture(c.pictures, actions);
        ASSERT_EQ(accepted.size(), 200u);
        for (size_t i = 1; i < accepted.size(); ++i) {
            // The first changes have fewer names behind them; without the second bound, i - back
            // would wrap around.
            for (size_t back = 1; back <= c.avoided && back <= i; ++back) {
                ASSERT_NE(accepted[i], accepted[i - back]) << "change " << i;
            }
        }
    }
}

}  // namespace
