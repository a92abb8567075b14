/*
 * Checks TypedPassword at the level of its bytes, since the text is UTF-8 but is edited by whole
 * characters. One table runs sequences of Append and Backspace, another hands whole strings to
 * AppendUtf8, and both compare the resulting text. The single tests at the end cover the capacity
 * limit and the zeroing of bytes that are no longer part of the text.
 */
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
        // Zero is free to mean Backspace because no row types U+0000.
        if (edit == 0) {
            typed.Backspace();
        } else {
            typed.Append(edit);
        }
    }
    EXPECT_EQ(std::string(typed.Text()), c.text);
    EXPECT_EQ(typed.Characters(), c.characters);
}

// Text and count differ once a character takes several bytes: EveryUtf8Length holds 1 + 2 + 3 + 4
// = 10 bytes but 4 characters. The refused values are plain numbers where no character literal
// could be written: 0xd800 and 0xdfff are the ends of the surrogate range, and 0x110000 is one
// past the last code point.
INSTANTIATE_TEST_SUITE_P(
    Holder, TypedPasswordEdits,
    ::testing::Values(
        EditCase{
            .name = "Ascii", .edits = {U'a', U'B', U' ', U'1'}, .text = "aB 1", .characters = 4},
        EditCase{.name = "EveryUtf8Length",
                 .edits = {U'a', U'\u00e9', U'\u20ac', U'\U0001F600'},
                 .text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                 .characters = 4},
        EditCase{.name = "BackspaceTakesAWholeCharacter",
                 .edits = {U'a', U'\u20ac', 0},
                 .text = "a",
                 .characters = 1},
        EditCase{.name = "BackspaceTakesAFourByteCharacter",
                 .edits = {U'\U0001F600', 0, U'x'},
                 .text = "x",
                 .characters = 1},
        EditCase{.name = "BackspaceOnNothingDoesNothing",
                 .edits = {0, 0, U'z'},
                 .text = "z",
                 .characters = 1},
        EditCase{.name = "ControlCharactersAreRefused",
                 .edits = {U'\t', U'\n', 0x7f, 0x85, U'k'},
                 .text = "k",
                 .characters = 1},
        EditCase{.name = "NoCharactersAreRefused",
                 .edits = {0xd800, 0xdfff, 0x110000, U'q'},
                 .text = "q",
                 .characters = 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct Utf8Case {
    const char* name;
    std::string input;
    // True when at least one character was taken, even if the rest of the input was dropped.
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

// A control character is skipped and reading goes on, so "a\tb" gives "ab", but a malformed
// sequence ends it: the b after the stray 0x82 is lost. That literal is split in two because the
// hex escape would otherwise take in the b as another digit. The bytes c0 af spell "/" in two
// bytes instead of one, and ed a0 80 would decode to the surrogate U+D800.
INSTANTIATE_TEST_SUITE_P(
    Holder, TypedPasswordUtf8,
    ::testing::Values(
        Utf8Case{.name = "EveryLength",
                 .input = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                 .added = true,
                 .text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        Utf8Case{.name = "Empty", .input = "", .added = false, .text = ""},
        Utf8Case{.name = "ControlCharacterSkipped", .input = "a\tb", .added = true, .text = "ab"},
        Utf8Case{.name = "CutShortAtTheEnd", .input = "a\xe2\x82", .added = true, .text = "a"},
        Utf8Case{.name = "StrayContinuationByte",
                 .input = "a\x82"
                          "b",
                 .added = true,
                 .text = "a"},
        Utf8Case{.name = "OverlongSlash", .input = "\xc0\xaf", .added = false, .text = ""},
        Utf8Case{.name = "EncodedSurrogate", .input = "\xed\xa0\x80", .added = false, .text = ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypedPassword, AFullTextTakesNothingMoreNotEvenPartOfACharacter) {
    TypedPassword typed;
    // Leaves exactly one byte free. The two-byte U+00E9 is then refused whole, while the one-byte
    // y still fits and fills the text.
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
    // Taken before the wipe and read after it, which works only while Wipe clears the storage in
    // place and does not free or move it.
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
    // U+20AC took three bytes, so all three must be zero; clearing just the last one would leave
    // e2 82 readable.
    EXPECT_EQ(std::string(where, 3), std::string(3, '\0'));
}

}  // namespace
