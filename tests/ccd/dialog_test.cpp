// The main dialog on the fake detector: start-up, driver problems, texts,
// acquisition, the records and the settings dialog.
#include "DialogFixture.h"
#include "ccd/ParamSetDlg.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace ccd_test {
namespace {

using ccd::CCcdDlg;
using platform::vbNo;
using strings = std::vector<std::string>;

TEST_F(CcdDialogTest, StartSequenceOpensResetsPurgesAndSetsTheExposure) {
    // The file leaves out most settings on purpose; the exposure 7 must reach the device padded to
    // three digits, as 007.
    writeParIni("[CCD data]\nBaseline1=3000\nExposureTime=7\n");
    CCcdDlg& dlg = open();
    // The order counts: the device is opened, reset and purged before the first command is written
    // to it. The purge is listed here because no frame has been requested yet.
    EXPECT_EQ(device_.calls(),
              (strings{"FT_Open(0)", "FT_ResetDevice", "FT_SetTimeouts(3000, 3000)", "FT_Purge(1)",
                       "FT_Write(#CCDInt:007%)"}));
    EXPECT_TRUE(boxes_->shown.empty());
    EXPECT_FALSE(dlg.m_bDemo);
    EXPECT_EQ(dlg.GetDlgItemText(ccd::IDC_GRATING), "1");
    EXPECT_EQ(dlg.GetDlgItemText(ccd::IDC_GRATING_DENSITY), "1200");
    EXPECT_EQ(dlg.GetDlgItemText(ccd::IDC_BLAZE), "500");
    exit();
    EXPECT_EQ(device_.calls().back(), "FT_Close");
}

TEST_F(CcdDialogTest, DriverProblemsShowTheirBoxesAndFallBackToDemo) {
    // One row is a driver state, the boxes it must raise in order, and whether the dialog ends up
    // in demo mode.
    struct Case {
        const char* name;
        bool library;
        std::set<std::string> missing;
        bool openFails;
        strings boxes;
        bool demo;
    };
    // Binding stops at the first name that is not found. Without FT_OpenEx the functions bound
    // before it still work, so FT_Open succeeds and there is no demo mode, but FT_ResetDevice and
    // the later ones are reported although the library has them. Without FT_Write even FT_Open
    // stays unbound, which leads to the demo question.
    const Case cases[] = {
        {"no library",
         false,
         {},
         false,
         {"Error: Can't Load ft8u245.dll", "FT_Open is not valid!",
          "CCD未连接，要进入Demo模式吗？"},
         true},
        {"no FT_OpenEx",
         true,
         {"FT_OpenEx"},
         false,
         {"Error: Can't Find FT_OpenEx", "FT_ResetDevice is not valid!",
          "FT_SetTimeouts is not valid!", "FT_Purge is not valid!"},
         false},
        {"no FT_Write",
         true,
         {"FT_Write"},
         false,
         {"Error: Can't Find FT_Write", "FT_Open is not valid!", "CCD未连接，要进入Demo模式吗？"},
         true},
        {"no device", true, {}, true, {"CCD未连接，要进入Demo模式吗？"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_->clear();
        // The fake consults these three while the driver is loaded and opened, so they are set
        // before open().
        device_.libraryPresent = c.library;
        device_.missing = c.missing;
        device_.openFails = c.openFails;
        CCcdDlg& dlg = open();
        EXPECT_EQ(boxes_->prompts(), c.boxes);
        EXPECT_EQ(dlg.m_bDemo != 0, c.demo);
        // In demo mode Acquire/Freeze starts nothing.
        if (c.demo) {
            mfc::test::click(dlg.GetDlgItem(ccd::IDC_ACQUIRE));
            EXPECT_FALSE(dlg.WorkerRunning());
        }
        boxes_->clear();
        exit();
        // FT_Close is bound after FT_Write and FT_OpenEx, so it is missing whenever one of those
        // is. With the library complete but no device it is bound, and closing raises no box even
        // in demo mode.
        const bool closeBound =
            c.library && !c.missing.count("FT_Write") && !c.missing.count("FT_OpenEx");
        EXPECT_EQ(boxes_->prompts(), closeBound ? strings{} : strings{"FT_Close is not valid!"});
        // The old dialog must be gone before the next round constructs another.
        dlg_.reset();
    }
}

TEST_F(CcdDialogTest, NoToTheDemoQuestionEndsTheDialogAfterTheGratingBox) {
    device_.openFails = true;
    writeSystemIni("[Spectrometer operating]\nCurrentGrating=2\n");
    // The system file selects grating 2, so Baseline2 is the one that counts, and its 0 raises the
    // second box.
    writeParIni("[CCD data]\nBaseline2=0\n");
    boxes_->answers = {vbNo};
    CCcdDlg dlg;
    // Nobody presses a button here: DoModal returns only because the dialog ends itself after the
    // answer No.
    dlg.DoModal();
    EXPECT_EQ(boxes_->prompts(),
              (strings{"CCD未连接，要进入Demo模式吗？", "该光栅下CCD不可用,进入Demo模式。"}));
    EXPECT_TRUE(dlg.Ended());
}

TEST_F(CcdDialogTest, TextsFollowTheLanguageWhileBoxesAreEnglishForAnyValueButZero) {
    struct Case {
        int language;
        const char* title;
        const char* exitText;
        const char* baselineBox;
    };
    // The value 2 separates the two rules. Title and button are English for 1 and Chinese for 0
    // and 2, while the box is Chinese only for 0.
    const Case cases[] = {
        {0, "Cendrix-CCD光谱仪应用软件 v2.0.2", "退出", "该光栅下CCD不可用,进入Demo模式。"},
        {1, "Cendrix-CCD Spectrometer operating software v2.0.2", "Exit",
         "CCD under the grating is not available, enter Demo mode."},
        {2, "Cendrix-CCD光谱仪应用软件 v2.0.2", "退出",
         "CCD under the grating is not available, enter Demo mode."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        boxes_->clear();
        // Baseline1=0 is there to raise the box, and it is also why the dialog is in demo mode
        // below.
        writeParIni("[Language setting]\nLanguage=" + std::to_string(c.language) +
                    "\n[CCD data]\nBaseline1=0\n");
        CCcdDlg& dlg = open();
        EXPECT_EQ(dlg.GetWindowText(), c.title);
        EXPECT_EQ(dlg.GetDlgItemText(mfc::IDOK), c.exitText);
        EXPECT_EQ(boxes_->prompts(), strings{c.baselineBox});
        EXPECT_TRUE(dlg.m_bDemo);
        exit();
        dlg_.reset();
    }
}

TEST_F(CcdDialogTest, MissingSettingsTakeDefaultsAndOutOfRangeOnesArePulledIn) {
    // Each value lies just outside or well outside its range: 9 is pulled down to 5, the negative
    // ones up to 0 and the average of 0 up to 1.
    writeParIni("[Scale]\nHorizontal scale=9\nVertical scale=-2\nHorizontal position=-5\n"
                "[Average setting]\nAverage number=0\n[CCD data]\nBaseline1=3000\n");
    CCcdDlg& dlg = open();
    EXPECT_EQ(dlg.m_nHScale, 5);
    EXPECT_EQ(dlg.m_nVScale, 0);
    EXPECT_EQ(dlg.m_nHPos, 0);
    EXPECT_EQ(dlg.m_nAverageCount, 1);
    // A COLORREF keeps blue in its high byte, so the default 0x800000 is a dark blue.
    for (auto c : dlg.m_clrCurve)
        EXPECT_EQ(c, 0x800000u);
    // At horizontal scale 5 the view spans 3648 / 32 = 114 pixels; 114 / 512 is 0.22265625, and
    // 3648 - 114 = 3534 remain to scroll.
    EXPECT_DOUBLE_EQ(dlg.m_dPixelsPerCol, 0.22265625);
    EXPECT_EQ(dlg.m_nHScrollMax, 3534);
    // 65536 / 240 is 273.0667: the whole 16-bit range is in view at vertical scale 0, which leaves
    // nothing to scroll.
    EXPECT_NEAR(dlg.m_dCountsPerPx, 273.0667, 1e-4);
    EXPECT_EQ(dlg.m_nVScrollMax, 0);
    // The settings are written back on closing, so the file is read only after this and must hold
    // the corrected values.
    exit();
    const std::string ini = parIni();
    EXPECT_NE(ini.find("Horizontal scale=5"), std::string::npos);
    EXPECT_NE(ini.find("Average number=1"), std::string::npos);
}

TEST_F(CcdDialogTest, AcquisitionShowsEachFrameReversedAndCountsInTheCaption) {
    std::vector<std::uint16_t> frame(3648);
    // The values rise steadily up to 36570, so a frame shown the wrong way round cannot pass.
    for (int i = 0; i < 3648; ++i)
        frame[i] = static_cast<std::uint16_t>(100 + i * 10);
    device_.setSpectrum(frame);
    writeParIni("[Language setting]\nLanguage=1\n[CCD data]\nBaseline1=3000\n");
    CCcdDlg& dlg = open();
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_ACQUIRE));
    ASSERT_TRUE(dlg.WorkerRunning());
    // A request is counted when it is sent, before its frame is read or shown, so the test waits
    // for the fourth and not the first.
    ASSERT_TRUE(waitFor([&] { return device_.frameRequests() >= 4; }));
    // Frame pixel 100, value 1100, lands at index 3547. Pixel 4, value 140, is the first without a
    // marker; it appears at 3643 and also fills the edge up to 3647.
    EXPECT_EQ(live(3647 - 100), frame[100]);
    EXPECT_EQ(live(3647 - 4), frame[4]);
    EXPECT_EQ(live(3647), frame[4]); // frame pixel 0 carried the marker
    const std::string caption = dlg.GetWindowText();
    const std::string prefix = " Acquisition number: ";
    // rfind from position 0 matches only at the start, so this is a test for the prefix.
    ASSERT_EQ(caption.rfind(prefix, 0), 0u) << caption;
    EXPECT_GT(caption.size(), prefix.size());
    EXPECT_EQ(caption.find_first_not_of("0123456789", prefix.size()), std::string::npos) << caption;
    // Freeze: the worker ends, and the box comes up.
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_ACQUIRE));
    // The click only asks the worker to stop; the messages have to be pumped until it has ended.
    ASSERT_TRUE(waitFor([&] { return !dlg.WorkerRunning(); }));
    EXPECT_EQ(static_cast<mfc::CButton*>(dlg.GetDlgItem(ccd::IDC_ACQUIRE))->GetCheck(), 0);
    EXPECT_TRUE(boxes_->shown.empty());
}

TEST_F(CcdDialogTest, BackgroundIsSubtractedFromTheNextFrames) {
    device_.setSpectrum(5000);
    CCcdDlg& dlg = open();
    // Before any capture the background holds 3648 in every pixel.
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_SUBTRACT_BG));
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_ACQUIRE));
    // 5000 - 3648 = 1352 is what the untouched background leaves.
    ASSERT_TRUE(waitFor([&] { return live(1000) == 5000 - 3648; }));
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_CAPTURE_BG));
    // The captured background is the raw frame of 5000, so the difference is 0. Had the already
    // reduced 1352 been captured, 3648 would be left. The flag drops back to 0 once the capture is
    // done.
    ASSERT_TRUE(waitFor([&] { return dlg.m_bCaptureBg == 0 && live(1000) == 0; }));
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_SUBTRACT_BG));
    // The second click switches the subtraction off again, and the raw value returns.
    ASSERT_TRUE(waitFor([&] { return live(1000) == 5000; }));
    exit();
}

TEST_F(CcdDialogTest, BaselineZeroDuringAcquisitionEndsTheRunInDemoMode) {
    CCcdDlg& dlg = open();
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_ACQUIRE));
    ASSERT_TRUE(waitFor([&] { return device_.frameRequests() >= 2; }));
    // The file changes under a running worker, so this passes only if the baseline is read again
    // during acquisition.
    writeParIni("[CCD data]\nBaseline1=0\n");
    ASSERT_TRUE(waitFor([&] { return !dlg.WorkerRunning(); }));
    EXPECT_TRUE(dlg.m_bDemo);
    EXPECT_EQ(boxes_->prompts(), strings{"CCD在该光栅下无法使用.进入Demo模式"});
    // Demo mode outlasts the run: another click must not start the worker.
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_ACQUIRE));
    EXPECT_FALSE(dlg.WorkerRunning());
}

// Everything the user can do while the worker draws: under ThreadSanitizer this
// is where a shared member without its lock shows.
TEST_F(CcdDialogTest, ImportDeleteResizeExportAndSettingsDuringAcquisitionThenExit) {
    ccd::CSpectrumData saved;
    saved.Create(3648, 16, nullptr);
    ASSERT_TRUE(saved.SaveLcd(exeDir_ + "/Data/a.lcd"));
    CCcdDlg& dlg = open();
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_ACQUIRE));
    // Several rounds give the two threads more chances to meet at different points.
    for (int round = 0; round < 3; ++round) {
        // The answer is queued before the click, because the click itself brings up the file
        // dialog that takes it.
        files_->answer(exeDir_ + "/Data/a.lcd");
        mfc::test::click(dlg.GetDlgItem(ccd::IDC_IMPORT));
        // The import has just become the current record, so Delete frees its slot for the next
        // round.
        mfc::test::keyDown(&dlg, mfc::VK_DELETE);
        mfc::test::maximize(&dlg);
        files_->answer(exeDir_ + "/Data/p.bmp");
        mfc::test::click(dlg.GetDlgItem(ccd::IDC_EXPORT_BMP));
        mfc::test::restore(&dlg);
        mfc::test::click(dlg.GetDlgItem(ccd::IDC_PARAM));
        mfc::test::typeText(ccd::g_pParamDlg->GetDlgItem(ccd::IDC_EXPOSURE), "42");
        mfc::test::click(ccd::g_pParamDlg->GetDlgItem(mfc::IDOK));
        mfc::test::keyDown(&dlg, mfc::VK_RIGHT);
        const int before = device_.frameRequests();
        // Two further requests are needed, since one could already have been under way when the
        // count was taken. They show that the worker survived the round.
        ASSERT_TRUE(waitFor([&] { return device_.frameRequests() > before + 1; }));
    }
    // The new exposure has to wait for a gap between frames; a command sent while a frame is being
    // read would be counted here.
    EXPECT_EQ(device_.exposureCommandsDuringFrames(), 0);
    // The bitmap export fills the clipboard as well as the file.
    EXPECT_TRUE(clipboard_->picture.has_value());
    EXPECT_TRUE(std::filesystem::exists(exeDir_ + "/Data/p.bmp"));
    // Exit comes with the worker still running. It has to end before the device is closed, so that
    // FT_Close is the last call.
    exit();
    EXPECT_FALSE(dlg.WorkerRunning());
    EXPECT_EQ(device_.calls().back(), "FT_Close");
}

TEST_F(CcdDialogTest, ImportsFillSlotsOneToSixteenThenReplaceTheLast) {
    ccd::CSpectrumData saved;
    saved.Create(3648, 16, nullptr);
    ASSERT_TRUE(saved.SaveLcd(exeDir_ + "/Data/a.lcd"));
    CCcdDlg& dlg = open();
    // Imports the same file again and returns the slot it went to, which is the current one
    // afterwards.
    auto import = [&] {
        files_->answer(exeDir_ + "/Data/a.lcd");
        mfc::test::click(dlg.GetDlgItem(ccd::IDC_IMPORT));
        return dlg.m_nCurrentSlot;
    };
    // Slot 0 is the live curve, so seventeen imports take slots 1 to 17. The next one finds none
    // free and uses 17 again.
    for (int slot = 1; slot <= 17; ++slot)
        EXPECT_EQ(import(), slot);
    EXPECT_EQ(import(), 17);
    EXPECT_EQ(files_->shown.back().initDir, exeDir_ + "/Data");
    EXPECT_EQ(files_->shown.back().filter, "DATA Files(*.lcd)|*.lcd||");
    // Delete the current record, then pick slot 3 and delete it: the next import
    // takes the first free slot.
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_CURVE_CHECK + 3));
    // The click selects slot 3 and also unticks its curve, which is why the text marks it as
    // hidden.
    EXPECT_EQ(dlg.m_nCurrentSlot, 3);
    EXPECT_EQ(dlg.m_ctlCurves.GetWindowText(), "当前:data3(消隐)");
    mfc::test::keyDown(&dlg, mfc::VK_DELETE);
    EXPECT_EQ(dlg.m_pData[3], nullptr);
    // The check box goes together with the record.
    EXPECT_EQ(dlg.GetDlgItem(ccd::IDC_CURVE_CHECK + 3), nullptr);
    mfc::test::keyDown(&dlg, mfc::VK_DELETE);                  // nothing more to remove
    mfc::test::mouse(&dlg, mfc::WM_LBUTTONDBLCLK, {100, 100}); // re-centre on nothing
    EXPECT_EQ(import(), 3);
    // The live curve cannot be removed.
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_CURVE_CHECK));
    mfc::test::keyDown(&dlg, mfc::VK_DELETE);
    EXPECT_NE(dlg.m_pData[0], nullptr);
}

TEST_F(CcdDialogTest, SaveWritesByTheExtensionAsTyped) {
    CCcdDlg& dlg = open();
    struct Case {
        const char* name;
        const char* starts; // nullptr: no file, the box
    };
    // The ending is compared with its case: .txt is accepted, while .TXT is refused with a box and
    // leaves no file.
    const Case cases[] = {{"s.lcd", "[CCD"},
                          {"s.txt", "Counts = 3648\r\n\r\n"},
                          {"s.xls", "Counts = 3648\r\n\r\n"},
                          {"s.TXT", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_->clear();
        files_->answer(exeDir_ + "/Data/" + c.name);
        mfc::test::click(dlg.GetDlgItem(ccd::IDC_SAVE));
        const std::string path = "Lumivex/Data/" + std::string(c.name);
        if (c.starts) {
            EXPECT_EQ(readFile(path).rfind(c.starts, 0), 0u);
            EXPECT_TRUE(boxes_->shown.empty());
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
            EXPECT_EQ(boxes_->prompts(), strings{"不支持文件类型！"});
        }
    }
    // The table's wavelengths carry the correction whatever ReversedSwitch says:
    // at the centre index the set wavelength.
    EXPECT_NE(readFile("Lumivex/Data/s.txt").find("\r\n500.00\t3648\r\n"), std::string::npos);
    // As in the text table: two decimals of the corrected wavelength (k1 1, k2 0
    // double the distance from the set wavelength).
    EXPECT_NE(readFile("Lumivex/Data/s.txt").find("\r\n712.13\t3648\r\n"), std::string::npos);
    // .xls holds the very same text.
    EXPECT_EQ(readFile("Lumivex/Data/s.xls"), readFile("Lumivex/Data/s.txt"));
}

TEST_F(CcdDialogTest, SettingsDialogPullsValuesIntoRangeAndOkSendsAndKeepsTheExposure) {
    CCcdDlg& dlg = open();
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_PARAM));
    // The address is kept to show that a second click leaves the open settings dialog in place and
    // does not build another.
    ccd::CParamSetDlg* settings = ccd::g_pParamDlg.get();
    ASSERT_NE(settings, nullptr);
    mfc::test::click(dlg.GetDlgItem(ccd::IDC_PARAM)); // one at a time
    EXPECT_EQ(ccd::g_pParamDlg.get(), settings);
    // The allowed range is 1 to 100, and one unit is 0.2 ms, so 42 reads 8.40 ms. The correction
    // shows as soon as the text is typed, before OK.
    const std::tuple<const char*, const char*, const char*> exposures[] = {
        {"0", "1", "(0.20 ms)"}, {"250", "100", "(20.00 ms)"}, {"42", "42", "(8.40 ms)"}};
    for (const auto& [typed, shown, ms] : exposures) {
        mfc::test::typeText(settings->GetDlgItem(ccd::IDC_EXPOSURE), typed);
        EXPECT_EQ(settings->GetDlgItemText(ccd::IDC_EXPOSURE), shown);
        EXPECT_EQ(settings->GetDlgItemText(ccd::IDC_EXPOSURE_MS), ms);
    }
    mfc::test::typeText(settings->GetDlgItem(ccd::IDC_AVERAGE), "20000");
    EXPECT_EQ(settings->GetDlgItemText(ccd::IDC_AVERAGE), "10000");
    EXPECT_EQ(settings->GetDlgItemText(ccd::IDC_AVERAGE_COUNT), "(10000)");
    mfc::test::click(settings->GetDlgItem(mfc::IDOK));
    // The command carries three digits, 042, while the ini file below holds the plain 42.
    EXPECT_EQ(device_.calls().back(), "FT_Write(#CCDInt:042%)");
    EXPECT_EQ(dlg.m_nAverageCount, 10000);
    EXPECT_NE(parIni().find("ExposureTime=42"), std::string::npos);
}

// The main program writes the language into SystemPar.ini; Lumivex's own
// name for it is SystemPar.INI. They are one file.
TEST_F(CcdDialogTest, TheSettingsFileIsOneFileWhateverTheCaseOfItsName) {
    // SetUp has already written the file under the other spelling. Where names differ by case,
    // both would exist and the test would prove nothing.
    std::filesystem::remove(path("Lumivex/SystemPar.INI"));
    writeFile("Lumivex/SystemPar.ini",
              "[Language setting]\r\nLanguage=1\r\n[CCD data]\r\nBaseline1=3000\r\n");
    CCcdDlg& dlg = open();
    EXPECT_EQ(dlg.GetDlgItemText(mfc::IDOK), "Exit");
    exit();
    // The view is kept in the same file, and no second one appears.
    EXPECT_NE(readFile("Lumivex/SystemPar.ini").find("Horizontal scale=0"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(path("Lumivex/SystemPar.INI")));
    std::filesystem::remove(path("Lumivex/SystemPar.ini"));
    // Lumivex's own spelling, when that is the file there, stays the file.
    writeParIni("[Language setting]\nLanguage=1\n");
    // From here the first reference is dangling; the second dialog has its own.
    dlg_.reset();
    CCcdDlg& again = open();
    EXPECT_EQ(again.GetDlgItemText(mfc::IDOK), "Exit");
}

// The window system's own menu cannot carry the about box: the dialog opens
// its system menu itself, from Alt+Space and from its corner button.
TEST_F(CcdDialogTest, TheSystemMenuWithTheAboutBoxOpensFromTheKeyboardAndThePointer) {
    writeParIni("[Language setting]\nLanguage=1\n[CCD data]\nBaseline1=3000\n");
    CCcdDlg& dlg = open();
    // The dashes are separators; the about entry comes after the standard ones.
    const strings menu{"Restore", "Minimize", "Maximize", "-", "Close", "-", "关于 本软件(A)..."};
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "Alt+Space" : "the corner button");
        std::string about;
        // The handler is set before the menu is used, because a modal box keeps control until
        // something ends it.
        mfc::test::onNextModal([&](mfc::CDialog* d) {
            about = d->Template().id == 100 ? "about box" : "another dialog";
            d->EndDialog(mfc::IDOK);
        });
        EXPECT_EQ(mfc::test::systemMenu(&dlg, byKey, "关于 本软件(A)..."), menu);
        // The box may come up only while messages are pumped, so the result is read after this.
        mfc::test::pump();
        EXPECT_EQ(about, "about box");
    }
    // A handler left in place would refer to a string that went out of scope with the loop.
    mfc::test::onNextModal(nullptr);
    // The standard items do what they say.
    mfc::test::systemMenu(&dlg, true, "Maximize");
    // State 2 is the maximized window and 1 the normal one.
    EXPECT_TRUE(mfc::test::pumpUntil([&] { return dlg.m_nWindowState == 2; }));
    mfc::test::systemMenu(&dlg, false, "Restore");
    EXPECT_TRUE(mfc::test::pumpUntil([&] { return dlg.m_nWindowState == 1; }));
}

TEST_F(CcdDialogTest, ACurveCheckBoxShowsItsColourAsABarAtItsLeftEdge) {
    writeParIni("[CCD data]\nBaseline1=3000\n[Curves color table]\nColor0=255\n");
    CCcdDlg& dlg = open();
    mfc::CWnd* box = dlg.GetDlgItem(ccd::IDC_CURVE_CHECK);
    ASSERT_NE(box, nullptr);
    // The rectangle (-4, 4)-(2, 18) of the box: two columns of fourteen rows
    // in sight, in the colour red (COLORREF 255), and nothing of it around.
    int red = 0;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 24; ++y) {
            // The rectangle starts left of the box, so of its six columns only 0 and 1 are
            // visible; rows 4 to 17 make fourteen.
            const bool inBar = x < 2 && y >= 4 && y < 18;
            // The pixel is read with red in the high byte, whereas a COLORREF has it in the low
            // one: 255 there is 0xFF0000 here.
            const bool isRed = mfc::test::shownPixel(box, x, y) == 0xFF0000u;
            EXPECT_EQ(isRed, inBar) << x << "," << y;
            red += isRed;
        }
    EXPECT_EQ(red, 2 * 14);
}

TEST_F(CcdDialogTest, RightClickChoosesAndKeepsACurveColour) {
    writeParIni("[CCD data]\nBaseline1=3000\n[Curves color table]\nColor0=255\n");
    CCcdDlg& dlg = open();
    EXPECT_EQ(dlg.m_clrCurve[0], 255u);
    EXPECT_EQ(dlg.m_pCurveCheck[0]->m_clrMark, 255u);
    // One answer is queued for two right clicks, so the second finds none and counts as a cancel.
    colors_->answers = {0x00FF00};
    mfc::test::mouse(dlg.GetDlgItem(ccd::IDC_CURVE_CHECK), mfc::WM_RBUTTONDOWN, {5, 5});
    EXPECT_EQ(dlg.m_clrCurve[0], 0x00FF00u);
    // The colour is held twice, for the curve and for the bar on its check box, and both must
    // change together.
    EXPECT_EQ(dlg.m_pCurveCheck[0]->m_clrMark, 0x00FF00u);
    // The file stores the colour in decimal: 0x00FF00 is 65280.
    EXPECT_NE(parIni().find("Color0=65280"), std::string::npos);
    EXPECT_EQ(dlg.m_ctlCurves.GetWindowText(), "当前:data0(显示)");
    // Cancel changes no colour.
    mfc::test::mouse(dlg.GetDlgItem(ccd::IDC_CURVE_CHECK), mfc::WM_RBUTTONDOWN, {5, 5});
    EXPECT_EQ(dlg.m_clrCurve[0], 0x00FF00u);
}

} // namespace
} // namespace ccd_test
