/*
 * Types keys into a PasswordField and checks two things: the result of each press and the text
 * left at the end. The fixture puts a keymap into the translator, then builds the keyboard on it,
 * and Type sends each press through the translator to the field. A submitted text locks the field
 * until Refused is called, which empties it and lets keys count again. The table's rows start
 * either from a new field or from one whose first text was refused.
 */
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
        // Built only here and held by pointer, so that the keyboard is made on a translator that
        // already has its keymap.
        keyboard_ = std::make_unique<TestKeyboard>(keys_);
    }

    // Types `strokes` (TestKeyboard::Type's words); each key's result.
    std::vector<R> Type(const std::string& strokes) {
        std::vector<R> results;
        keyboard_->Type(strokes,
                        [&](xkb_keycode_t key) { results.push_back(field_.Press(keys_, key)); });
        return results;
    }

    // Declared before `keyboard_`, which is built on it, and so destroyed after it.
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

// WithParamInterface adds the parameter to the fixture above; TestWithParam would bring in a
// second ::testing::Test base.
class PasswordFieldKeys : public PasswordFieldTest,
                          public ::testing::WithParamInterface<FieldCase> {};

TEST_P(PasswordFieldKeys, EditAndSubmitOncePerText) {
    const FieldCase& c = GetParam();
    if (c.refused) {
        // The strokes in `refused` must end in a submit, because Refused answers a check that is
        // under way.
        ASSERT_EQ(Type(c.refused).back(), R::Submitted);
        field_.Refused();
        ASSERT_EQ(field_.Text(), "");
    }
    EXPECT_EQ(Type(c.strokes), c.results);
    EXPECT_EQ(std::string(field_.Text()), c.text);
}

// The field remembers that the empty text was refused, even through edits. "x BackSpace Return"
// submits after "abc" was refused, since empty is a new text then, but its Return is ignored after
// an empty refusal. BackSpace and Escape on an empty field change nothing and are Ignored, as is a
// dead key until its letter comes.
INSTANTIATE_TEST_SUITE_P(
    Holder, PasswordFieldKeys,
    ::testing::Values(
        // The empty text may be the password: the first Return checks it.
        FieldCase{.name = "FirstReturnOnNothingSubmits",
                  .refused = nullptr,
                  .strokes = "Return",
                  .results = {R::Submitted},
                  .text = ""},
        FieldCase{.name = "TypingAndSubmitting",
                  .refused = nullptr,
                  .strokes = "a Shift_L+b Return",
                  .results = {R::Edited, R::Ignored, R::Edited, R::Submitted},
                  .text = "aB"},
        FieldCase{.name = "NoKeyCountsWhileTheCheckRuns",
                  .refused = nullptr,
                  .strokes = "a Return b BackSpace Return",
                  .results = {R::Edited, R::Submitted, R::Ignored, R::Ignored, R::Ignored},
                  .text = "a"},
        FieldCase{.name = "BackSpaceAndEscape",
                  .refused = nullptr,
                  .strokes = "a b BackSpace Escape BackSpace Escape",
                  .results = {R::Edited, R::Edited, R::Edited, R::Edited, R::Ignored, R::Ignored},
                  .text = ""},
        FieldCase{.name = "DeadKeyShowsNoDotUntilItsLetter",
                  .refused = nullptr,
                  .strokes = "dead_acute e",
                  .results = {R::Ignored, R::Edited},
                  .text = "é"},
        // The field is empty after a refusal, a text that differs from a
        // refused non-empty one.
        FieldCase{.name = "EmptyFieldAfterARefusedText",
                  .refused = "a b c Return",
                  .strokes = "Return",
                  .results = {R::Submitted},
                  .text = ""},
        FieldCase{.name = "HeldReturnOnARefusedEmptyField",
                  .refused = "Return",
                  .strokes = "Return Return KP_Enter",
                  .results = {R::Ignored, R::Ignored, R::Ignored},
                  .text = ""},
        FieldCase{.name = "NewTextAfterARefusal",
                  .refused = "a b c Return",
                  .strokes = "x Return",
                  .results = {R::Edited, R::Submitted},
                  .text = "x"},
        FieldCase{.name = "EmptyTextAfterARefusedOne",
                  .refused = "a b c Return",
                  .strokes = "x BackSpace Return",
                  .results = {R::Edited, R::Edited, R::Submitted},
                  .text = ""},
        FieldCase{.name = "EmptyTextRefusedStaysRefused",
                  .refused = "Return",
                  .strokes = "x BackSpace Return Escape Return",
                  .results = {R::Edited, R::Edited, R::Ignored, R::Ignored, R::Ignored},
                  .text = ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
