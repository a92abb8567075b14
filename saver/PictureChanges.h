#pragma once
// The picture changes: which slot changes next and the names the last
// changes showed. Plain C++:
// the saver window supplies the pick, the load and the deletion, and a test
// supplies its own.
#include <array>
#include <functional>
#include <string>

#include "system/NameList.h"

// What a picture change needs of the rest of the saver.
struct PictureChangeActions {
    std::function<std::string()> Pick;                        // a random name, extracted
    std::function<void(const std::string& name)> DeleteTemp;  // the extracted copy goes
    std::function<void(int slot, const std::string& name)> Load;
};

struct PictureChanges {
    // The slot the last change filled: 0 pictureSlots[0] ... 3 pictureSlots[3].
    int SlotTurn = 0;
    // The names accepted by the last four changes, newest first.
    std::array<std::string, 4> RecentPictures;

    // Fills the next slot in turn with a random picture that is none of the
    // recent ones. Each step stays done when a later one throws: the turn
    // has advanced, and the accepted name is already the newest.
    void ChangePicture(const NameList& pictures, const PictureChangeActions& actions);

    // How many of the newest recent names a pick must avoid. Four, unless
    // the list holds five or fewer distinct names: then one fewer than it
    // holds, so some name can always be accepted and the change always ends
    // (with one distinct name, that name is taken every time).
    static size_t NamesToAvoid(const NameList& pictures);

private:
    bool IsRecent(const std::string& name, size_t count) const;
    void Remember(const std::string& name);
};
