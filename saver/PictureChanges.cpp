/*
 * Chooses the picture for each change by picking until a name is not among the newest remembered
 * ones, then loads it into the next slot. The number of names avoided depends on the list, which
 * keeps that loop from running forever.
 */
#include "saver/PictureChanges.h"

#include <algorithm>
#include <unordered_set>

size_t PictureChanges::NamesToAvoid(const NameList& pictures) {
    const size_t limit = std::tuple_size_v<decltype(RecentPictures)>;
    std::unordered_set<std::string> distinct;
    for (const std::string& name : pictures) {
        distinct.insert(name);
        // Counting stops at the fifth distinct name, as more cannot raise the result. Three
        // distinct names give 2.
        if (distinct.size() > limit) {
            return limit;
        }
    }
    return distinct.empty() ? 0 : distinct.size() - 1;
}

bool PictureChanges::IsRecent(const std::string& name, size_t count) const {
    return std::find(RecentPictures.begin(), RecentPictures.begin() + count, name) !=
           RecentPictures.begin() + count;
}

void PictureChanges::Remember(const std::string& name) {
    // Shifts from the back so no name is overwritten before it has moved; the oldest drops out.
    std::move_backward(RecentPictures.begin(), RecentPictures.end() - 1, RecentPictures.end());
    RecentPictures[0] = name;
}

void PictureChanges::ChangePicture(const NameList& pictures, const PictureChangeActions& actions) {
    SlotTurn = SlotTurn + 1 > 3 ? 0 : SlotTurn + 1;
    const size_t avoid = NamesToAvoid(pictures);
    std::string name = actions.Pick();
    while (IsRecent(name, avoid)) {
        actions.DeleteTemp(name);
        name = actions.Pick();
    }
    Remember(name);
    actions.Load(SlotTurn, name);
    actions.DeleteTemp(name);
}
