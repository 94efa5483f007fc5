// Forms: loading on first touch, unloading, deferred deletion, modal waits that
// keep serving events, menus.
#include "platform/forms/Forms.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/RunAfter.h"
#include "platform/runtime/TimerControl.h"
#include "tests/support/Fixture.h"

#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform::forms;

namespace {

// Exercises forms, menus and their controls through the public calls a program would make, and
// checks the order of the handlers that result. FrmProbe writes its handler runs to this journal
// and counts its constructions and deletions in statics; FormsForm resets both before each test.
// Unloading and deleting are separate steps: unload runs the handlers and lets the form go, and
// CollectUnloadedForms deletes it. Tests of modal waits schedule what ends the wait before calling
// Show(1), which blocks.
std::vector<std::string> journal;

// The counters are static because FormRef builds the form itself and because they must still be
// readable after it is deleted.
struct FrmProbe : Form {
    static inline int built = 0;
    static inline int destroyed = 0;
    static inline int cancelUnload = 0;
    CommandButton Command1{*this, "Command1"};

    FrmProbe() : Form("FrmProbe") {
        ++built;
        LoadHandler = [] { journal.push_back("Load"); };
        // A nonzero cancel keeps the form loaded. cancelUnload is read on each call, so a test can
        // change the answer after the form is built.
        QueryUnloadHandler = [](int& cancel) {
            journal.push_back("QueryUnload");
            cancel = cancelUnload;
        };
        UnloadHandler = [] { journal.push_back("Unload"); };
    }
    ~FrmProbe() override { ++destroyed; }
};

class FormsForm : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        journal.clear();
        // Statics live as long as the process, so counts left by one test would break the exact
        // numbers expected in the next.
        FrmProbe::built = FrmProbe::destroyed = FrmProbe::cancelUnload = 0;
    }
};

} // namespace

TEST_F(FormsForm, FormRefLoadsOnFirstTouchAndUnloadsThroughItsHandlers) {
    FormRef<FrmProbe> probe;
    EXPECT_FALSE(probe.loaded());
    // The reference is listed in Forms() even while its form is not loaded.
    EXPECT_NE(std::find(Forms().begin(), Forms().end(), &probe), Forms().end());

    // The call operator loads the form; the later arrow reuses it, which is why built stays at 1
    // and Load is logged once.
    probe().Command1.setValue(true);
    probe->Show();
    EXPECT_TRUE(probe.loaded());
    EXPECT_EQ(FrmProbe::built, 1);
    EXPECT_EQ(journal, std::vector<std::string>{"Load"});

    FrmProbe::cancelUnload = 1;
    probe.unload();
    EXPECT_TRUE(probe.loaded());
    EXPECT_TRUE(probe->Visible());

    FrmProbe::cancelUnload = 0;
    // Kept to look at the form after probe has let go of it; valid only until CollectUnloadedForms
    // runs.
    FrmProbe* old = probe.get();
    probe.unload();
    EXPECT_FALSE(probe.loaded());
    // The first QueryUnload was refused, so no Unload follows it; the second was allowed and
    // Unload came next.
    EXPECT_EQ(journal, (std::vector<std::string>{"Load", "QueryUnload", "QueryUnload", "Unload"}));
    // Hidden at once, deleted only where no handler of it can be running.
    EXPECT_FALSE(old->Visible());
    EXPECT_EQ(FrmProbe::destroyed, 0);
    CollectUnloadedForms();
    EXPECT_EQ(FrmProbe::destroyed, 1);

    // Touching it again loads a new one.
    probe();
    EXPECT_EQ(FrmProbe::built, 2);
    EXPECT_EQ(journal.back(), "Load");
    probe.unload();
    CollectUnloadedForms();
    EXPECT_EQ(FrmProbe::destroyed, 2);
}

TEST_F(FormsForm, QueryUnloadKnowsWhyTheFormCloses) {
    FormRef<FrmProbe> probe;
    std::vector<int> modes;
    // Replaces the handler set in the constructor and refuses each time, so the same form survives
    // all three attempts.
    probe().QueryUnloadHandler = [&](int& cancel) {
        modes.push_back(probe->UnloadMode());
        cancel = 1;
    };
    probe->Show();
    probe.unload();
    probe.unload(vbFormOwner);
    probe->window()->close(); // the user's close button
    pumpUntil([&] { return modes.size() == 3; }, 1);
    // unload without an argument reports vbFormCode, an explicit mode is passed through, and
    // closing the window reports vbFormControlMenu.
    EXPECT_EQ(modes, (std::vector<int>{vbFormCode, vbFormOwner, vbFormControlMenu}));
    EXPECT_TRUE(probe.loaded());
    // Without this the handler would refuse the last unload too, and it refers to modes, which is
    // destroyed before probe.
    probe->QueryUnloadHandler = nullptr;
    probe.unload();
}

TEST_F(FormsForm, KeyPreviewRaisesKeyUpOnceForAKeyOnAnyControl) {
    FormRef<FrmProbe> probe;
    TextBox box{probe(), "Text1"};
    std::vector<int> keys;
    probe->KeyUp = [&](int& code, int) { keys.push_back(code); };
    probe->Show();
    box.type("a");
    EXPECT_TRUE(keys.empty()); // off until asked for
    probe->setKeyPreview(true);
    box.type("a\x1b");
    box.type("\x1b");
    // The handler gets key codes, not characters, so "a" arrives as 'A'. Two keys from the first
    // call and one from the second make three entries; raising a key twice would add more.
    EXPECT_EQ(keys, (std::vector<int>{'A', 27, 27}));
    probe.unload();
}

TEST_F(FormsForm, UnloadFromItsOwnButtonOutlivesTheHandler) {
    FormRef<FrmProbe> probe;
    bool ranToTheEnd = false;
    // This lambda is stored in a button that is a member of the form, so deleting the form inside
    // unload would destroy the handler while it runs.
    probe().Command1.Click = [&] {
        probe.unload();
        // The form is still there for the rest of its handler.
        ranToTheEnd = FrmProbe::destroyed == 0;
    };
    probe->Show();
    probe->Command1.click();
    EXPECT_TRUE(ranToTheEnd);
    EXPECT_FALSE(probe.loaded());
    CollectUnloadedForms();
    EXPECT_EQ(FrmProbe::destroyed, 1);
}

TEST_F(FormsForm, ModalShowServesEventsUntilTheFormHides) {
    Form dialog{"FrmDialog"};
    platform::TimerControl ticker;
    int ticks = 0;
    ticker.onTimer = [&] { ++ticks; };
    ticker.setInterval(100);
    ticker.setEnabled(true);
    const double start = now();
    // Has to be scheduled first: Show(1) does not return until the form hides or a quit is
    // requested.
    platform::RunAfter(2.0, [&] { dialog.Hide(); });
    dialog.Show(1);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_GE(now() - start, 2.0);
    // At 100 ms a tick, two seconds give about 20 ticks; 19 leaves room for one lost at the edge.
    EXPECT_GE(ticks, 19);

    // A quit request also ends the wait.
    platform::RunAfter(1.0, [] { platform::EventLoop::instance().requestQuit(); });
    dialog.Show(1);
    // The request is still set after Show returns, so ending the modal wait does not use it up.
    EXPECT_TRUE(platform::EventLoop::instance().quitRequested());
}

TEST_F(FormsForm, WindowGeometryIsInTwips) {
    Form form{"FrmGeometry"};
    form.Move(1500, 750, 6000, 4500);
    EXPECT_EQ(form.Left(), 1500);
    EXPECT_EQ(form.Top(), 750);
    EXPECT_EQ(form.Width(), 6000);
    EXPECT_EQ(form.Height(), 4500);
    form.setBorderStyle(BorderStyle::FixedDialog);
    form.setControlBox(false);
    // Changing the border or the control box must leave the size as it was set.
    EXPECT_EQ(form.Width(), 6000);
    EXPECT_FALSE(form.ControlBox());
    // Centred on the screen when first shown, unless the program placed it.
    Form centred{"FrmCentred"};
    centred.setStartUpPosition(2);
    centred.setWidth(3000);
    centred.setHeight(1500);
    centred.Show();
    // On a screen 28800 twips wide, Left would be (28800 - 3000) / 2 = 12900. One pixel of
    // tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(centred.Left(), (ScreenWidth() - 3000) / 2, TwipsPerPixel);
    EXPECT_NEAR(centred.Top(), (ScreenHeight() - 1500) / 2, TwipsPerPixel);
    Form placed{"FrmPlaced"};
    placed.setStartUpPosition(2);
    // Move counts as placing the form and overrides the start-up position; setting only width and
    // height, as above, does not.
    placed.Move(300, 450, 3000, 1500);
    placed.Show();
    EXPECT_EQ(placed.Left(), 300);
    EXPECT_EQ(placed.Top(), 450);

    EXPECT_GT(ScreenWidth(), 0);
    EXPECT_EQ(ScreenWidth() % TwipsPerPixel, 0);
    EXPECT_GT(ScreenHeight(), 0);
}

TEST_F(FormsForm, MenuItemsClickOnlyWhenReachable) {
    Form form{"FrmMenus"};
    Menu file{form, "MnuFile"};
    Menu open{file, "MnuFileOpen"};
    Menu bar{file, "MnuBar"};
    Menu sub{file, "MnuSub"};
    Menu deep{sub, "MnuDeep"};
    bar.setCaption("-");
    open.setCaption("&Open");
    std::vector<std::string> clicks;
    open.Click = [&] { clicks.push_back("open"); };
    deep.Click = [&] { clicks.push_back("deep"); };

    open.click();
    deep.click();
    open.setEnabled(false);
    open.click();
    // A disabled parent blocks the click on deep, yet deep.Enabled() stays true: the property
    // reports the item's own setting, not whether it can be reached.
    sub.setEnabled(false);
    deep.click();
    EXPECT_EQ(clicks, (std::vector<std::string>{"open", "deep"}));
    EXPECT_FALSE(open.Enabled());
    EXPECT_TRUE(deep.Enabled());
    EXPECT_EQ(bar.Caption(), "-");

    // A check mark is the program's to set: clicking never toggles it.
    open.setEnabled(true);
    open.setChecked(true);
    open.click();
    EXPECT_TRUE(open.Checked());
    open.setChecked(false);
    open.click();
    EXPECT_FALSE(open.Checked());

    // Neither a hidden item nor one on a disabled window can be chosen.
    clicks.clear();
    open.setVisible(false);
    open.click();
    open.setVisible(true);
    form.setEnabled(false);
    open.click();
    form.setEnabled(true);
    open.click();
    // Of the three clicks since the clear, only the last lands, once the item is visible and the
    // window enabled again.
    EXPECT_EQ(clicks, std::vector<std::string>{"open"});

    // A popup menu does not hold up the caller.
    file.setVisible(false);
    file.popup();
    EXPECT_FALSE(file.Visible());
    EXPECT_NE(file.qtMenu(), nullptr);
}

// The font name of a form's controls reaches each control, also one inside a
// frame, and the menus that drop down from its bar; sizes stay.
TEST_F(FormsForm, TheFontNameOfTheControlsReachesEveryControlAndTheMenus) {
    Form form{"FrmFonts"};
    Menu file{form, "MnuFile"};
    Menu exit{file, "MnuExit"};
    Frame frame{form, "Frame1"};
    Label inside{frame, "Label1"};
    ComboBox combo{frame, "Combo1"};
    // Set before the font name, so the check below shows that changing the name keeps a size
    // chosen earlier.
    inside.setFontSize(14);
    form.setFontNameOfControls("Arial");
    EXPECT_EQ(inside.FontName(), "Arial");
    EXPECT_EQ(inside.FontSize(), 14);
    EXPECT_EQ(combo.FontName(), "Arial");
    EXPECT_EQ(frame.FontName(), "Arial");
    const auto menus = form.window()->findChildren<QMenu*>();
    // With no menus the loop below would check nothing and still pass.
    ASSERT_FALSE(menus.isEmpty());
    for (QMenu* m : menus)
        EXPECT_EQ(m->font().family().toStdString(), "Arial");
}
