#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lock/PasswordField.h"
#include "tests/lock/TestKeyboard.h"

namespace {

using R = PromptKeyResult;

// The field on a "us(intl)" keyboard, whose dead keys type nothing alone.
class PasswordFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(keys_.UseNames("us", "intl", ""));
        keyboard_ = std::make_unique<TestKeyboard>(keys_);
    }

    // Types `strokes` (TestKeyboard::Type's words); each key's result.
    std::vector<R> Type(const std::string& strokes) {
        std::vector<R> results;
        keyboard_->Type(strokes, [&](xkb_keycode_t key) { results.push_back(field_.Press(keys_, key)); });
        return results;
    }

    KeyTranslator keys_;
    std::unique_ptr<TestKeyboard> keyboard_;
    PasswordField field_;
};

struct FieldCase {
    const char* name;
    const char* refused;  // typed, submitted and refused first; null for no refusal
    const char* strokes;
    std::vector<R> results;
    std::string text;
};

class PasswordFieldKeys : public PasswordFieldTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(PasswordFieldKeys, EditAndSubmitOncePerText) {
    const FieldCase& c = GetParam();
    if (c.refused) {
        ASSERT_EQ(Type(c.refused).back(), R::Submitted);
        field_.Refused();
        ASSERT_EQ(field_.Text(), "");
    }
    EXPECT_EQ(Type(c.strokes), c.results);
    EXPECT_EQ(std::string(field_.Text()), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Holder, PasswordFieldKeys,
    ::testing::Values(
        // The empty text may be the password: the first Return checks it.
        FieldCase{"FirstReturnOnNothingSubmits", nullptr, "Return", {R::Submitted}, ""},
        FieldCase{"TypingAndSubmitting", nullptr, "a Shift_L+b Return", {R::Edited, R::Ignored, R::Edited, R::Submitted}, "aB"},
        FieldCase{"NoKeyCountsWhileTheCheckRuns", nullptr, "a Return b BackSpace Return",
                  {R::Edited, R::Submitted, R::Ignored, R::Ignored, R::Ignored}, "a"},
        FieldCase{"BackSpaceAndEscape", nullptr, "a b BackSpace Escape BackSpace Escape",
                  {R::Edited, R::Edited, R::Edited, R::Edited, R::Ignored, R::Ignored}, ""},
        FieldCase{"DeadKeyShowsNoDotUntilItsLetter", nullptr, "dead_acute e", {R::Ignored, R::Edited}, "é"},
        // The field is empty after a refusal, a text that differs from a
        // refused non-empty one.
        FieldCase{"EmptyFieldAfterARefusedText", "a b c Return", "Return", {R::Submitted}, ""},
        FieldCase{"HeldReturnOnARefusedEmptyField", "Return", "Return Return KP_Enter",
                  {R::Ignored, R::Ignored, R::Ignored}, ""},
        FieldCase{"NewTextAfterARefusal", "a b c Return", "x Return", {R::Edited, R::Submitted}, "x"},
        FieldCase{"EmptyTextAfterARefusedOne", "a b c Return", "x BackSpace Return",
                  {R::Edited, R::Edited, R::Submitted}, ""},
        FieldCase{"EmptyTextRefusedStaysRefused", "Return", "x BackSpace Return Escape Return",
                  {R::Edited, R::Edited, R::Ignored, R::Ignored, R::Ignored}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
