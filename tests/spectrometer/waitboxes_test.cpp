// The connecting box and the please-wait box.
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmWait.h"
#include "spectrometer/ui/FrmWaiting.h"
#include "tests/support/Fixture.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace moravel;
using testing_support::PlatformTest;

// Both tests and boxes share the module state, so it is reset once the platform is ready. TearDown
// unloads the two boxes before the base class collects unloaded forms and deletes the program
// folder.
class WaitBoxes : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Returns the module to its starting state, so a language or a demo request set by one
        // test does not reach the next.
        ResetModule();
    }
    void TearDown() override {
        FrmWaitRef().unload();
        FrmWaitingRef().unload();
        PlatformTest::TearDown();
    }
};

// One box is loaded, checked and unloaded per language, because the texts are applied as the form
// loads.
TEST_F(WaitBoxes, ConnectingBoxTextsByLanguage) {
    struct Case {
        int language;
        const char *font, *caption, *row1, *row2, *tip;
    } cases[] = {
        {0, "宋体", "Kestrune光电光谱仪控制系统", "与光谱仪建立通讯中请等待...",
         "点击          进入演示模式！", "点击进入演示模式"},
        {1, "Arial", "Spectrometer Control System",
         "Establish communication with the spectrometer, please wait...",
         "Click                  to demo mode!", "Click to enter the demo mode"},
        // Every mode other than 0 is English here.
        {2, "Arial", "Spectrometer Control System",
         "Establish communication with the spectrometer, please wait...",
         "Click                  to demo mode!", "Click to enter the demo mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The language has to be set before the box is reached; a box already loaded would keep
        // the texts it has.
        Module().IntLanguageMode = c.language;
        FrmWait& box = FrmWaitRef()();
        box.Show();
        EXPECT_EQ(box.Caption(), c.caption);
        EXPECT_EQ(box.Label1.Caption(), c.row1);
        EXPECT_EQ(box.Label2.Caption(), c.row2);
        EXPECT_EQ(box.CmdWaitCancel.ToolTipText(), c.tip);
        EXPECT_EQ(box.CmdWaitCancel.Caption(), "Demo");
        for (const std::string& f : {box.FontName(), box.Label1.FontName(), box.Label2.FontName(),
                                     box.CmdWaitCancel.FontName()})
            EXPECT_EQ(f, c.font);
        EXPECT_DOUBLE_EQ(box.Label1.FontSize(), 12);
        EXPECT_DOUBLE_EQ(box.Label2.FontSize(), 12);
        EXPECT_DOUBLE_EQ(box.CmdWaitCancel.FontSize(), 12);
        EXPECT_TRUE(box.CmdWaitCancel.FontBold());
        EXPECT_FALSE(box.ControlBox());
        EXPECT_FALSE(box.ShowInTaskbar());
        // A wide, low box in the middle of the screen, the button within the second row.
        EXPECT_GT(box.Width(), 2 * box.Height());
        // Compares the centre of the box with the centre of the screen in twips. Two pixels of
        // slack absorb the rounding of positions and halves to whole pixels.
        EXPECT_LE(std::abs(box.Left() + box.Width() / 2 - ScreenWidth() / 2), 2 * TwipsPerPixel);
        EXPECT_LE(std::abs(box.Top() + box.Height() / 2 - ScreenHeight() / 2), 2 * TwipsPerPixel);
        // This check and the next hold together when the vertical spans of button and row overlap.
        // Either alone would also pass for a button wholly above or wholly below the row.
        EXPECT_LT(box.CmdWaitCancel.Top(), box.Label2.Top() + box.Label2.Height());
        EXPECT_GT(box.CmdWaitCancel.Top() + box.CmdWaitCancel.Height(), box.Label2.Top());
        // Unloading and collecting inside the loop makes the next pass load a new box in its own
        // language.
        FrmWaitRef().unload();
        platform::forms::CollectUnloadedForms();
    }
}

// A click sets the flag in the module and does nothing to the box, which stays loaded, visible and
// unchanged in its text. Closing it is left to other code.
TEST_F(WaitBoxes, DemoButtonOnlyRaisesTheRequest) {
    FrmWait& box = FrmWaitRef()();
    box.Show();
    box.CmdWaitCancel.click();
    EXPECT_TRUE(Module().BlnDemoRequest);
    EXPECT_TRUE(FrmWaitRef().loaded());
    EXPECT_TRUE(box.Visible());
    // No language is set in this test, so the Chinese text also relies on the reset in SetUp.
    EXPECT_EQ(box.Label1.Caption(), "与光谱仪建立通讯中请等待...");
}

// Covers both ways of placing the box: left alone it is centred, while a position given before
// Show is kept.
TEST_F(WaitBoxes, WaitingBoxCaptionFlagsAndPlacement) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        Module().IntLanguageMode = language;
        FrmWaiting& box = FrmWaitingRef()();
        // The message belongs to the caller; the form's own part checked here is its title, font,
        // flags and place.
        box.Label1.setCaption("x");
        box.Show();
        EXPECT_EQ(box.Caption(), language ? "Please wait" : "请稍候");
        EXPECT_EQ(box.FontName(), language ? "Arial" : "宋体");
        EXPECT_EQ(box.Label1.FontName(), language ? "Arial" : "宋体");
        EXPECT_DOUBLE_EQ(box.Label1.FontSize(), 9.75);
        EXPECT_FALSE(box.ControlBox());
        EXPECT_FALSE(box.ShowInTaskbar());
        EXPECT_LE(std::abs(box.Left() + box.Width() / 2 - ScreenWidth() / 2), 2 * TwipsPerPixel);
        EXPECT_LE(std::abs(box.Top() + box.Height() / 2 - ScreenHeight() / 2), 2 * TwipsPerPixel);
        FrmWaitingRef().unload();
        platform::forms::CollectUnloadedForms();
    }

    // A scan places it itself, 5500 twips from the screen's left and top edges.
    FrmWaiting& box = FrmWaitingRef()();
    box.Label1.setCaption("     正转换光栅，请稍等");
    box.Label1.setForeColor(platform::forms::vbBlack);
    // The position is set before Show, so the checks below fail if showing the box centres it
    // again.
    box.setLeft(5500);
    box.setTop(5500);
    box.Show();
    // A form stands on whole pixels, so the position may be off by up to one. At 15 twips a pixel,
    // for instance, 5500 falls between pixels 366 and 367, which are 5490 and 5505 twips.
    EXPECT_NEAR(box.Left(), 5500, TwipsPerPixel);
    EXPECT_NEAR(box.Top(), 5500, TwipsPerPixel);
    // Shown again while up: it stays up with the new text.
    box.Label1.setCaption("     正转换出口，请稍等");
    box.Show();
    EXPECT_TRUE(box.Visible());
    EXPECT_EQ(box.Label1.Caption(), "     正转换出口，请稍等");
}

// The start-up only hides the box: it keeps the caption of the language it
// was loaded in until a caller unloads it.
TEST_F(WaitBoxes, HiddenWaitingBoxKeepsItsLanguageUntilUnloaded) {
    // Loads the box while the language is still the one left by the reset, which fixes its title
    // in Chinese.
    FrmWaitingRef()().Label1.setCaption("正在启动，请稍侯......");
    FrmWaitingRef()().Show();
    FrmWaitingRef()().Hide();
    Module().IntLanguageMode = 1;
    // The label follows its caller at once, whereas the title changes only with a new load.
    FrmWaitingRef()().Label1.setCaption("Converting grating, please wait!");
    FrmWaitingRef()().Show();
    // Hide left the form loaded, so the second Show ran no load and the title is still Chinese
    // although the mode is now 1.
    EXPECT_EQ(FrmWaitingRef()().Caption(), "请稍候");
    // After the unload the next use loads the form again, and that load reads the mode 1 set
    // above.
    FrmWaitingRef().unload();
    FrmWaitingRef()().Show();
    EXPECT_EQ(FrmWaitingRef()().Caption(), "Please wait");
    EXPECT_EQ(FrmWaitingRef()().FontName(), "Arial");
}
