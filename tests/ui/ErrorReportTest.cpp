/*
 * Checks how errors turn into message boxes: the wording, the caption, the icon and the exit code.
 * The fixture installs a hook that records each box in a list, and the tests throw from lambdas
 * run through the guards, then read the list back. Tests of plain text and class names need no
 * hook, so they run without the fixture.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/ErrorReport.h"
#include "ui/MessageBox.h"

namespace {

struct Shown {
    std::string caption, text;
    MessageIcon icon;
};

// Captures every message box for the life of the fixture.
class ErrorReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetTitle("Tavrin's Nirra Screen Saver");
        // The lambda holds `this`, so the hook must not outlive the fixture; the one it displaces
        // is kept for TearDown to put back.
        previous_ =
            SetMessageBoxHook([this](const std::string& c, const std::string& t, MessageIcon i) {
                shown_.push_back({c, t, i});
            });
    }
    void TearDown() override { SetMessageBoxHook(previous_); }

    std::vector<Shown> shown_;
    MessageBoxFunction previous_;
};

// The last byte decides: '!' is 0x21 and ')' 0x29, below '.' at 0x2E, while '/' is 0x2F. The "ü"
// case ends in 0xBC, which sorts after '.' only when compared as unsigned; a signed char would
// make it negative.
TEST(WithFullStop, AddsAStopOnlyAfterCharactersThatSortAfterIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {.message = "abc", .shown = "abc."},
        {.message = "abc.", .shown = "abc."},
        {.message = "abc!", .shown = "abc!"},  // '!' sorts before '.'
        {.message = "abc)", .shown = "abc)"},  // so does ')'
        {.message = "", .shown = ""},
        {.message = "\xC3\xBC", .shown = "\xC3\xBC."},  // "ü": a high byte sorts after '.'
        {.message = "abc/", .shown = "abc/."},          // the first character after '.'
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(WithFullStop(c.message), c.shown);
    }
}

TEST_F(ErrorReportTest, DefaultReportIsCaptionedWithTheTitleAndShowsAnErrorIcon) {
    ShowDefaultErrorReport("List index out of bounds (0)");
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].caption, "Tavrin's Nirra Screen Saver");
    // The text arrives as passed, with no stop added, unlike the guard's report in the next test.
    EXPECT_EQ(shown_[0].text, "List index out of bounds (0)");
    EXPECT_EQ(shown_[0].icon, MessageIcon::Error);
}

TEST_F(ErrorReportTest, GuardReportsWhatAHandlerThrowsAndLetsTheCallerGoOn) {
    Guarded([] { throw EJPEG("JPEG error #53"); });
    // A handler that returns normally adds no box, so the count below stays at one.
    Guarded([] {});
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text, "JPEG error #53.");
}

TEST_F(ErrorReportTest, StartupErrorShowsApplicationErrorWithClassAndMessageAndGivesExitCode1) {
    int code = RunGuardedStartup([] { throw EInOutError(2, "File not found"); });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].caption, "Application Error");
    EXPECT_NE(shown_[0].text.find("EInOutError"), std::string::npos) << shown_[0].text;
    EXPECT_NE(shown_[0].text.find("File not found"), std::string::npos) << shown_[0].text;
    EXPECT_EQ(shown_[0].icon, MessageIcon::Error);

    // A clean start gives 0 even after a failed one, and leaves the earlier box as the only one.
    EXPECT_EQ(RunGuardedStartup([] {}), 0);
    EXPECT_EQ(shown_.size(), 1u);
}

TEST_F(ErrorReportTest, AnAllocationFailureIsOutOfMemoryInEitherReport) {
    Guarded([] { throw std::bad_alloc(); });
    EXPECT_EQ(RunGuardedStartup([] { throw std::bad_alloc(); }), 1);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[0].text, "Out of memory.");
    EXPECT_EQ(shown_[1].text, "Exception EOutOfMemory: Out of memory.");
}

TEST(ExceptionClassName, KeepsTheOriginalClassNames) {
    EXPECT_STREQ(ExceptionClassName(ERegistryException("x")), "ERegistryException");
    EXPECT_STREQ(ExceptionClassName(EDirectDrawError("x")), "EDirectDrawError");
    EXPECT_STREQ(ExceptionClassName(std::bad_alloc()), "EOutOfMemory");
    // A type without a name of its own falls back to "Exception".
    EXPECT_STREQ(ExceptionClassName(std::runtime_error("x")), "Exception");
}

}  // namespace
