#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lock/TypedPassword.h"

namespace {

// One edit of the text: a character typed, or 0 for Backspace.
struct EditCase {
    const char* name;
    std::vector<char32_t> edits;
    std::string text;   // the text afterwards, UTF-8
    size_t characters;  // the dots the prompt shows
};

class TypedPasswordEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(TypedPasswordEdits, KeepUtf8WholeCharacters) {
    const EditCase& c = GetParam();
    TypedPassword typed;
    for (char32_t edit : c.edits) {
        if (edit == 0) {
            typed.Backspace();
        } else {
            typed.Append(edit);
        }
    }
    EXPECT_EQ(std::string(typed.Text()), c.text);
    EXPECT_EQ(typed.Characters(), c.characters);
}

INSTANTIATE_TEST_SUITE_P(
    Holder, TypedPasswordEdits,
    ::testing::Values(
        EditCase{"Ascii", {U'a', U'B', U' ', U'1'}, "aB 1", 4},
        EditCase{"EveryUtf8Length", {U'a', U'\u00e9', U'\u20ac', U'\U0001F600'}, "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", 4},
        EditCase{"BackspaceTakesAWholeCharacter", {U'a', U'\u20ac', 0}, "a", 1},
        EditCase{"BackspaceTakesAFourByteCharacter", {U'\U0001F600', 0, U'x'}, "x", 1},
        EditCase{"BackspaceOnNothingDoesNothing", {0, 0, U'z'}, "z", 1},
        EditCase{"ControlCharactersAreRefused", {U'\t', U'\n', 0x7f, 0x85, U'k'}, "k", 1},
        EditCase{"NoCharactersAreRefused", {0xd800, 0xdfff, 0x110000, U'q'}, "q", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf8Case {
    const char* name;
    std::string input;
    bool added;
    std::string text;
};

class TypedPasswordUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(TypedPasswordUtf8, TakesWellFormedCharactersUpToTheFirstMalformedOne) {
    const Utf8Case& c = GetParam();
    TypedPassword typed;
    EXPECT_EQ(typed.AppendUtf8(c.input), c.added);
    EXPECT_EQ(std::string(typed.Text()), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Holder, TypedPasswordUtf8,
    ::testing::Values(
        Utf8Case{"EveryLength", "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true,
                 "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        Utf8Case{"Empty", "", false, ""},
        Utf8Case{"ControlCharacterSkipped", "a\tb", true, "ab"},
        Utf8Case{"CutShortAtTheEnd", "a\xe2\x82", true, "a"},
        Utf8Case{"StrayContinuationByte", "a\x82" "b", true, "a"},
        Utf8Case{"OverlongSlash", "\xc0\xaf", false, ""},
        Utf8Case{"EncodedSurrogate", "\xed\xa0\x80", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypedPassword, AFullTextTakesNothingMoreNotEvenPartOfACharacter) {
    TypedPassword typed;
    for (size_t i = 0; i + 1 < TypedPassword::kCapacity; ++i) ASSERT_TRUE(typed.Append(U'x'));
    EXPECT_FALSE(typed.Append(U'\u00e9'));
    EXPECT_TRUE(typed.Append(U'y'));
    EXPECT_FALSE(typed.Append(U'z'));
    EXPECT_EQ(typed.Text().size(), TypedPassword::kCapacity);
    EXPECT_EQ(typed.Text().back(), 'y');
}

TEST(TypedPassword, WipeOverwritesTheBytesWhereTheTextWas) {
    TypedPassword typed;
    for (char32_t c : {U's', U'e', U'c', U'r', U'e', U't'}) typed.Append(c);
    const char* where = typed.Text().data();
    typed.Wipe();
    EXPECT_TRUE(typed.Text().empty());
    EXPECT_EQ(std::string(where, 6), std::string(6, '\0'));
}

TEST(TypedPassword, BackspaceLeavesNoByteOfTheCharacterBehind) {
    TypedPassword typed;
    typed.Append(U'\u20ac');
    const char* where = typed.Text().data();
    typed.Backspace();
    EXPECT_EQ(std::string(where, 3), std::string(3, '\0'));
}

}  // namespace
