// The VB event rules of the controls: what code and what a user raise, and
// what a disabled container keeps from the user.
#include "platform/forms/ControlArray.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/VbError.h"
#include "tests/support/Fixture.h"

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace platform::forms;

namespace {

// One of each kind on a form, every event counted.
struct Bench {
    // The form comes first because members are destroyed in reverse order: the frame and the
    // controls built on it are gone before it is.
    Form form{"FrmBench"};
    Frame frame{form, "Frame1"};
    // This control and all those below sit in the frame, so blocking the frame or the form reaches
    // every one of them.
    CheckBox chk{frame, "Check1"};
    ControlArray<OptionButton> opt{frame, "Option1", 3};
    // The last argument is the combo's style: 0 has a text that can be edited, 2 only picks from
    // its list.
    ComboBox cboEdit{frame, "Combo1", 0};
    ComboBox cboList{frame, "Combo2", 2};
    TextBox txt{frame, "Text1"};
    CommandButton cmd{frame, "Command1"};
    std::vector<std::string> events;

    // The handlers keep this pointer to the bench, so a bench has to stay where it was made; the
    // tests use it as a local variable.
    Bench() {
        chk.Click = [this] { events.push_back("chk.Click"); };
        chk.MouseUp = [this](int b, int, float, float) {
            events.push_back("chk.MouseUp" + std::to_string(b));
        };
        for (int i = 0; i < opt.Count(); ++i) {
            // The index is captured by value, since the loop variable is gone when the handler
            // runs.
            opt[i].Click = [this, i] { events.push_back("opt" + std::to_string(i) + ".Click"); };
            opt[i].MouseUp = [this, i](int, int, float, float) {
                events.push_back("opt" + std::to_string(i) + ".MouseUp");
            };
        }
        for (auto* c : {&cboEdit, &cboList}) {
            const std::string n = c == &cboEdit ? "cboEdit" : "cboList";
            // The items go in before the handlers are set, so filling the lists leaves nothing in
            // events.
            for (const char* item : {"600", "1200", "2400"})
                c->AddItem(item);
            c->Click = [this, n] { events.push_back(n + ".Click"); };
            c->Change = [this, n] { events.push_back(n + ".Change"); };
        }
        txt.Change = [this] { events.push_back("txt.Change"); };
        cmd.Click = [this] { events.push_back("cmd.Click"); };
        cmd.MouseDown = [this](int b, int, float, float) {
            events.push_back("cmd.MouseDown" + std::to_string(b));
        };
        cmd.MouseUp = [this](int b, int, float, float) {
            events.push_back("cmd.MouseUp" + std::to_string(b));
        };
    }
    // Hands over the events so far and leaves the list empty, so each check sees only what came
    // after the one before.
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::string>;

// Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. A Chinese
// character of three bytes counts once.
std::size_t codePoints(const std::string& utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8)
        n += (c & 0xC0) != 0x80;
    return n;
}

class FormsControls : public testing_support::PlatformTest {};

} // namespace

// Runs each case on its own bench and compares the events in their exact order. The cases show the
// rules: setting a value it already has raises nothing, an option raises Click when it is set but
// not when it is cleared, and typing raises one Change for each character that alters the text.
// Typing an entry's text in full does not select it; the index stays -1.
TEST_F(FormsControls, CodeAndUserRaiseEachEventOnceAndNothingWhenUnchanged) {
    struct Case {
        const char* what;
        std::function<void(Bench&)> before; // brings the control to its starting state
        std::function<void(Bench&)> act;
        Events expected;
        // Checks the control afterwards. The button cases leave it empty, as a button keeps no
        // value to look at.
        std::function<bool(Bench&)> state;
    } cases[] = {
        {"check set in code",
         {},
         [](Bench& b) { b.chk.setValue(1); },
         {"chk.Click"},
         [](Bench& b) { return b.chk.Value() == 1; }},
        {"check set to its value",
         [](Bench& b) { b.chk.setValue(1); },
         [](Bench& b) { b.chk.setValue(1); },
         {},
         [](Bench& b) { return b.chk.Value() == 1; }},
        {"check grey in code",
         {},
         [](Bench& b) { b.chk.setValue(2); },
         {"chk.Click"},
         [](Bench& b) { return b.chk.Value() == 2; }},
        {"check clicked by user",
         {},
         [](Bench& b) { b.chk.click(); },
         {"chk.Click", "chk.MouseUp1"},
         [](Bench& b) { return b.chk.Value() == 1; }},
        {"checked box clicked by user",
         [](Bench& b) { b.chk.setValue(1); },
         [](Bench& b) { b.chk.click(); },
         {"chk.Click", "chk.MouseUp1"},
         [](Bench& b) { return b.chk.Value() == 0; }},
        {"grey box clicked by user",
         [](Bench& b) { b.chk.setValue(2); },
         [](Bench& b) { b.chk.click(); },
         {"chk.Click", "chk.MouseUp1"},
         [](Bench& b) { return b.chk.Value() == 0; }},
        {"option set in code",
         {},
         [](Bench& b) { b.opt[1].setValue(true); },
         {"opt1.Click"},
         [](Bench& b) { return b.opt[1].Value(); }},
        {"option set to its value",
         [](Bench& b) { b.opt[1].setValue(true); },
         [](Bench& b) { b.opt[1].setValue(true); },
         {},
         [](Bench& b) { return b.opt[1].Value(); }},
        {"option cleared in code",
         [](Bench& b) { b.opt[1].setValue(true); },
         [](Bench& b) { b.opt[1].setValue(false); },
         {},
         [](Bench& b) { return !b.opt[1].Value(); }},
        {"option clicked by user",
         {},
         [](Bench& b) { b.opt[2].click(); },
         {"opt2.Click", "opt2.MouseUp"},
         [](Bench& b) { return b.opt[2].Value(); }},
        {"selected option clicked by user",
         [](Bench& b) { b.opt[2].setValue(true); },
         [](Bench& b) { b.opt[2].click(); },
         {"opt2.MouseUp"},
         [](Bench& b) { return b.opt[2].Value(); }},
        {"list index in code",
         {},
         [](Bench& b) { b.cboList.setListIndex(1); },
         {"cboList.Click"},
         [](Bench& b) { return b.cboList.ListIndex() == 1 && b.cboList.Text() == "1200"; }},
        {"list index to its value",
         [](Bench& b) { b.cboList.setListIndex(1); },
         [](Bench& b) { b.cboList.setListIndex(1); },
         {},
         [](Bench& b) { return b.cboList.ListIndex() == 1; }},
        {"list entry picked by user",
         {},
         [](Bench& b) { b.cboList.userSelect(2); },
         {"cboList.Click"},
         [](Bench& b) { return b.cboList.ListIndex() == 2 && b.cboList.Text() == "2400"; }},
        {"same entry picked again",
         [](Bench& b) { b.cboList.userSelect(2); },
         [](Bench& b) { b.cboList.userSelect(2); },
         {},
         [](Bench& b) { return b.cboList.ListIndex() == 2; }},
        {"list text names an entry",
         {},
         [](Bench& b) { b.cboList.setText("600"); },
         {"cboList.Click"},
         [](Bench& b) { return b.cboList.ListIndex() == 0; }},
        {"combo index in code",
         {},
         [](Bench& b) { b.cboEdit.setListIndex(2); },
         {"cboEdit.Click"},
         [](Bench& b) { return b.cboEdit.Text() == "2400"; }},
        {"combo entry picked by user",
         {},
         [](Bench& b) { b.cboEdit.userSelect(0); },
         {"cboEdit.Click"},
         [](Bench& b) { return b.cboEdit.Text() == "600" && b.cboEdit.ListIndex() == 0; }},
        {"combo text in code",
         {},
         [](Bench& b) { b.cboEdit.setText("1500"); },
         {"cboEdit.Change"},
         [](Bench& b) { return b.cboEdit.Text() == "1500" && b.cboEdit.ListIndex() == -1; }},
        {"combo text to its value",
         [](Bench& b) { b.cboEdit.setText("1500"); },
         [](Bench& b) { b.cboEdit.setText("1500"); },
         {},
         [](Bench& b) { return b.cboEdit.Text() == "1500"; }},
        {"combo typed by user",
         [](Bench& b) { b.cboEdit.setListIndex(0); },
         [](Bench& b) { b.cboEdit.type("0"); },
         {"cboEdit.Change"},
         [](Bench& b) { return b.cboEdit.Text() == "6000" && b.cboEdit.ListIndex() == -1; }},
        {"combo typed to an entry's text and Enter",
         [](Bench& b) { b.cboEdit.setText("12"); },
         [](Bench& b) { b.cboEdit.type("00\r"); },
         {"cboEdit.Change", "cboEdit.Change"},
         [](Bench& b) { return b.cboEdit.Text() == "1200" && b.cboEdit.ListIndex() == -1; }},
        {"typed combo back to its entry",
         [](Bench& b) {
             // Typing turns "600" into "6000" and the index into -1, so picking entry 0 again is a
             // real change and raises Click.
             b.cboEdit.setListIndex(0);
             b.cboEdit.type("0");
         },
         [](Bench& b) { b.cboEdit.userSelect(0); },
         {"cboEdit.Click"},
         [](Bench& b) { return b.cboEdit.Text() == "600" && b.cboEdit.ListIndex() == 0; }},
        {"text in code",
         {},
         [](Bench& b) { b.txt.setText("abc"); },
         {"txt.Change"},
         [](Bench& b) { return b.txt.Text() == "abc"; }},
        {"text to its value",
         [](Bench& b) { b.txt.setText("abc"); },
         [](Bench& b) { b.txt.setText("abc"); },
         {},
         [](Bench& b) { return b.txt.Text() == "abc"; }},
        {"text typed by user",
         [](Bench& b) { b.txt.setText("1"); },
         [](Bench& b) { b.txt.type("23"); },
         {"txt.Change", "txt.Change"},
         [](Bench& b) { return b.txt.Text() == "123"; }},
        {"text replaced by user",
         [](Bench& b) { b.txt.setText("123"); },
         [](Bench& b) { b.txt.userReplace("9"); },
         {"txt.Change"},
         [](Bench& b) { return b.txt.Text() == "9"; }},
        {"text emptied by user",
         [](Bench& b) { b.txt.setText("123"); },
         [](Bench& b) { b.txt.userReplace(""); },
         {"txt.Change"},
         [](Bench& b) { return b.txt.Text().empty(); }},
        {"button value in code", {}, [](Bench& b) { b.cmd.setValue(true); }, {"cmd.Click"}, {}},
        {"button clicked by user",
         {},
         [](Bench& b) { b.cmd.click(); },
         {"cmd.MouseDown1", "cmd.MouseUp1", "cmd.Click"},
         {}},
    };
    for (const auto& c : cases) {
        Bench b;
        // An empty std::function throws when it is called, so the optional steps are tested first.
        if (c.before) c.before(b);
        // Events from the preparation do not belong to the result and are thrown away.
        b.take();
        c.act(b);
        EXPECT_EQ(b.take(), c.expected) << c.what;
        if (c.state) {
            EXPECT_TRUE(c.state(b)) << c.what;
        }
    }
}

// Options form one group for each direct container, so the two frames and the form itself hold
// three groups that can each have an option set.
TEST_F(FormsControls, OptionButtonsOfOneContainerDropWithoutEvents) {
    Form form{"FrmOptions"};
    Frame a{form, "FrameA"};
    Frame b{form, "FrameB"};
    ControlArray<OptionButton> inA{a, "OptA", 3};
    OptionButton inB{b, "OptB"};
    OptionButton onForm{form, "OptForm"};
    std::vector<std::string> clicks;
    for (int i = 0; i < 3; ++i)
        inA[i].Click = [&, i] { clicks.push_back("A" + std::to_string(i)); };
    inB.Click = [&] { clicks.push_back("B"); };
    onForm.Click = [&] { clicks.push_back("form"); };

    // One digit for each option, in the order A0, A1, A2, B, form.
    auto values = [&] {
        std::string s;
        for (int i = 0; i < 3; ++i)
            s += inA[i].Value() ? '1' : '0';
        return s + (inB.Value() ? '1' : '0') + (onForm.Value() ? '1' : '0');
    };

    inB.setValue(true);
    onForm.setValue(true);
    inA[0].setValue(true);
    // A0, B and the form's option are all set at once, as they are in different groups.
    EXPECT_EQ(values(), "10011");
    // Setting A2 drops A0: "10011" becomes "00111", with the other two groups untouched.
    inA[2].setValue(true);
    EXPECT_EQ(values(), "00111");
    inA[1].click();
    EXPECT_EQ(values(), "01011");
    // One click for each option that was set. A0 and A2 were dropped on the way and left no entry
    // for it.
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "form", "A0", "A2", "A1"}));
    // The group goes with the option: a destroyed one is no longer dropped.
    {
        // The extra option joins the group of frame a, so setting it drops A1. It is destroyed at
        // the end of the block, and the next change in the group must no longer reach it.
        OptionButton extra{a, "OptExtra"};
        extra.setValue(true);
        EXPECT_EQ(values(), "00011");
    }
    inA[0].setValue(true);
    EXPECT_EQ(values(), "10011");
}

// The handler gets the key's code by reference: setting it to 0 cancels the key, and another code
// takes its place. Every case runs on a text box and on an editable combo, which have to behave
// alike.
TEST_F(FormsControls, KeyPressCancelsOrReplacesTypedKeys) {
    struct Case {
        const char* what;
        std::function<void(int&)> keyPress;
        const char* start;
        const char* typed;
        const char* text;
        // The number of Change events on one control. Two backspaces and a 4 typed on "123" give
        // "12", "1" and "14", so three.
        int changes;
        bool locked = false;
    } cases[] = {
        {"plain typing", {}, "", "12.5", "12.5", 4},
        {"letters cancelled",
         [](int& k) {
             // Typing "2a3b" after "1" lets only the digits through, which gives "123" and two
             // changes.
             if (k >= 'a' && k <= 'z') k = 0;
         },
         "1", "2a3b", "123", 2},
        {"everything cancelled", [](int& k) { k = 0; }, "7", "abc", "7", 0},
        {"replaced by upper case",
         [](int& k) {
             // In ASCII the capitals lie 32 below the small letters: 'o' is 111 and 'O' is 79.
             if (k >= 'a' && k <= 'z') k -= 32;
         },
         "", "ok", "OK", 2},
        {"backspace removes the last", {}, "123", "\b\b4", "14", 3},
        {"backspace cancelled",
         [](int& k) {
             // Backspace arrives as code 8. With it cancelled "123" stays whole, and the 4 after
             // it makes "1234".
             if (k == 8) k = 0;
         },
         "123", "\b4", "1234", 1},
        {"chinese text", {}, "", "扫描", "扫描", 2},
        {"locked box hears the keys only", {}, "5", "67", "5", 0, true},
    };
    for (const auto& c : cases) {
        Form form{"FrmKeys"};
        TextBox txt{form, "Text1"};
        ComboBox cbo{form, "Combo1", 0};
        // The starting text is set before the handlers, so it does not count as a change.
        txt.setText(c.start);
        cbo.setText(c.start);
        txt.setLocked(c.locked);
        cbo.setLocked(c.locked);
        std::vector<int> keys;
        int changes = 0;
        for (auto* k : {&txt.KeyPress, &cbo.KeyPress})
            *k = [&](int& key) {
                // Noted before the case's handler can alter it, so cancelled and replaced keys are
                // counted too.
                keys.push_back(key);
                if (c.keyPress) c.keyPress(key);
            };
        txt.Change = [&] { ++changes; };
        cbo.Change = [&] { ++changes; };
        txt.type(c.typed);
        cbo.type(c.typed);
        EXPECT_EQ(txt.Text(), c.text) << c.what;
        EXPECT_EQ(cbo.Text(), c.text) << c.what;
        // Both controls add to the same counter, hence twice the number.
        EXPECT_EQ(changes, 2 * c.changes) << c.what;
        // KeyPress comes once for each character, not for each byte, and it comes even when the
        // key is cancelled or the box is locked.
        EXPECT_EQ(keys.size(), 2 * codePoints(c.typed)) << c.what;
    }
}

// Tries every way a user can act on a blocked container, then sets the same controls from code.
// The first must do nothing at all; the second works and raises its events as usual.
TEST_F(FormsControls, ADisabledContainerKeepsTheUserOutButNotTheCode) {
    // Disabled through the frame, through the form, and hidden.
    struct Case {
        const char* what;
        std::function<void(Bench&)> block;
    } cases[] = {
        {"frame disabled", [](Bench& b) { b.frame.setEnabled(false); }},
        {"form disabled", [](Bench& b) { b.form.setEnabled(false); }},
        {"frame hidden", [](Bench& b) { b.frame.setVisible(false); }},
    };
    for (const auto& c : cases) {
        Bench b;
        // A text to begin with shows whether typing or replacing got through. Its own Change is
        // discarded below, together with anything the blocking raised.
        b.txt.setText("1");
        c.block(b);
        b.take();
        b.chk.click();
        b.opt[0].click();
        b.cboList.userSelect(1);
        b.cboEdit.userSelect(1);
        b.cboEdit.type("9");
        b.txt.type("2");
        b.txt.userReplace("3");
        // Press, release and click are tried one by one, since a button has events for each part
        // of a click.
        b.cmd.press();
        b.cmd.release();
        b.cmd.click();
        EXPECT_EQ(b.take(), Events{}) << c.what;
        EXPECT_EQ(b.chk.Value(), 0) << c.what;
        EXPECT_FALSE(b.opt[0].Value()) << c.what;
        EXPECT_EQ(b.cboList.ListIndex(), -1) << c.what;
        EXPECT_EQ(b.txt.Text(), "1") << c.what;
        // Each control keeps its own setting.
        EXPECT_TRUE(b.chk.Enabled() && b.txt.Enabled() && b.cmd.Enabled()) << c.what;
        // Visible tells the control's own setting, so it stays true even inside a hidden frame.
        EXPECT_TRUE(b.chk.Visible()) << c.what;

        b.chk.setValue(1);
        b.opt[0].setValue(true);
        b.cboList.setListIndex(1);
        // It has to differ from the "1" set above, or no Change would come.
        b.txt.setText("2");
        b.cmd.setValue(true);
        EXPECT_EQ(b.take(),
                  (Events{"chk.Click", "opt0.Click", "cboList.Click", "txt.Change", "cmd.Click"}))
            << c.what;
    }
    // A control disabled itself, in an enabled frame.
    Bench b;
    // Here the control's own setting blocks it, so Enabled is false as well.
    b.cmd.setEnabled(false);
    b.cmd.click();
    EXPECT_FALSE(b.cmd.Enabled());
    EXPECT_EQ(b.take(), Events{});
}

TEST_F(FormsControls, ButtonMouseEventsComeDownUpClick) {
    Bench b;
    b.cmd.press();
    // The press alone gives only MouseDown; Click has to wait for the release.
    EXPECT_EQ(b.take(), Events{"cmd.MouseDown1"});
    b.cmd.release();
    EXPECT_EQ(b.take(), (Events{"cmd.MouseUp1", "cmd.Click"}));
    // A release without a press is no click.
    b.cmd.release();
    EXPECT_EQ(b.take(), Events{});
    // Disabled between press and release: the user cannot finish the click,
    // and the hold ends there (a greyed button never gets its release).
    b.cmd.press();
    // The disabling itself raises MouseUp at once, and no Click follows. The release that comes
    // later finds no press to end and raises nothing.
    b.cmd.setEnabled(false);
    EXPECT_EQ(b.take(), (Events{"cmd.MouseDown1", "cmd.MouseUp1"}));
    b.cmd.release();
    EXPECT_EQ(b.take(), Events{});
}

TEST_F(FormsControls, MouseArgumentsAreInTwipsFromTheButtonCorner) {
    Form form{"FrmMouse"};
    CommandButton cmd{form, "Command1"};
    // The button stands away from the form's corner so that positions measured from the form would
    // give other numbers.
    cmd.Move(300, 150, 1500, 450); // 100 x 30 pixels
    float x = -1, y = -1;
    cmd.MouseDown = [&](int, int, float mx, float my) {
        x = mx;
        y = my;
    };
    cmd.press();
    // A press lands in the middle of the button: half of 1500 is 750 and half of 450 is 225.
    // Measured from the form it would be 1050 and 375.
    EXPECT_FLOAT_EQ(x, 750.0f);
    EXPECT_FLOAT_EQ(y, 225.0f);
    EXPECT_EQ(cmd.Left(), 300);
    EXPECT_EQ(cmd.Top(), 150);
    EXPECT_EQ(cmd.Width(), 1500);
    EXPECT_EQ(cmd.Height(), 450);
}

// Follows the selection of a list combo and the typed text of an editable one while entries come
// and go. Neither adding nor removing may raise an event.
TEST_F(FormsControls, ComboListKeepsItsSelectionWhileTheListChanges) {
    Form form{"FrmList"};
    ComboBox list{form, "Combo1", 2};
    ComboBox edit{form, "Combo2", 0};
    int events = 0;
    for (auto* c : {&list, &edit}) {
        c->Click = [&] { ++events; };
        c->Change = [&] { ++events; };
        c->AddItem("a");
        EXPECT_EQ(c->ListIndex(), -1); // adding never selects
        c->AddItem("b");
        c->AddItem("c");
    }
    EXPECT_EQ(list.Text(), "");
    edit.setText("typed");
    // Drops the Change that setText has just raised, so that the total at the end counts only what
    // follows.
    events = 0;
    list.setListIndex(2);
    // Removing "a" moves the selected "c" from index 2 to 1. The index follows the entry, and no
    // Click comes, as the choice is the same.
    list.RemoveItem(0);
    EXPECT_EQ(list.ListIndex(), 1);
    EXPECT_EQ(list.Text(), "c");
    // This removes the selected entry itself, which leaves nothing selected: index -1 and an empty
    // text.
    list.RemoveItem(1);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.Text(), "");
    edit.AddItem("d");
    EXPECT_EQ(edit.Text(), "typed");
    EXPECT_EQ(events, 1); // only the setListIndex
    // Only "b" is left, so index 5 does not exist. The calls after it fail alike: a list combo
    // takes no text that is not an entry, and entry 7 cannot be removed.
    EXPECT_THROW(list.setListIndex(5), platform::VbError);
    EXPECT_THROW(list.setText("zz"), platform::VbError);
    EXPECT_THROW(list.RemoveItem(7), platform::VbError);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.ListIndex(), -1);
}

TEST_F(FormsControls, APageWhoseControlsReachPastItsTabScrollsToThem) {
    Form form{"FrmTabs"};
    form.Move(0, 0, 6000, 4000);
    TabControl tabs{form, "SSTab1", 2};
    tabs.Move(0, 0, 5000, 3000);
    Label fits{tabs.page(0), "Label1"};
    // Ends at 2100, well inside the tab's width of 5000; the other label ends at 9100 and can only
    // be reached by scrolling.
    fits.Move(100, 100, 2000, 300);
    Label wide{tabs.page(1), "Label2"};
    wide.Move(100, 100, 9000, 300);
    form.Show();
    // Climbs from the control to the nearest scroll area around it. A horizontal range above 0
    // means the content is wider than the part in view; without a scroll area the answer is no.
    auto scrolls = [](const Control& c) {
        for (QWidget* p = c.widget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p))
                return area->horizontalScrollBar()->maximum() > 0;
        return false;
    };
    EXPECT_FALSE(scrolls(fits));
    tabs.setTab(1);
    // The page is laid out by the event loop after it comes to the front, so the test waits for
    // the range to appear.
    pumpUntil([&] { return scrolls(wide); }, 1);
    EXPECT_TRUE(scrolls(wide));
}

TEST_F(FormsControls, TabChangesRaiseClickWithThePreviousTab) {
    Form form{"FrmTabs"};
    TabControl tabs{form, "SSTab1", 3};
    CommandButton onPage1{tabs.page(1), "Command1"};
    int clicks = 0;
    onPage1.Click = [&] { ++clicks; };
    std::vector<int> previous;
    // The argument is the tab that was left, not the one now in front.
    tabs.Click = [&](int p) { previous.push_back(p); };
    tabs.setTabCaption(1, "Scan");
    EXPECT_EQ(tabs.TabCaption(1), "Scan");
    // A button on a page that is not showing is out of the user's reach.
    onPage1.click();
    EXPECT_EQ(clicks, 0);
    tabs.setTab(1);
    // The tab is already in front, so this second call raises no Click.
    tabs.setTab(1);
    onPage1.click();
    EXPECT_EQ(clicks, 1);
    tabs.setTab(2);
    // The 0 comes from the move to tab 1 and the 1 from the move to tab 2.
    EXPECT_EQ(previous, (std::vector<int>{0, 1}));
    EXPECT_EQ(tabs.Tab(), 2);
    // Hiding the tab in front moves to another without a Click.
    tabs.setTabVisible(2, false);
    EXPECT_FALSE(tabs.TabVisible(2));
    // Which tab takes over is left open; it just cannot be the hidden one.
    EXPECT_NE(tabs.Tab(), 2);
    EXPECT_EQ(previous.size(), 2u);
    // Three tabs have the indices 0 to 2.
    EXPECT_THROW(tabs.setTab(3), platform::VbError);
}

// The three shapes of control array: each element has its index and its
// container, an index in a gap or past the end is out of range, and elements
// come into being in index order.
TEST(ControlArrays, IndexesContainersAndGaps) {
    Form form{"FrmArrays"};
    Frame a{form, "FrameA"};
    Frame b{form, "FrameB"};
    // The first 2 is the number of elements; the second goes on to each combo as its style.
    ControlArray<ComboBox> plain{a, "CboPlain", 2, 2};
    SparseControlArray<Frame> sparse{a, "FrameS", {2, 3, 8}};
    // The indices run on from one container to the next: 0 and 1 are in frame a, 2 to 4 in frame
    // b.
    SplitControlArray<Label> split{"LblSplit", {{a, 2}, {b, 3}}};

    struct Case {
        const char* what;
        // Gives the three kinds of array one common way to reach an element, so the same loop can
        // check them all.
        std::function<Control&(int)> at;
        std::vector<int> present;
        std::vector<int> absent;
        // Matches present place by place, so both lists must have the same length.
        std::vector<const Container*> parents; // of each present element
    };
    const Case cases[] = {
        {"plain", [&](int i) -> Control& { return plain[i]; }, {0, 1}, {-1, 2}, {&a, &a}},
        {"sparse",
         [&](int i) -> Control& { return sparse[i]; },
         {2, 3, 8},
         {0, 1, 4, 7, 9},
         {&a, &a, &a}},
        {"split",
         [&](int i) -> Control& { return split[i]; },
         {0, 1, 2, 3, 4},
         {-1, 5},
         {&a, &a, &b, &b, &b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t k = 0; k < c.present.size(); ++k) {
            Control& e = c.at(c.present[k]);
            EXPECT_EQ(e.Index(), c.present[k]);
            // The container may hold its controls in an inner widget, so the parent is compared
            // with containerWidget().
            EXPECT_EQ(e.widget()->parentWidget(), c.parents[k]->containerWidget());
        }
        // A wrong index gives std::out_of_range here, not a VbError. For the sparse array this
        // covers places below, between and above its elements.
        for (int i : c.absent)
            EXPECT_THROW(c.at(i), std::out_of_range) << i;
    }
    EXPECT_EQ(plain.Count(), 2);
    EXPECT_EQ(sparse.Count(), 3);
    EXPECT_EQ(sparse.LBound(), 2);
    // UBound is the highest index in use, which in a sparse array is not the count less one: 8
    // with three elements.
    EXPECT_EQ(sparse.UBound(), 8);
    EXPECT_EQ(split.Count(), 5);
    EXPECT_EQ(split.UBound(), 4);
    // The elements share the array's name and are told apart by their index.
    EXPECT_EQ(split[3].Name(), "LblSplit");
}

// The thumb of a page's scroll bar is the part that stands out from its
// track, and it stands where the page is shown: at the top while the top is.
TEST_F(FormsControls, APagesScrollThumbStandsWhereThePageIsShown) {
    Form form{"FrmTabs"};
    form.Move(0, 0, 6000, 4000);
    TabControl tabs{form, "SSTab1", 1};
    tabs.Move(0, 0, 5000, 3000);
    Label top{tabs.page(0), "Label1"};
    top.Move(100, 100, 2000, 300);
    Label low{tabs.page(0), "Label2"};
    // At 12000 twips down, on a tab only 3000 high, this label gives the page its long vertical
    // scroll range.
    low.Move(100, 12000, 2000, 300);
    form.Show();
    QScrollArea* area = nullptr;
    // Stops at the first scroll area above the label, the one that carries the page.
    for (QWidget* p = top.widget(); p && !area; p = p->parentWidget())
        area = qobject_cast<QScrollArea*>(p);
    ASSERT_NE(area, nullptr);
    QScrollBar* bar = area->verticalScrollBar();
    // The bar has to be laid out and visible before its picture can be judged.
    ASSERT_TRUE(pumpUntil([&] { return bar->maximum() > 0 && bar->isVisible(); }, 1));
    // Mean brightness of the upper and the lower third of the track.
    auto thirds = [bar] {
        const QImage img = bar->grab().toImage();
        const int arrow = bar->width(); // the arrow buttons are square
        // What is left of the bar's height without the arrow button at each end.
        const int track = img.height() - 2 * arrow;
        // Mean grey of the rows from one height up to another, without the two outer columns on
        // each side. A range without pixels gives 0 instead of a division by zero.
        auto mean = [&](int from, int to) {
            double sum = 0;
            int n = 0;
            for (int y = from; y < to; ++y)
                for (int x = 2; x < img.width() - 2; ++x, ++n)
                    sum += qGray(img.pixel(x, y));
            return n ? sum / n : 0.0;
        };
        return std::pair{mean(arrow, arrow + track / 3),
                         mean(img.height() - arrow - track / 3, img.height() - arrow)};
    };
    EXPECT_EQ(bar->value(), 0);
    const auto [upperAtTop, lowerAtTop] = thirds();
    // The thumb is expected to be darker than the track, so the third it covers must be lower by
    // more than 8 of the 255 grey levels; a smaller difference does not count as standing out.
    EXPECT_LT(upperAtTop + 8, lowerAtTop) << "the thumb stands out at the top";
    bar->setValue(bar->maximum());
    // The bar is drawn afresh with each call, so this picture shows the thumb at its new place,
    // and the comparison turns round.
    const auto [upperAtEnd, lowerAtEnd] = thirds();
    EXPECT_LT(lowerAtEnd + 8, upperAtEnd) << "and at the bottom once the end is shown";
}
