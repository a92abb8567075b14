// The control rule the windows rely on: a control set from code runs its
// handler exactly when its state really changes (scroll bars clamp first),
// a drop-down set from code runs nothing, and the user's own changes run the
// handler through the default error report's guard.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>

#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/MessageBox.h"
#include "ui/RadioButton.h"
#include "ui/ScrollBar.h"

namespace {

// One control of each kind on a window; every handler counts into `runs`.
struct Controls {
    // Declared first because the controls below take it as their parent. A Qt parent deletes its
    // children, so they are plain pointers and go away with the window.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    CheckBox* box = new CheckBox("Box", window.get());
    RadioButton* first = new RadioButton("First", window.get());
    RadioButton* second = new RadioButton("Second", window.get());
    ScrollBar* bar = new ScrollBar(window.get());
    ComboBox* list = new ComboBox(window.get());
    // The handlers reach this counter through `this`, so the object must stay where it was built
    // and not be copied or moved.
    int runs = 0;

    // The starting state is set before any handler is attached, so building the window counts no
    // runs: the first radio button is selected, the list shows entry 0 and the bar stands at 0.
    Controls() {
        window->resize(300, 200);
        box->setGeometry(10, 10, 100, 17);
        first->setGeometry(10, 30, 100, 17);
        second->setGeometry(10, 50, 100, 17);
        bar->setGeometry(10, 80, 153, 16);
        // Range 0 to 1000, 10 for a click on an arrow and 100 for a click beside the thumb; the
        // cases below rely on these numbers.
        bar->SetSteps(0, 1000, 10, 100);
        list->setGeometry(10, 110, 145, 21);
        list->addItems({"zero", "one", "two"});
        list->SetItemIndex(0);
        first->setChecked(true);
        for (auto* radio : {first, second}) radio->OnClick = [this] { ++runs; };
        box->OnClick = [this] { ++runs; };
        bar->OnChange = [this] { ++runs; };
        list->OnChange = [this] { ++runs; };
        window->show();
        // The window is shown and activated because the cases send real mouse and key events to
        // its controls.
        window->activateWindow();
    }
};

// A click near a button's left edge, on its indicator, as a user aims.
void ClickIndicator(QWidget* button) {
    // For a button 17 pixels high this is the point (6, 8), over the indicator and not the label.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// One row of the table: bring the controls into a state, do one thing, then compare the number of
// handler runs and the resulting state.
struct Case {
    const char* name;
    std::function<void(Controls&)> setUp;  // its handler runs are not counted
    std::function<void(Controls&)> act;
    int runs;
    // Checked in addition to `runs`, since a handler could run the right number of times over a
    // wrong state.
    std::function<bool(const Controls&)> state;
};

// Has to stand above kCases, which copies it while being initialised; objects like these are
// initialised in the order of their definitions.
const std::function<void(Controls&)> kNothing = [](Controls&) {};

// Most actions come in pairs, one that changes the state and one that does not. When one radio
// button is selected the other is cleared, yet the count is 1: the cleared button's handler stays
// silent. For the bar the value after clamping decides: from 1000, a request for 1001 is no change
// and runs nothing, while from 300 a request for -5 ends at 0 and runs the handler once.
const Case kCases[] = {
    {.name = "tick from code",
     .setUp = kNothing,
     .act = [](Controls& c) { c.box->SetChecked(true); },
     .runs = 1,
     .state = [](const Controls& c) { return c.box->Checked(); }},
    {.name = "untick from code",
     .setUp = [](Controls& c) { c.box->SetChecked(true); },
     .act = [](Controls& c) { c.box->SetChecked(false); },
     .runs = 1,
     .state = [](const Controls& c) { return !c.box->Checked(); }},
    {.name = "tick that is already there",
     .setUp = [](Controls& c) { c.box->SetChecked(true); },
     .act = [](Controls& c) { c.box->SetChecked(true); },
     .runs = 0,
     .state = [](const Controls& c) { return c.box->Checked(); }},
    {.name = "user ticks the box",
     .setUp = kNothing,
     .act = [](Controls& c) { ClickIndicator(c.box); },
     .runs = 1,
     .state = [](const Controls& c) { return c.box->Checked(); }},
    {.name = "select a radio button from code",
     .setUp = kNothing,
     .act = [](Controls& c) { c.second->SetChecked(true); },
     .runs = 1,
     .state = [](const Controls& c) { return c.second->Checked() && !c.first->Checked(); }},
    {.name = "select the selected radio button from code",
     .setUp = kNothing,
     .act = [](Controls& c) { c.first->SetChecked(true); },
     .runs = 0,
     .state = [](const Controls& c) { return c.first->Checked() && !c.second->Checked(); }},
    {.name = "clear the selected radio button from code",
     .setUp = kNothing,
     .act = [](Controls& c) { c.first->SetChecked(false); },
     .runs = 0,
     .state = [](const Controls& c) { return !c.first->Checked() && !c.second->Checked(); }},
    {.name = "user selects another radio button",
     .setUp = kNothing,
     .act = [](Controls& c) { ClickIndicator(c.second); },
     .runs = 1,
     .state = [](const Controls& c) { return c.second->Checked() && !c.first->Checked(); }},
    {.name = "user clicks the selected radio button",
     .setUp = kNothing,
     .act = [](Controls& c) { ClickIndicator(c.first); },
     .runs = 0,
     .state = [](const Controls& c) { return c.first->Checked(); }},
    {.name = "bar moved from code",
     .setUp = kNothing,
     .act = [](Controls& c) { c.bar->SetPosition(500); },
     .runs = 1,
     .state = [](const Controls& c) { return c.bar->Position() == 500; }},
    {.name = "bar set to its own position",
     .setUp = [](Controls& c) { c.bar->SetPosition(500); },
     .act = [](Controls& c) { c.bar->SetPosition(500); },
     .runs = 0,
     .state = [](const Controls& c) { return c.bar->Position() == 500; }},
    {.name = "bar set above its range",
     .setUp = kNothing,
     .act = [](Controls& c) { c.bar->SetPosition(250000); },
     .runs = 1,
     .state = [](const Controls& c) { return c.bar->Position() == 1000; }},
    {.name = "bar at its maximum set above it",
     .setUp = [](Controls& c) { c.bar->SetPosition(1000); },
     .act = [](Controls& c) { c.bar->SetPosition(1001); },
     .runs = 0,
     .state = [](const Controls& c) { return c.bar->Position() == 1000; }},
    {.name = "bar at its minimum set below it",
     .setUp = kNothing,
     .act = [](Controls& c) { c.bar->SetPosition(-5); },
     .runs = 0,
     .state = [](const Controls& c) { return c.bar->Position() == 0; }},
    {.name = "bar set below its range",
     .setUp = [](Controls& c) { c.bar->SetPosition(300); },
     .act = [](Controls& c) { c.bar->SetPosition(-5); },
     .runs = 1,
     .state = [](const Controls& c) { return c.bar->Position() == 0; }},
    {.name = "user clicks the bar's right arrow",
     .setUp = kNothing,
     .act =
         [](Controls& c) {
             // The bar is 153 pixels wide and 16 high, so this is the point (149, 8), inside the
             // arrow at its right end. One click moves the bar from 0 to 10.
             QTest::mouseClick(c.bar, Qt::LeftButton, {}, QPoint(c.bar->width() - 4, 8));
         },
     .runs = 1,
     .state = [](const Controls& c) { return c.bar->Position() == 10; }},
    {.name = "user clicks beside the thumb",
     .setUp = kNothing,
     .act = [](Controls& c) { QTest::mouseClick(c.bar, Qt::LeftButton, {}, QPoint(100, 8)); },
     .runs = 1,
     .state = [](const Controls& c) { return c.bar->Position() == 100; }},
    {.name = "drop-down entry selected from code",
     .setUp = kNothing,
     .act = [](Controls& c) { c.list->SetItemIndex(2); },
     .runs = 0,
     .state = [](const Controls& c) { return c.list->ItemIndex() == 2; }},
    {.name = "user picks the next entry with a key",
     .setUp = kNothing,
     .act =
         [](Controls& c) {
             // The key goes to a list that has the focus, as it would for a user. Down moves from
             // entry 0 to entry 1.
             c.list->setFocus();
             QTest::keyClick(c.list, Qt::Key_Down);
         },
     .runs = 1,
     .state = [](const Controls& c) { return c.list->ItemIndex() == 1; }},
    {.name = "user picks an entry with the mouse",
     .setUp = kNothing,
     .act =
         [](Controls& c) {
             // The first click only opens the list; the entry is picked by the second one below.
             QTest::mouseClick(c.list, Qt::LeftButton);
             QAbstractItemView* view = c.list->view();
             // The opened list is a window of its own and has to be on screen before it can be
             // clicked. A failed ASSERT leaves just this lambda, so the loop still goes on to
             // check the count and the state.
             ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
             // The list ignores a release that comes sooner after it opened.
             QTest::qWait(QApplication::doubleClickInterval() + 50);
             const QRect row = view->visualRect(view->model()->index(2, 0));
             // visualRect gives coordinates within the viewport, so the click is sent to the
             // viewport and not to the view around it.
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
         },
     .runs = 1,
     .state = [](const Controls& c) { return c.list->ItemIndex() == 2; }},
};

TEST(ControlRuleTest, HandlerRunsExactlyWhenTheStateChanges) {
    for (const Case& row : kCases) {
        SCOPED_TRACE(row.name);
        // Every row gets new controls, so no row depends on the state another one left behind.
        Controls controls;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controls.window.get()));
        row.setUp(controls);
        // Forgets the runs caused by the preparation, for example ticking the box before the case
        // that unticks it.
        controls.runs = 0;
        row.act(controls);
        // An exact count, so a handler that runs twice for one change fails just like one that
        // does not run.
        EXPECT_EQ(controls.runs, row.runs);
        EXPECT_TRUE(row.state(controls));
    }
}

// A handler's error set off from code reaches the code that set the
// control; the user's own change ends in the default error report and the
// control keeps its new state.
TEST(ControlRuleTest, HandlerErrorsGoToTheCallerOrTheErrorReport) {
    std::vector<std::string> reported;
    // Collects the reports instead of showing message boxes, which would wait for a user. The
    // earlier hook is kept to be put back at the end.
    const MessageBoxFunction previous =
        SetMessageBoxHook([&](const std::string&, const std::string& text, MessageIcon) {
            reported.push_back(text);
        });
    Controls controls;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controls.window.get()));
    // Replaces the counting handler, so from here on every change of the box ends in an exception.
    controls.box->OnClick = [] { throw std::runtime_error("Broken handler"); };

    EXPECT_THROW(controls.box->SetChecked(true), std::runtime_error);
    // The box changes before its handler runs, so the exception does not take the tick back.
    EXPECT_TRUE(controls.box->Checked());
    EXPECT_TRUE(reported.empty());

    // The box is ticked by now, so the user's click clears it. This exception must not leave the
    // event handling, and the test goes on.
    ClickIndicator(controls.box);
    EXPECT_FALSE(controls.box->Checked());
    // Exactly one report, with a full stop added to the text of the exception.
    EXPECT_EQ(reported, std::vector<std::string>{"Broken handler."});
    // The hook refers to `reported`, a local of this test, so it must not stay installed after the
    // test ends.
    SetMessageBoxHook(previous);
}

}  // namespace
