/*
 * Drives a KeyTranslator with key presses named by keysym and checks what comes out: text, key
 * effects, Caps Lock state and layout names. A test first gives the translator a keymap through
 * UseNames, then builds a TestKeyboard on it. Type calls the test's callback for each key, and the
 * callback passes the keycode to Press, which adds to a TypedPassword. Modifier and layout changes
 * come from the keyboard itself, so they happen even when the callback ignores the key. The locale
 * and Compose tests set environment variables before they ask for a locale or build a translator.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "lock/KeyTranslator.h"
#include "tests/lock/TestKeyboard.h"

namespace {

// One row of the layout table: three strings for UseNames, the keys to press and the exact text
// expected. Designated initializers must follow the order of these fields.
struct LayoutCase {
    const char* name;
    const char* layout;
    const char* variant;
    const char* options;
    // A space separates strokes, and "+" holds the first key while the second is pressed. The held
    // key is a press of its own: "Shift_L+g r" calls the callback three times.
    const char* strokes;  // TestKeyboard::Type's words
    // Compared byte by byte, so a composed letter and a letter followed by a combining accent
    // would differ even though they look alike.
    std::string text;     // what they type, UTF-8
};

// Holds no state of its own; every row builds a fresh translator, so a lock or a pending dead key
// can't leak into the next row.
class KeyTranslatorLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(KeyTranslatorLayouts, TypeWhatTheKeymapShows) {
    const LayoutCase& c = GetParam();
    KeyTranslator keys;
    ASSERT_TRUE(keys.UseNames(c.layout, c.variant, c.options));
    // Checked apart from the text: without a Compose table "dead_acute e" would type "e", and the
    // failure would look like a wrong translation.
    ASSERT_TRUE(keys.CanCompose());
    TestKeyboard keyboard(keys);
    TypedPassword text;
    // The effect that Press returns is dropped here, since these rows judge the text alone.
    // Modifiers and locks go through Press too and must add nothing to it.
    keyboard.Type(c.strokes, [&](xkb_keycode_t key) { keys.Press(key, text); });
    EXPECT_EQ(std::string(text.Text()), c.text);
}

// Some rows turn on keys that type nothing. In "Multi_key q x" the q breaks the sequence and is
// swallowed with it, so only "x" remains. In "KP_End Num_Lock KP_End" the first press is a cursor
// key and only the second gives "1". The last row expects a Latin, a Cyrillic and again a Latin
// letter, four bytes in UTF-8, though all three look the same. The lambda at the end turns each
// name into a test name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Holder, KeyTranslatorLayouts,
    ::testing::Values(
        LayoutCase{.name = "GermanUmlautsAndSharpS",
                   .layout = "de",
                   .variant = "",
                   .options = "",
                   .strokes = "Shift_L+g r udiaeresis ssharp e",
                   .text = "Grüße"},
        LayoutCase{.name = "GermanEuroOnAltGr",
                   .layout = "de",
                   .variant = "",
                   .options = "",
                   .strokes = "1 0 0 ISO_Level3_Shift+e",
                   .text = "100€"},
        LayoutCase{.name = "Russian",
                   .layout = "ru",
                   .variant = "",
                   .options = "",
                   .strokes = "Cyrillic_pe Cyrillic_a Cyrillic_er Cyrillic_o Cyrillic_el "
                              "Cyrillic_softsign",
                   .text = "пароль"},
        LayoutCase{
            .name = "GreekWithTheTonosDeadKey",
            .layout = "gr",
            .variant = "",
            .options = "",
            .strokes = "Greek_kappa Greek_omega Greek_delta Greek_iota Greek_kappa dead_acute "
                       "Greek_omicron Greek_finalsmallsigma",
            .text = "κωδικός"},
        LayoutCase{.name = "PolishOnAltGr",
                   .layout = "pl",
                   .variant = "",
                   .options = "",
                   .strokes = "z a ISO_Level3_Shift+z ISO_Level3_Shift+o ISO_Level3_Shift+l "
                              "ISO_Level3_Shift+c",
                   .text = "zażółć"},
        LayoutCase{.name = "UsIntlDeadAcute",
                   .layout = "us",
                   .variant = "intl",
                   .options = "",
                   .strokes = "c a f dead_acute e",
                   .text = "café"},
        LayoutCase{.name = "DeadKeyThenSpaceTypesTheAccent",
                   .layout = "us",
                   .variant = "intl",
                   .options = "",
                   .strokes = "dead_acute space",
                   .text = "'"},
        LayoutCase{.name = "ComposeKey",
                   .layout = "us",
                   .variant = "",
                   .options = "compose:ralt",
                   .strokes = "Multi_key apostrophe e x",
                   .text = "éx"},
        LayoutCase{.name = "CancelledSequenceTypesNothing",
                   .layout = "us",
                   .variant = "",
                   .options = "compose:ralt",
                   .strokes = "Multi_key q x",
                   .text = "x"},
        LayoutCase{.name = "ShiftHeldThroughASequence",
                   .layout = "us",
                   .variant = "",
                   .options = "compose:ralt",
                   .strokes = "Multi_key Shift_L+apostrophe e",
                   .text = "ë"},
        LayoutCase{.name = "CapsLockCapitals",
                   .layout = "us",
                   .variant = "",
                   .options = "",
                   .strokes = "Caps_Lock a 1 Caps_Lock b",
                   .text = "A1b"},
        LayoutCase{.name = "ControlTypesNothing",
                   .layout = "us",
                   .variant = "",
                   .options = "",
                   .strokes = "Control_L+a b",
                   .text = "b"},
        LayoutCase{.name = "KeypadDigitsUnderNumLock",
                   .layout = "us",
                   .variant = "",
                   .options = "",
                   .strokes = "KP_End Num_Lock KP_End",
                   .text = "1"},
        LayoutCase{.name = "SecondLayoutAfterAGroupSwitch",
                   .layout = "us,ru",
                   .variant = "",
                   .options = "grp:caps_toggle",
                   .strokes = "a ISO_Next_Group Cyrillic_a ISO_Next_Group a",
                   .text = "aаa"}),
    [](const auto& info) { return std::string(info.param.name); });

// Return, BackSpace and Escape each tell the prompt what to do, and drop a
// sequence on the way: the key after them types what it shows.
TEST(KeyTranslator, EditingKeysEndASequence) {
    KeyTranslator keys;
    ASSERT_TRUE(keys.UseNames("us", "intl", ""));
    TestKeyboard keyboard(keys);
    TypedPassword text;
    std::vector<KeyEffect> effects;
    // Three dead keys are each followed by a different editing key, then KP_Enter shows that the
    // keypad's key has the same effect as Return.
    keyboard.Type("dead_acute Return dead_acute BackSpace dead_acute Escape KP_Enter e",
                  [&](xkb_keycode_t key) { effects.push_back(keys.Press(key, text)); });
    // One effect per key, in order. The editing key that breaks a sequence keeps its own effect,
    // unlike the q in "Multi_key q x", which is lost.
    const std::vector<KeyEffect> expected{KeyEffect::Nothing, KeyEffect::Enter,
                                          KeyEffect::Nothing, KeyEffect::BackSpace,
                                          KeyEffect::Nothing, KeyEffect::Escape,
                                          KeyEffect::Enter,   KeyEffect::Typed};
    EXPECT_EQ(effects, expected);
    // An "é" or a stray accent here would mean that a dead key had outlived the editing key after
    // it.
    EXPECT_EQ(std::string(text.Text()), "e");
}

TEST(KeyTranslator, CapsLockIsOnOnlyWhileLocked) {
    KeyTranslator keys;
    ASSERT_TRUE(keys.UseNames("us", "", ""));
    TestKeyboard keyboard(keys);
    std::vector<bool> seen;
    // The callback only samples the state and never calls Press, so the lock is changed by the
    // keyboard, after the callback has run for that key.
    keyboard.Type("Caps_Lock Shift_L Caps_Lock",
                  [&](xkb_keycode_t) { seen.push_back(keys.CapsLockOn()); });
    // The callback runs before its key takes effect, so the result of the last Caps Lock needs a
    // sample after Type returns.
    seen.push_back(keys.CapsLockOn());
    // Each entry is the state before a key: off, on (through Shift), on,
    // then off after the second Caps Lock.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, true, false}));
}

TEST(KeyTranslator, NamesTheLayoutInUse) {
    KeyTranslator keys;
    ASSERT_TRUE(keys.UseNames("us,ru", "", "grp:caps_toggle"));
    TestKeyboard keyboard(keys);
    // Counts the comma-separated layouts of the keymap: "us,ru" gives two.
    EXPECT_EQ(keys.Layouts(), 2u);
    // The name is the keymap's own description of the layout, not the short name passed to
    // UseNames.
    EXPECT_EQ(keys.LayoutName(), "English (US)");
    // An empty callback is enough, because the switch is part of the keyboard's state and needs no
    // Press.
    keyboard.Type("ISO_Next_Group", [](xkb_keycode_t) {});
    EXPECT_EQ(keys.LayoutName(), "Russian");
    // With two layouts the next one after the second is the first again.
    keyboard.Type("ISO_Next_Group", [](xkb_keycode_t) {});
    EXPECT_EQ(keys.LayoutName(), "English (US)");

    // A second UseNames on the same translator replaces the whole keymap: the count drops from two
    // to one and the old names are gone.
    ASSERT_TRUE(keys.UseNames("de", "", ""));
    EXPECT_EQ(keys.Layouts(), 1u);
    EXPECT_EQ(keys.LayoutName(), "German");
}

TEST(KeyTranslator, NamesThatDoNotCompileKeepTheKeymap) {
    KeyTranslator keys;
    TypedPassword text;
    // Before any UseNames there is no keymap to look the key up in; the press must still be
    // answered, with no effect.
    EXPECT_EQ(keys.Press(38, text), KeyEffect::Nothing);
    ASSERT_TRUE(keys.UseNames("ru", "", ""));
    // A failed call must leave the keymap from the call before in use, so the keys go on working
    // after a bad name.
    EXPECT_FALSE(keys.UseNames("no-such-layout", "", ""));
    EXPECT_EQ(keys.LayoutName(), "Russian");
}

// Sets environment variables for one test and puts them back after it.
class Environment {
public:
    // A null `value` unsets the variable, while "" sets it to the empty string; the locale tests
    // need both.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, since getenv's pointer may not outlast
        // setenv. An empty optional records that the variable was unset, which differs from being
        // set to "".
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Environment() {
        // Newest first, so a name set twice ends at its first value: with "x" before, then Set to
        // "1" and "2", the saved values are "x" and "1", and going backwards restores "1", then
        // "x".
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first, it->second->c_str(), 1);
            } else {
                unsetenv(it->first);
            }
        }
    }

private:
    // The names are kept as pointers, not copied, so they must outlive this object; string
    // literals do.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// For the three variables null means unset and "" means set but empty. `locale` is the answer
// expected from ComposeLocale.
struct LocaleCase {
    const char* name;
    const char* all;
    const char* ctype;
    const char* lang;
    std::string locale;
};

class ComposeLocales : public ::testing::TestWithParam<LocaleCase> {};

// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides; the fallback replaces
// "C", "POSIX" or no value at all.
TEST_P(ComposeLocales, FollowTheEnvironmentWithAUtf8Fallback) {
    const LocaleCase& c = GetParam();
    Environment environment;
    // All three are set or unset in every row; one inherited from the shell that runs the tests
    // could otherwise decide the result.
    environment.Set("LC_ALL", c.all);
    environment.Set("LC_CTYPE", c.ctype);
    environment.Set("LANG", c.lang);
    EXPECT_EQ(KeyTranslator::ComposeLocale(), c.locale);
}

// In the CLocale row LC_ALL still wins with "C" and becomes the fallback; the search does not go
// on to the Polish LANG.
INSTANTIATE_TEST_SUITE_P(Holder, ComposeLocales,
                         ::testing::Values(LocaleCase{.name = "AllFirst",
                                                      .all = "de_DE.UTF-8",
                                                      .ctype = "ru_RU.UTF-8",
                                                      .lang = "el_GR.UTF-8",
                                                      .locale = "de_DE.UTF-8"},
                                           LocaleCase{.name = "EmptyIsUnset",
                                                      .all = "",
                                                      .ctype = "ru_RU.UTF-8",
                                                      .lang = "el_GR.UTF-8",
                                                      .locale = "ru_RU.UTF-8"},
                                           LocaleCase{.name = "LangLast",
                                                      .all = nullptr,
                                                      .ctype = nullptr,
                                                      .lang = "pl_PL.UTF-8",
                                                      .locale = "pl_PL.UTF-8"},
                                           LocaleCase{.name = "CLocale",
                                                      .all = "C",
                                                      .ctype = nullptr,
                                                      .lang = "pl_PL.UTF-8",
                                                      .locale = "en_US.UTF-8"},
                                           LocaleCase{.name = "PosixLocale",
                                                      .all = nullptr,
                                                      .ctype = "POSIX",
                                                      .lang = nullptr,
                                                      .locale = "en_US.UTF-8"},
                                           LocaleCase{.name = "None",
                                                      .all = nullptr,
                                                      .ctype = nullptr,
                                                      .lang = nullptr,
                                                      .locale = "en_US.UTF-8"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A locale without a table of its own still gets the fallback's sequences.
TEST(KeyTranslator, LocaleWithoutATableComposesWithTheFallback) {
    Environment environment;
    environment.Set("LC_ALL", "xx_NOWHERE.UTF-8");
    // Built after the environment is changed, because the Compose table is already there, or
    // missing, before any UseNames.
    KeyTranslator keys;
    EXPECT_TRUE(keys.CanCompose());
}

// With no Compose table anywhere the keys still type what they show; a dead
// key types nothing.
TEST(KeyTranslator, WithoutAnyComposeTableKeysStillType) {
    Environment environment;
    // These three cover the places a Compose table is looked up: the system's locale folder, a
    // file named outright and the one in the home folder. One left as it was could still supply a
    // table.
    environment.Set("XLOCALEDIR", "/nonexistent");
    environment.Set("XCOMPOSEFILE", "/nonexistent/Compose");
    environment.Set("HOME", "/nonexistent");
    KeyTranslator keys;
    ASSERT_FALSE(keys.CanCompose());
    ASSERT_TRUE(keys.UseNames("us", "intl", ""));
    TestKeyboard keyboard(keys);
    TypedPassword text;
    keyboard.Type("a dead_acute e", [&](xkb_keycode_t key) { keys.Press(key, text); });
    // The dead key neither types its accent nor changes the next letter, so the result is not
    // "a'e" or "aé".
    EXPECT_EQ(std::string(text.Text()), "ae");
}

}  // namespace
