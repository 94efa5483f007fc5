// The calibration dialog: its load and closing, the checks before a scan, the
// scan on the simulated instruments, the gross-error rejection of repeated
// readings, the picked peak and the correction it writes.
#include "LostLink.h"
#include "spectrometer/ui/FrmAdjust.h"
#include "spectrometer/ui/FrmWaiting.h"
#include "tests/support/ScanFixture.h"

#include "platform/chart/ChartProbe.h"
#include "platform/runtime/RunAfter.h"
#include "platform/runtime/Vb.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace moravel;
using platform::chart::AxisKind;
using testing_support::FakeLockIn;
using testing_support::ScanTest;
using Lines = std::vector<std::string>;

class FindThickTest : public testing_support::PlatformTest {
protected:
    FrmAdjust dialog;
};

TEST_F(FindThickTest, RejectsTheMostDeviantReadingWhileItFailsTheTest) {
    struct Case {
        const char* table; // the reliability table's [Kvalue] lines
        std::vector<double> readings;
        long last;
        std::vector<double> after;
    } cases[] = {
        // 250 goes (m' 100, s 0.816); then 101 stays (d 1.333 <= 3 x 0.577).
        {"4=3\n5=3\n", {100, 101, 99, 100, 250}, 3, {100, 101, 99, 100, 250}},
        // Without a table every suspect goes until two are left.
        {"", {100, 101, 99, 100, 250}, 1, {100, 100, 99, 101, 250}},
        // The others all equal: the suspect goes whatever K; then all equal.
        {"4=100\n", {5, 5, 5, 7}, 2, {5, 5, 5, 7}},
        // Of equal deviations the first is the suspect: 12 goes, not 8.
        {"", {10, 12, 8, 10}, 1, {10, 10, 8, 12}},
        {"", {3, 4}, 1, {3, 4}},
        {"", {7, 7, 7}, 2, {7, 7, 7}},
        {"", {9}, 0, {9}},
        // A factor is read as its leading number.
        {"5=3 (alpha 0.05)\n4=3\n", {100, 101, 99, 100, 250}, 3, {100, 101, 99, 100, 250}},
    };
    for (const auto& c : cases) {
        writeFile("data/Reliability.ini", std::string("[Kvalue]\n") + c.table);
        auto x = c.readings;
        EXPECT_EQ(dialog.FindThick(x), c.last) << c.table;
        EXPECT_EQ(x, c.after) << c.table;
    }
}

TEST_F(FindThickTest, TheDeliveredTableHasAFactorForEverySetTheDialogOffers) {
    std::filesystem::create_directories(path("data"));
    std::filesystem::copy_file(MORAVEL_SOURCE_DIR "/resources/data/Reliability.ini",
                               path("data/Reliability.ini"));
    for (int n = 3; n <= 40; ++n) {
        const double K =
            platform::Val(ReadIni("Kvalue", std::to_string(n), "data\\Reliability.ini"));
        EXPECT_GT(K, 2) << n;
        EXPECT_LT(K, 16) << n;
    }
}

class CalibrationDialogTest : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        w->IntCurrentGrating = 1;
        w->Label36.setCaption("mV");
    }
    void TearDown() override {
        if (FrmAdjustRef().loaded()) FrmAdjustRef().release();
        ScanTest::TearDown();
    }
    // Through the main window's menu, as the user opens it.
    FrmAdjust& open() {
        w->Show();
        w->MnuFrmadjustShow.click();
        return FrmAdjustRef()();
    }
    // A short scan: one reading a point, no waits.
    FrmAdjust& openQuick(const std::string& start, const std::string& end,
                         const std::string& interval) {
        auto& d = open();
        d.TxtStart.setText(start);
        d.TxtEnd.setText(end);
        d.CboInterval.setText(interval);
        d.CboDelayTime.setText("0");
        d.CboRepeatTimes.setText("1");
        return d;
    }
    std::vector<double> plottedX(FrmAdjust& d) {
        std::vector<double> x;
        const auto& s = d.TChart1.Series(0);
        for (int i = 0; i < s.Count(); ++i)
            x.push_back(s.XValues().Value(i));
        return x;
    }
};

TEST_F(CalibrationDialogTest, LoadsOnTheCurrentGratingAndNamesItInTheConfirmation) {
    w->IntCurrentGrating = 3;
    Module().IntLanguageMode = 1;
    auto& d = open();
    EXPECT_TRUE(Module().BlnAdjustOpen);
    EXPECT_TRUE(d.OptGrating[3].Value());
    EXPECT_FALSE(d.OptGrating[1].Value());
    EXPECT_EQ(d.Label3.Caption(), "mV");
    EXPECT_EQ(d.Caption(), "Grating Calibration");
    EXPECT_EQ(d.CboWaveLenObj.ListCount(), 1);
    EXPECT_EQ(d.CboWaveLenObj.Text(), "");
    EXPECT_EQ(d.TChart1.Axis(AxisKind::Bottom).Minimum(), -10);
    EXPECT_EQ(d.TChart1.Axis(AxisKind::Left).Maximum(), 100);

    // Another option scans another grating, but the calibration names the
    // grating of the load; No sends nothing and still copies the target.
    d.OptGrating[1].setValue(true);
    d.CboWaveLenObj.setText("0");
    d.TxtWaveLenCurr.setText("0.12");
    boxes_->answers.push_back(platform::vbNo);
    d.CmdAdjust_Click();
    EXPECT_EQ(boxes_->prompts(),
              Lines{"Are you sure to calibrate the zero-order position of NO.3 grating?"});
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(d.TxtWaveLenCurr.Text(), "0");
    EXPECT_TRUE(d.CmdAdjust.Enabled());

    // The main window's language command re-translates the open dialog.
    w->MnuChinese_Click();
    EXPECT_EQ(d.Caption(), "波长校正");
    EXPECT_EQ(d.OptGrating[2].Caption(), " 二 号 光 栅");
}

TEST_F(CalibrationDialogTest, TheDialogIsWhatItsTableDeclares) {
    auto& d = open();
    EXPECT_EQ(platform::forms::tableMismatches(d, FrmAdjust::table()), Lines{});
    EXPECT_EQ(d.TxtStart.Text(), "-10");
    EXPECT_EQ(d.CboInterval.Text(), "10");
    EXPECT_EQ(d.CboSpeed.Text(), "255");
    EXPECT_EQ(d.CboSpeed.ListCount(), 26);
}

TEST_F(CalibrationDialogTest, ClosingIsRefusedWhileTheLinkIsBusyButNotForTheOwner) {
    auto& d = open();
    w->BlnBusy = true;
    int esc = 27;
    d.Form_KeyUp(esc, 0);
    EXPECT_TRUE(FrmAdjustRef().loaded());
    EXPECT_EQ(boxes_->prompts(), Lines{"请先停止扫描！"});
    EXPECT_EQ(*boxes_->shown[0].title, "提示：");
    d.onCloseRequest();
    EXPECT_TRUE(FrmAdjustRef().loaded());
    // The main window closing takes the dialog with it.
    FrmAdjustRef().unload(platform::forms::vbFormOwner);
    EXPECT_FALSE(FrmAdjustRef().loaded());
    EXPECT_FALSE(Module().BlnAdjustOpen);

    w->BlnBusy = false;
    auto& again = open();
    esc = 27;
    again.Form_KeyUp(esc, 0);
    EXPECT_FALSE(FrmAdjustRef().loaded());
}

TEST_F(CalibrationDialogTest, RefusedStartsSendNothing) {
    Module().IntLanguageMode = 1;
    struct Case {
        const char* what;
        std::function<void(FrmAdjust&)> arrange;
        const char* prompt;
    } cases[] = {
        {"demo", [](FrmAdjust&) { Module().BlnSpecConnected = false; },
         "Please connect to the monochromator or spectrometer before scanning."},
        {"unit", [](FrmAdjust&) { Module().BlnDAConnected = false; },
         "Please connect to the data acquisition device before scanning."},
        {"dual", [this](FrmAdjust&) { Module().IntCollecterSet = 1, dual->connected = false; },
         "Arvenil is not connecting properly and cannot be scanned!"},
        {"7225", [this](FrmAdjust&) { Module().IntCollecterSet = 4, tessaro->connected = false; },
         "Tessaro is not connecting properly and cannot be scanned!"},
        {"start = end", [](FrmAdjust& d) { d.TxtEnd.setText("-10"); },
         "The initial wavelength can't be equal or greater than the terminal wavelength."},
        {"interval = span", [](FrmAdjust& d) { d.CboInterval.setText("20"); },
         "The scan interval entered is incorrect."},
        {"interval 0", [](FrmAdjust& d) { d.CboInterval.setText("0"); },
         "The scan interval entered is incorrect."},
        {"not a number", [](FrmAdjust& d) { d.TxtEnd.setText("10x"); },
         "Please enter a numerical value."},
        {"a measurement count that is no number",
         [](FrmAdjust& d) { d.CboRepeatTimes.setText("abc"); }, "Please enter a numerical value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Module().BlnSpecConnected = true;
        Module().BlnDAConnected = true;
        Module().IntCollecterSet = 0;
        dual->connected = tessaro->connected = true;
        auto& d = openQuick("-10", "10", "10");
        c.arrange(d);
        boxes_->clear();
        mono->clearTrace();
        d.CmdStartScan_Click();
        EXPECT_EQ(boxes_->prompts(), Lines{c.prompt});
        EXPECT_TRUE(lines().empty());
        EXPECT_EQ(d.TChart1.Series(0).Count(), 0);
    }
    // The count's refusal speaks the user's language.
    Module().IntLanguageMode = 0;
    {
        auto& d = openQuick("-10", "10", "10");
        d.CboRepeatTimes.setText("abc");
        boxes_->clear();
        mono->clearTrace();
        d.CmdStartScan_Click();
        EXPECT_EQ(boxes_->prompts(), Lines{"请确认输入的是数值！"});
        EXPECT_TRUE(lines().empty());
        // Only grating 1 reads a point more than once: the others scan.
        d.OptGrating[2].setValue(true);
        boxes_->clear();
        d.CmdStartScan_Click();
        EXPECT_EQ(boxes_->prompts(), Lines{"扫描采样结束!!!"});
    }
    Module().IntLanguageMode = 1;
    // Kinds without a connected test start as they are.
    Module().IntCollecterSet = 3;
    pellamy->connected = false;
    auto& d = openQuick("-10", "10", "10");
    boxes_->clear();
    d.CmdStartScan_Click();
    EXPECT_EQ(boxes_->prompts(), Lines{"Sampling scan completed."});
}

// While its scan runs the dialog neither closes, nor starts a second scan, nor
// calibrates: not in the settle wait of a point and not in its pause, when the
// link is idle. The scan draws one curve and ends with one box.
TEST_F(CalibrationDialogTest, WhileItsScanRunsTheDialogRefusesCloseStartAndCalibrate) {
    Module().IntLanguageMode = 1;
    auto& d = openQuick("-10", "10", "10");
    d.OptGrating[2].setValue(true);
    d.CboDelayTime.setText("2");
    w->TxtDelay.setText("1000");
    d.CboWaveLenObj.setText("0");
    d.TxtWaveLenCurr.setText("0.1");
    auto moves = [&] {
        int n = 0;
        for (const auto& l : lines())
            n += l.rfind("B", 0) == 0;
        return n;
    };
    std::vector<std::string> triedIn;
    auto tryEverything = [&](const char* when) {
        triedIn.push_back(when);
        int esc = 27;
        d.Form_KeyUp(esc, 0);
        d.onCloseRequest();
        d.CmdStartScan.click();
        d.CmdAdjust.click();
        // Nor do the main window's scan and stability run start inside it.
        w->CmdSamplingStart.setValue(true);
        w->CmdStability.setValue(true);
    };
    // In the pause after the first point, then in the settle wait of the
    // second (moved to and read back, not yet measured).
    std::function<void()> watch = [&] {
        if (triedIn.empty() && d.TChart1.Series(0).Count() == 1 && !w->BlnBusy)
            tryEverything("pause");
        else if (triedIn.size() == 1 && moves() == 3 && countSent("I") == 1 && !w->BlnBusy)
            tryEverything("settle");
        if (triedIn.size() < 2) platform::RunAfter(0.05, watch);
    };
    platform::RunAfter(0.05, watch);

    d.CmdStartScan.click();

    EXPECT_EQ(triedIn, (Lines{"pause", "settle"}));
    EXPECT_EQ(boxes_->prompts(),
              (Lines{"Please stop scanning first.", "Please stop scanning first.",
                     "another sampling is running!", "Please stop scanning first.",
                     "Please stop scanning first.", "another sampling is running!",
                     "Sampling scan completed."}));
    EXPECT_FALSE(w->BlnSampling);
    EXPECT_FALSE(w->Timer2.Enabled());
    EXPECT_TRUE(FrmAdjustRef().loaded());
    EXPECT_TRUE(Module().BlnAdjustOpen);
    EXPECT_EQ(plottedX(d), (std::vector<double>{-10, 0, 10}));
    EXPECT_EQ(countSent("I"), 3);
    EXPECT_EQ(moves(), 4); // the approach and the three points, once
    EXPECT_FALSE(sent("S"));
    EXPECT_FALSE(sent("Z"));
    EXPECT_EQ(d.TxtWaveLenCurr.Text(), "0.1");

    // Once the scan has ended the dialog closes, and calibrates, again.
    boxes_->clear();
    boxes_->answers.push_back(platform::vbNo);
    d.CmdAdjust.click();
    EXPECT_EQ(boxes_->prompts(),
              Lines{"Are you sure to calibrate the zero-order position of NO.1 grating?"});
    int esc = 27;
    d.Form_KeyUp(esc, 0);
    EXPECT_FALSE(FrmAdjustRef().loaded());
}

// While a stability run of the main window reads the collector, the dialog
// starts no scan and writes no calibration.
TEST_F(CalibrationDialogTest, DuringAStabilityRunTheDialogStartsAndCalibratesNothing) {
    Module().IntLanguageMode = 1;
    auto& d = openQuick("-10", "10", "10");
    d.CboWaveLenObj.setText("0");
    d.TxtWaveLenCurr.setText("0.1");
    w->CmdStability.setValue(true);
    ASSERT_TRUE(w->Timer2.Enabled());
    pump(1);
    boxes_->clear();
    mono->clearTrace();

    d.CmdStartScan.click();
    d.CmdAdjust.click();

    EXPECT_EQ(boxes_->prompts(), Lines{"another sampling is running!"});
    EXPECT_FALSE(sent("V"));
    EXPECT_FALSE(sent("S"));
    EXPECT_EQ(d.TChart1.Series(0).Count(), 0);
    EXPECT_TRUE(w->MSComm1.PortOpen());
    w->CmdStability.setValue(true);
    EXPECT_FALSE(w->Timer2.Enabled());
}

// The link goes away under the calibration scan: one box, and the dialog is
// left usable.
TEST_F(CalibrationDialogTest, ALinkLostUnderTheScanEndsItWithOneBox) {
    Module().IntLanguageMode = 1;
    auto link = testing_support::loseLinkAtReading(w->MSComm1, 1, mono, 2);
    auto& d = openQuick("-10", "10", "10");
    d.OptGrating[2].setValue(true);

    d.CmdStartScan.click();

    EXPECT_TRUE(link->lost);
    EXPECT_EQ(boxes_->prompts(), Lines{"Abnormal exit."});
    EXPECT_EQ(plottedX(d), (std::vector<double>{-10}));
    EXPECT_FALSE(w->BlnBusy);
    EXPECT_TRUE(d.CmdStartScan.Enabled());
    EXPECT_FALSE(FrmWaitingRef().loaded());
    int esc = 27;
    d.Form_KeyUp(esc, 0);
    EXPECT_FALSE(FrmAdjustRef().loaded());
}

TEST_F(CalibrationDialogTest, ScanApproachesFromBelowAndMeasuresEveryPoint) {
    auto& d = openQuick("-10", "10", "10");
    d.CboSpeed.setText("120");
    d.OptGrating[2].setValue(true);
    d.CmdStartScan_Click();
    EXPECT_EQ(plottedX(d), (std::vector<double>{-10, 0, 10}));
    Lines shape;
    for (const auto& l : lines())
        if (l.rfind("V", 0) == 0 || l == "I" || l.rfind("B", 0) == 0)
            shape.push_back(l[0] == 'B' ? "B" : l);
    EXPECT_EQ(shape, (Lines{"V255", "B", "B", "I", "V120", "B", "I", "V120", "B", "I"}));
    double below = -110;
    EXPECT_EQ(lines()[1], "B" + std::to_string(w->WaveLenghToPos(2, below)));
    EXPECT_EQ(boxes_->prompts(), Lines{"扫描采样结束!!!"});
    EXPECT_FALSE(w->BlnBusy);
    EXPECT_TRUE(d.CmdStartScan.Enabled());
    EXPECT_FALSE(FrmWaitingRef().loaded());
}

TEST_F(CalibrationDialogTest, GratingOneEndsBeforePassingTheEndOthersMeasureTheLastPoint) {
    for (int g : {1, 2}) {
        auto& d = openQuick("0", "25", "10");
        d.OptGrating[g].setValue(true);
        d.TChart1.Series(0).Clear();
        d.CmdStartScan_Click();
        const std::vector<double> expected =
            g == 1 ? std::vector<double>{0, 10, 20} : std::vector<double>{0, 10, 20, 25};
        EXPECT_EQ(plottedX(d), expected) << g;
    }
}

TEST_F(CalibrationDialogTest, TheDialogsOwnDefaultsScanGratingOneOverTheWholeRange) {
    writeFile("data/Reliability.ini", "[Kvalue]\n10=2.43\n9=2.51\n8=2.62\n");
    auto& d = open();
    d.CmdStartScan_Click();
    EXPECT_EQ(plottedX(d), (std::vector<double>{-10, 0, 10}));
    EXPECT_GE(d.TChart1.Axis(AxisKind::Bottom).Maximum(), 10);
    EXPECT_LE(d.TChart1.Axis(AxisKind::Bottom).Minimum(), -10);
}

TEST_F(CalibrationDialogTest, RepeatedReadingsOfGratingOneAreCleanedBeforeTheMean) {
    writeFile("data/Reliability.ini", "[Kvalue]\n4=3\n5=3\n");
    Module().IntCollecterSet = 1;
    dual->inputType = 0; // voltage: volts x 1000
    dual->values = {0.100, 0.101, 0.099, 0.100, 0.250, 0.2, 0.2, 0.2, 0.2, 0.2};
    auto& d = openQuick("-10", "10", "10");
    d.CboRepeatTimes.setText("5");
    d.CmdStartScan_Click();
    const auto& s = d.TChart1.Series(0);
    ASSERT_GE(s.Count(), 2);
    EXPECT_NEAR(s.YValues().Value(0), 100, 1e-9);
    EXPECT_NEAR(s.YValues().Value(1), 200, 1e-9);
}

// A reading the lock-in control refused (its failure value) is no point of
// the curve, whichever control and grating.
TEST_F(CalibrationDialogTest, AReadingTheControlRefusedIsNoPoint) {
    struct Case {
        const char* what;
        int kind;
        std::function<void()> refuse;
    } cases[] = {
        {"dual-channel busy", 1, [&] { dual->inputType = 8888; }},
        {"single-channel silent", 2, [&] { single->value = 8888; }},
        {"Pellamy", 3, [&] { pellamy->result = 8888; }},
        {"Tessaro", 4, [&] { tessaro->result = 8888; }},
    };
    for (const auto& c : cases)
        for (int g : {1, 2}) {
            SCOPED_TRACE(std::string(c.what) + " on grating " + std::to_string(g));
            Module().IntCollecterSet = c.kind;
            c.refuse();
            auto& d = openQuick("-10", "10", "10");
            d.OptGrating[g].setValue(true);
            boxes_->clear();
            d.CmdStartScan_Click();
            EXPECT_EQ(d.TChart1.Series(0).Count(), 0);
            EXPECT_EQ(boxes_->prompts(), Lines{"扫描采样结束!!!"});
        }
}

TEST_F(CalibrationDialogTest, AReadingAboveTheUnitsLimitAbortsWithoutAPoint) {
    unit->setSample(0x7F + 128 * 0x7F + 16384 * 0x07); // 131071
    auto& d = openQuick("-10", "10", "10");
    d.OptGrating[2].setValue(true);
    d.CmdStartScan_Click();
    EXPECT_EQ(d.TChart1.Series(0).Count(), 0);
    EXPECT_EQ(boxes_->prompts(), (Lines{"采样大于100000,退出采样!", "扫描采样结束!!!"}));
}

TEST_F(CalibrationDialogTest, AStopDuringThePauseEndsAtTheNextPointWithoutReadingIt) {
    auto& d = openQuick("-10", "10", "10");
    d.CboDelayTime.setText("5");
    d.OptGrating[2].setValue(true);
    // The stop comes once the first point is in, during its pause.
    std::function<void()> watch = [&] {
        if (d.TChart1.Series(0).Count() == 1)
            d.CmdStopScan_Click();
        else
            platform::RunAfter(0.1, watch);
    };
    platform::RunAfter(0.1, watch);
    d.CmdStartScan_Click();
    EXPECT_EQ(plottedX(d), (std::vector<double>{-10}));
    EXPECT_EQ(countSent("I"), 1);
    EXPECT_FALSE(Module().BlnStopScan);
    EXPECT_TRUE(d.CmdStartScan.Enabled());

    // In demo mode the stop only says so; while the turret re-anchors it
    // does nothing at all.
    boxes_->clear();
    Module().BlnSpecConnected = false;
    d.CmdStopScan_Click();
    EXPECT_EQ(boxes_->prompts(), Lines{"Demo模式下没有此功能！"});
    EXPECT_EQ(boxes_->shown[0].icon(), 0);
    Module().BlnSpecConnected = true;
    w->BlnCanntStopRun = true;
    d.CmdStopScan_Click();
    EXPECT_FALSE(Module().BlnStopScan);
}

TEST_F(CalibrationDialogTest, ThePickedPeakCalibratesTheGratingAndTheLinkReconnects) {
    Module().IntLanguageMode = 1;
    Module().LngWorkPort = 1;
    auto& d = open();
    d.TChart1_OnCursorToolChange(-0.35, 12.5);
    EXPECT_EQ(d.lblXValues.Caption(), "-00000.35");
    EXPECT_EQ(d.lblYValues.Caption(), "00012.50");
    d.TChart1_OnClick();
    EXPECT_EQ(d.TxtWaveLenCurr.Text(), "-00000.35");

    // A target that is not a number is refused before the button goes grey.
    d.CboWaveLenObj.setText("abc");
    d.CmdAdjust_Click();
    EXPECT_EQ(boxes_->prompts(), Lines{"Please enter a numerical value."});
    EXPECT_TRUE(d.CmdAdjust.Enabled());

    boxes_->clear();
    d.CboWaveLenObj.setText("0");
    // The step at which the zero order was found, on the present calibration.
    double zero = -0.35;
    const long zeroStep = w->WaveLenghToPos(1, zero);
    boxes_->answers.push_back(platform::vbYes);
    d.CmdAdjust_Click();
    ASSERT_GE(boxes_->prompts().size(), 2u);
    EXPECT_EQ(boxes_->prompts().front(),
              "Are you sure to calibrate the zero-order position of NO.1 grating?");
    EXPECT_EQ(boxes_->prompts().back(), "Calibration completed.");
    const auto sentLines = lines();
    const auto z = std::find(sentLines.begin(), sentLines.end(), "Z01");
    ASSERT_NE(z, sentLines.end());
    EXPECT_EQ(*(z + 1), std::to_string(zeroStep));
    // Read back from the instrument by the new connect.
    EXPECT_EQ(w->LngZeroPos[1], zeroStep);
    // The instrument is identified again after the write.
    EXPECT_NE(std::find(z, sentLines.end(), "Q"), sentLines.end());
    EXPECT_EQ(d.TxtWaveLenCurr.Text(), "0");
    EXPECT_TRUE(d.CmdAdjust.Enabled());

    // A wavelength target asks for the wavelength correction.
    boxes_->clear();
    d.CboWaveLenObj.setText("546.07");
    d.TxtWaveLenCurr.setText("546.5");
    boxes_->answers.push_back(platform::vbNo);
    d.CmdAdjust_Click();
    EXPECT_EQ(boxes_->prompts(),
              Lines{"Are you sure to calibrate the wavelength at 546.07nm of No.1 grating?"});
}

// A correction that its own write refuses (with its own box) writes nothing:
// no reconnect follows, no completion is claimed, and the measured wavelength
// stays in its box for another try.
TEST_F(CalibrationDialogTest, ACorrectionRefusedByItsWriteClaimsNoCompletion) {
    Module().IntLanguageMode = 1;
    struct Case {
        const char* what;
        const char* target;
        const char* current;
        std::string box;
    } cases[] = {
        {"zero order beyond its limit", "0", "60",
         "The zero-order wavelength deviation of correction should not be greater than "
         "46.29nm, please readjust the spectrometer."},
        {"a wavelength measured at 0", "546.07", "0", "SetRealyEmendation error!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& d = open();
        d.CboWaveLenObj.setText(c.target);
        d.TxtWaveLenCurr.setText(c.current);
        boxes_->clear();
        boxes_->answers.push_back(platform::vbYes);
        mono->clearTrace();

        d.CmdAdjust.click();

        ASSERT_EQ(boxes_->prompts().size(), 2u);
        EXPECT_EQ(boxes_->prompts().back(), c.box);
        EXPECT_FALSE(sent("?"));
        EXPECT_FALSE(sent("S"));
        EXPECT_TRUE(w->MSComm1.PortOpen());
        EXPECT_EQ(d.TxtWaveLenCurr.Text(), c.current);
        EXPECT_TRUE(d.CmdAdjust.Enabled());
        EXPECT_FALSE(w->BlnBusy);
    }
}

// On an instrument of grating group 1 the correction goes to that group's
// grating and is read back by the reconnect.
TEST_F(CalibrationDialogTest, TheCorrectionGoesToTheInstrumentsGratingGroup) {
    Module().IntLanguageMode = 1;
    Module().LngWorkPort = 1;
    mono->state().gratingGroup = 1;
    w->LngGratingDesk = 1;
    auto& d = open();
    d.CboWaveLenObj.setText("0");
    d.TxtWaveLenCurr.setText("-0.35");
    double zero = -0.35;
    const long zeroStep = w->WaveLenghToPos(1, zero);
    boxes_->answers.push_back(platform::vbYes);

    d.CmdAdjust.click();

    EXPECT_EQ(boxes_->prompts().back(), "Calibration completed.");
    const auto sentLines = lines();
    const auto z = std::find(sentLines.begin(), sentLines.end(), "Z11");
    ASSERT_NE(z, sentLines.end());
    EXPECT_EQ(*(z + 1), std::to_string(zeroStep));
    EXPECT_EQ(*(z + 2), "E11");
    EXPECT_EQ(mono->state().gratings[0].zeroStep, zeroStep);
    EXPECT_EQ(w->LngGratingDesk, 1);
    EXPECT_EQ(w->LngZeroPos[1], zeroStep);
}

TEST_F(CalibrationDialogTest, TheAxesFitTheCurveWithATenthToSpare) {
    auto& d = openQuick("0", "25", "10");
    d.OptGrating[2].setValue(true);
    unit->setSampleSource([](int n) {
        const long counts[] = {16, 48, 32, 32};
        return std::pair<long, long>{counts[n % 4], 0};
    });
    d.CmdStartScan_Click();
    const auto& b = d.TChart1.Axis(AxisKind::Bottom);
    const auto& l = d.TChart1.Axis(AxisKind::Left);
    EXPECT_NEAR(b.Minimum(), -2.5, 1e-9);
    EXPECT_NEAR(b.Maximum(), 27.5, 1e-9);
    EXPECT_NEAR(l.Minimum(), 16 - 3.2, 1e-9);
    EXPECT_NEAR(l.Maximum(), 48 + 3.2, 1e-9);
}

TEST_F(CalibrationDialogTest, ASteadySignalIsDrawnInsideTheLeftAxis) {
    for (long level : {30000L, 0L}) {
        auto& d = openQuick("0", "25", "10");
        d.OptGrating[2].setValue(true);
        unit->setSampleSource([level](int) { return std::pair<long, long>{level, 0}; });
        d.CmdStartScan_Click();
        const auto& l = d.TChart1.Axis(AxisKind::Left);
        const double y = d.TChart1.Series(0).YValues().Maximum();
        ASSERT_GT(d.TChart1.Series(0).YValues().Count(), 0) << level;
        EXPECT_LT(l.Minimum(), y) << level;
        EXPECT_GT(l.Maximum(), y) << level;
        FrmAdjustRef().release();
    }
}
