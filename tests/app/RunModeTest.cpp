/*
 * Checks how a command line, together with the value of XSCREENSAVER_WINDOW, becomes a run mode, a
 * window number and an error text. Each test walks a table of cases: the arguments go through
 * Parse, which builds an argv and calls ParseRunMode, and the result is compared with the row's
 * expectations. Trace labels the row so that a failure shows which input caused it. The variable's
 * value is passed in as a plain argument, so the tests neither read nor change the environment and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RunMode.h"

namespace {

// Puts a program name in front, since argv[0] is not an argument: {"/p", "4242"} is passed on as
// three strings with a count of 3. No null pointer ends the array, so the parser has to stay
// within the count. A null hostWindow stands for an unset variable.
RunModeChoice Parse(const std::vector<const char*>& args, const char* hostWindow = nullptr) {
    std::vector<const char*> argv{"nirra-saver"};
    argv.insert(argv.end(), args.begin(), args.end());
    return ParseRunMode(static_cast<int>(argv.size()), argv.data(), hostWindow);
}

// Keeps an unset variable apart from an empty one, which shows nothing after the equals sign. The
// null test is also needed because appending a null pointer to a std::string is undefined. {"/p",
// "4242"} with no variable gives "/p 4242 XSCREENSAVER_WINDOW=(unset)".
std::string Trace(const std::vector<const char*>& args, const char* hostWindow) {
    std::string text = args.empty() ? "(none)" : "";
    for (const char* arg : args) text += std::string(arg) + " ";
    return text + "XSCREENSAVER_WINDOW=" + (hostWindow ? hostWindow : "(unset)");
}

// Runs with the variable unset, because a set one would turn the rows for no argument and for "/c"
// into hosted runs, as the next test shows. Only the mode is compared here.
TEST(ParseRunMode, UpperCasesTheFirstArgumentAndComparesItExactly) {
    struct Case {
        std::vector<const char*> args;
        RunMode mode;
    };
    // Near misses fall back to Settings: a suffix ("/S:123"), another prefix ("-s"), no slash, or
    // a trailing space, which is not trimmed.
    const Case cases[] = {
        {.args = {"/s"}, .mode = RunMode::Saver},
        {.args = {"/S"}, .mode = RunMode::Saver},
        {.args = {"/a"}, .mode = RunMode::SetPassword},
        {.args = {"/A"}, .mode = RunMode::SetPassword},
        {.args = {"/p"}, .mode = RunMode::Preview},
        {.args = {"/P"}, .mode = RunMode::Preview},
        {.args = {"/S:123"}, .mode = RunMode::Settings},
        {.args = {"-s"}, .mode = RunMode::Settings},
        {.args = {"S"}, .mode = RunMode::Settings},
        {.args = {"/c"}, .mode = RunMode::Settings},
        {.args = {"/s "}, .mode = RunMode::Settings},
        {.args = {}, .mode = RunMode::Settings},
        {.args = {"/p", "12345"}, .mode = RunMode::Preview},  // the preview's window
        {.args = {"/c", "/s"}, .mode = RunMode::Settings},    // only the first argument counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.args, nullptr));
        EXPECT_EQ(Parse(c.args).Mode, c.mode);
    }
}

// The runs drawn into another program's window: which window, and what
// wins when the command line and xscreensaver's variable both name one.
TEST(ParseRunMode, FindsTheWindowOfAHostedRunOrPreview) {
    struct Case {
        std::vector<const char*> args;
        const char* hostWindow;
        RunMode mode;
        uint32_t window;
    };
    // 0x2a00007 and 44040199 are the same number, so the rows cover both notations. 0xffffffff is
    // the largest value a 32-bit window can hold. The saver, password and preview modes ignore the
    // variable, while "/c" gives way to it.
    const Case cases[] = {
        // the root window
        {.args = {"--root"}, .hostWindow = nullptr, .mode = RunMode::Hosted, .window = 0},
        {.args = {"-root"}, .hostWindow = nullptr, .mode = RunMode::Hosted, .window = 0},
        // an empty variable names none
        {.args = {"--root"}, .hostWindow = "", .mode = RunMode::Hosted, .window = 0},
        {.args = {"--root"},
         .hostWindow = "0x2a00007",
         .mode = RunMode::Hosted,
         .window = 0x2a00007},
        // xsecurelock gives no argument
        {.args = {}, .hostWindow = "0x2a00007", .mode = RunMode::Hosted, .window = 0x2a00007},
        {.args = {"/c"}, .hostWindow = "44040199", .mode = RunMode::Hosted, .window = 44040199},
        {.args = {"--window-id", "44040199"},
         .hostWindow = nullptr,
         .mode = RunMode::Hosted,
         .window = 44040199},
        {.args = {"-window-id", "0X2A00007"},
         .hostWindow = nullptr,
         .mode = RunMode::Hosted,
         .window = 0x2a00007},
        // the option wins
        {.args = {"--window-id", "0xffffffff"},
         .hostWindow = "0x1",
         .mode = RunMode::Hosted,
         .window = 0xffffffff},
        {.args = {"/p", "4242"}, .hostWindow = nullptr, .mode = RunMode::Preview, .window = 4242},
        {.args = {"/P", "0x10a"},
         .hostWindow = "0x2a00007",
         .mode = RunMode::Preview,
         .window = 0x10a},
        // ends at once, as ever
        {.args = {"/P"}, .hostWindow = "0x2a00007", .mode = RunMode::Preview, .window = 0},
        {.args = {"/S"}, .hostWindow = "0x2a00007", .mode = RunMode::Saver, .window = 0},
        {.args = {"/a"}, .hostWindow = "0x2a00007", .mode = RunMode::SetPassword, .window = 0},
        // options keep their case
        {.args = {"--ROOT"}, .hostWindow = nullptr, .mode = RunMode::Settings, .window = 0},
        {.args = {"--root=1"}, .hostWindow = nullptr, .mode = RunMode::Settings, .window = 0},
        {.args = {"/c", "--root"}, .hostWindow = nullptr, .mode = RunMode::Settings, .window = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.args, c.hostWindow));
        const RunModeChoice choice = Parse(c.args, c.hostWindow);
        EXPECT_EQ(choice.Mode, c.mode);
        EXPECT_EQ(choice.Window, c.window);
        // Window 0 is also a valid result, for the root window or for a mode without one, so only
        // an empty Error tells success from failure.
        EXPECT_EQ(choice.Error, "");
    }
}

TEST(ParseRunMode, SaysWhyAWindowGivenIsNone) {
    struct Case {
        std::vector<const char*> args;
        const char* hostWindow;
        std::string error;
    };
    // The shared end of the messages; each row puts the source as typed and the quoted value
    // before it. An option with no value at all has nothing to quote and gets its own text.
    const std::string rule = " is no window: a window is a number, decimal or 0x hex, and not 0";
    // Several rows are inputs strtoul would take at least in part: " 5", "+5" and "-5" whole,
    // "12ab" as 12. The whole text must be a number instead. 4294967296 is 2^32, one more than 32
    // bits hold, and would wrap to 0 if merely cut down; 0x100000000 is the same value in hex.
    const Case cases[] = {
        {.args = {"--window-id"},
         .hostWindow = nullptr,
         .error = "--window-id needs a window: a number, decimal or 0x hex"},
        {.args = {"--window-id", ""}, .hostWindow = nullptr, .error = "--window-id \"\"" + rule},
        {.args = {"--window-id", "0"}, .hostWindow = nullptr, .error = "--window-id \"0\"" + rule},
        {.args = {"--window-id", "0x"},
         .hostWindow = nullptr,
         .error = "--window-id \"0x\"" + rule},
        {.args = {"--window-id", "-5"},
         .hostWindow = nullptr,
         .error = "--window-id \"-5\"" + rule},
        {.args = {"--window-id", "+5"},
         .hostWindow = nullptr,
         .error = "--window-id \"+5\"" + rule},
        {.args = {"--window-id", " 5"},
         .hostWindow = nullptr,
         .error = "--window-id \" 5\"" + rule},
        {.args = {"--window-id", "12ab"},
         .hostWindow = nullptr,
         .error = "--window-id \"12ab\"" + rule},
        {.args = {"--window-id", "4294967296"},
         .hostWindow = nullptr,
         .error = "--window-id \"4294967296\"" + rule},
        {.args = {"--window-id", "0x100000000"},
         .hostWindow = nullptr,
         .error = "--window-id \"0x100000000\"" + rule},
        {.args = {"-window-id", "0xg"},
         .hostWindow = nullptr,
         .error = "-window-id \"0xg\"" + rule},
        {.args = {"/p", "window"}, .hostWindow = nullptr, .error = "/p \"window\"" + rule},
        {.args = {"--root"}, .hostWindow = "root", .error = "XSCREENSAVER_WINDOW \"root\"" + rule},
        {.args = {}, .hostWindow = "0", .error = "XSCREENSAVER_WINDOW \"0\"" + rule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.args, c.hostWindow));
        const RunModeChoice choice = Parse(c.args, c.hostWindow);
        EXPECT_EQ(choice.Error, c.error);
        // A refused value leaves no partial number behind: "12ab" must give 0, not 12. The mode is
        // not compared in this test.
        EXPECT_EQ(choice.Window, 0u);
    }
}

}  // namespace
