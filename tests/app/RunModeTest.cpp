/*
 * Checks how ParseRunMode turns a command line and the value of XSCREENSAVER_WINDOW into a mode, a
 * window number and an error text. Each test walks a table of cases: Parse builds the argument
 * vector and makes the call, and Trace labels the case, so that a failing row can be told from its
 * neighbours. The variable is passed in as a parameter, so the environment of the test run plays
 * no part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RunMode.h"

namespace {

// The program name goes in front, so the first of `args` lands at index 1, where a real command
// line has it: {"/p", "4242"} gives a count of 3. No null pointer closes the array; the count
// alone marks its end.
RunModeChoice Parse(const std::vector<const char*>& args, const char* hostWindow = nullptr) {
    std::vector<const char*> argv{"nirra-saver"};
    argv.insert(argv.end(), args.begin(), args.end());
    return ParseRunMode(static_cast<int>(argv.size()), argv.data(), hostWindow);
}

// {"/p", "4242"} without the variable reads "/p 4242 XSCREENSAVER_WINDOW=(unset)". An empty
// variable leaves nothing after the equals sign, which keeps it apart from an unset one.
std::string Trace(const std::vector<const char*>& args, const char* hostWindow) {
    std::string text = args.empty() ? "(none)" : "";
    for (const char* arg : args) text += std::string(arg) + " ";
    return text + "XSCREENSAVER_WINDOW=" + (hostWindow ? hostWindow : "(unset)");
}

// The variable stays unset here, since a window in it would turn the Settings rows into Hosted, as
// "/c" shows in the next test. Only the mode is compared.
TEST(ParseRunMode, UpperCasesTheFirstArgumentAndComparesItExactly) {
    struct Case { std::vector<const char*> args; RunMode mode; };
    const Case cases[] = {
        {{"/s"}, RunMode::Saver},
        {{"/S"}, RunMode::Saver},
        {{"/a"}, RunMode::SetPassword},
        {{"/A"}, RunMode::SetPassword},
        {{"/p"}, RunMode::Preview},
        {{"/P"}, RunMode::Preview},
        {{"/S:123"}, RunMode::Settings},
        {{"-s"}, RunMode::Settings},
        {{"S"}, RunMode::Settings},
        {{"/c"}, RunMode::Settings},
        {{"/s "}, RunMode::Settings},
        {{}, RunMode::Settings},
        {{"/p", "12345"}, RunMode::Preview},   // the preview's window
        {{"/c", "/s"}, RunMode::Settings},     // only the first argument counts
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
    // 0x2a00007 and 44040199 are the same number, so both notations are covered. A window in the
    // variable turns a run that would be Settings into Hosted, while "/P", "/S" and "/a" keep
    // their mode and ignore it. 0xffffffff is the largest value the 32-bit window field holds.
    const Case cases[] = {
        {{"--root"}, nullptr, RunMode::Hosted, 0},             // the root window
        {{"-root"}, nullptr, RunMode::Hosted, 0},
        {{"--root"}, "", RunMode::Hosted, 0},                  // an empty variable names none
        {{"--root"}, "0x2a00007", RunMode::Hosted, 0x2a00007},
        {{}, "0x2a00007", RunMode::Hosted, 0x2a00007},         // xsecurelock gives no argument
        {{"/c"}, "44040199", RunMode::Hosted, 44040199},
        {{"--window-id", "44040199"}, nullptr, RunMode::Hosted, 44040199},
        {{"-window-id", "0X2A00007"}, nullptr, RunMode::Hosted, 0x2a00007},
        {{"--window-id", "0xffffffff"}, "0x1", RunMode::Hosted, 0xffffffff},  // the option wins
        {{"/p", "4242"}, nullptr, RunMode::Preview, 4242},
        {{"/P", "0x10a"}, "0x2a00007", RunMode::Preview, 0x10a},
        {{"/P"}, "0x2a00007", RunMode::Preview, 0},            // ends at once, as ever
        {{"/S"}, "0x2a00007", RunMode::Saver, 0},
        {{"/a"}, "0x2a00007", RunMode::SetPassword, 0},
        {{"--ROOT"}, nullptr, RunMode::Settings, 0},           // options keep their case
        {{"--root=1"}, nullptr, RunMode::Settings, 0},
        {{"/c", "--root"}, nullptr, RunMode::Settings, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.args, c.hostWindow));
        const RunModeChoice choice = Parse(c.args, c.hostWindow);
        EXPECT_EQ(choice.Mode, c.mode);
        EXPECT_EQ(choice.Window, c.window);
        // A window of 0 is a valid result here, for the root window or a preview given none, so
        // the empty error text is what tells it from a refused value.
        EXPECT_EQ(choice.Error, "");
    }
}

TEST(ParseRunMode, SaysWhyAWindowGivenIsNone) {
    struct Case {
        std::vector<const char*> args;
        const char* hostWindow;
        std::string error;
    };
    const std::string rule = " is no window: a window is a number, decimal or 0x hex, and not 0";
    // The option is quoted as typed, with one dash or two, and a missing value has a message of
    // its own, apart from an empty one. 4294967296 and 0x100000000 are both 2^32, one past the
    // largest window; cut to 32 bits they would become 0. "12ab" must not pass as 12.
    const Case cases[] = {
        {{"--window-id"}, nullptr, "--window-id needs a window: a number, decimal or 0x hex"},
        {{"--window-id", ""}, nullptr, "--window-id \"\"" + rule},
        {{"--window-id", "0"}, nullptr, "--window-id \"0\"" + rule},
        {{"--window-id", "0x"}, nullptr, "--window-id \"0x\"" + rule},
        {{"--window-id", "-5"}, nullptr, "--window-id \"-5\"" + rule},
        {{"--window-id", "+5"}, nullptr, "--window-id \"+5\"" + rule},
        {{"--window-id", " 5"}, nullptr, "--window-id \" 5\"" + rule},
        {{"--window-id", "12ab"}, nullptr, "--window-id \"12ab\"" + rule},
        {{"--window-id", "4294967296"}, nullptr, "--window-id \"4294967296\"" + rule},
        {{"--window-id", "0x100000000"}, nullptr, "--window-id \"0x100000000\"" + rule},
        {{"-window-id", "0xg"}, nullptr, "-window-id \"0xg\"" + rule},
        {{"/p", "window"}, nullptr, "/p \"window\"" + rule},
        {{"--root"}, "root", "XSCREENSAVER_WINDOW \"root\"" + rule},
        {{}, "0", "XSCREENSAVER_WINDOW \"0\"" + rule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Trace(c.args, c.hostWindow));
        const RunModeChoice choice = Parse(c.args, c.hostWindow);
        EXPECT_EQ(choice.Error, c.error);
        // A refused value leaves no partial number behind. The mode is not compared in these
        // cases.
        EXPECT_EQ(choice.Window, 0u);
    }
}

}  // namespace
