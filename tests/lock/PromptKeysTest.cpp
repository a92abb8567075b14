/*
 * Feeds one keysym to ApplyPromptKey on a TypedPassword that already holds some text, then checks
 * both the returned result and the text left behind. The rows of the table run as separate tests
 * named after the row, each with a fresh TypedPassword, so none depends on another.
 */
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <string>

#include "lock/PromptKeys.h"

namespace {

struct KeyCase {
    const char* name;
    const char* before;  // typed before the key, ASCII
    unsigned long keysym;
    PromptKeyResult result;
    std::string after;  // the text after the key, UTF-8
};

class PromptKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PromptKeysTest, EachKeyEditsSubmitsOrIsIgnored) {
    const KeyCase& c = GetParam();
    TypedPassword typed;
    // The cast holds for ASCII only: where char is signed, a byte above 0x7f would become a huge
    // code point.
    for (const char* p = c.before; *p; ++p) typed.Append(static_cast<char32_t>(*p));
    EXPECT_EQ(ApplyPromptKey(typed, c.keysym), c.result);
    EXPECT_EQ(std::string(typed.Text()), c.after);
}

// A key that submits leaves the text as it was. In UnicodeKeysym the value is 0x1000000 plus the
// code point, so 0x10020ac means U+20AC, in UTF-8 e2 82 ac.
INSTANTIATE_TEST_SUITE_P(
    Holder, PromptKeysTest,
    ::testing::Values(
        KeyCase{"Return", "ab", XK_Return, PromptKeyResult::Submitted, "ab"},
        KeyCase{"KeypadEnter", "", XK_KP_Enter, PromptKeyResult::Submitted, ""},
        KeyCase{"BackSpace", "ab", XK_BackSpace, PromptKeyResult::Edited, "a"},
        KeyCase{"BackSpaceOnNothing", "", XK_BackSpace, PromptKeyResult::Ignored, ""},
        KeyCase{"Letter", "a", XK_B, PromptKeyResult::Edited, "aB"},
        KeyCase{"Space", "", XK_space, PromptKeyResult::Edited, " "},
        KeyCase{"Latin1Letter", "", XK_eacute, PromptKeyResult::Edited, "\xc3\xa9"},
        KeyCase{"UnicodeKeysym", "", 0x10020ac, PromptKeyResult::Edited, "\xe2\x82\xac"},
        KeyCase{"KeypadDigit", "", XK_KP_7, PromptKeyResult::Edited, "7"},
        KeyCase{"KeypadSign", "", XK_KP_Subtract, PromptKeyResult::Edited, "-"},
        KeyCase{"Shift", "a", XK_Shift_L, PromptKeyResult::Ignored, "a"},
        KeyCase{"Escape", "a", XK_Escape, PromptKeyResult::Ignored, "a"},
        KeyCase{"FunctionKey", "a", XK_F1, PromptKeyResult::Ignored, "a"},
        KeyCase{"NoSymbol", "a", NoSymbol, PromptKeyResult::Ignored, "a"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
