// The filter wheel: its on/off switch, the programming of the filter tables and
// of the wheel's geometry, and the read-back into the page.
#include "tests/support/MainWindowFixture.h"

#include "sim/Monochromator.h"

#include "platform/comm/Simulator.h"
#include "platform/runtime/Vb.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>

using namespace moravel;
using testing_support::MainWindowTest;
using Lines = std::vector<std::string>;

namespace {
Lines concat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}
} // namespace

class FilterWheel : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        describeInstrument(36000, 2);
        Module().BlnSpecConnected = true;
        Module().IntLanguageMode = 1;
        Module().IntCollecterSet = -1;
        w->BlnIgnoreClick = false;
        w->wireFilterWheel();
        for (int i = 1; i <= 5; ++i)
            w->CboUseFilterNumber[0].AddItem(std::to_string(i));
        w->SSTab2.setTab(1);
        // Every line is answered "OK" unless the test scripts another reply
        // ("" gives none).
        peer->onCommand = [this](auto&, const std::string& cmd) {
            const auto it = replies.find(cmd);
            const std::string r = it != replies.end() ? it->second : "OK\r";
            if (!r.empty()) peer->send(r, 0.01);
        };
    }
    // The step the window's conversion gives for the wavelength as given.
    long stepOf(int g, double wl) {
        double copy = wl;
        return w->WaveLenghToPos(g, copy);
    }
    std::string str(long v) { return std::to_string(v); }
    // A filter table reply for grating g: M, then the pairs.
    std::string tableReply(int g, const std::vector<double>& starts) {
        std::string r = std::to_string(starts.size() + 1) + "\r";
        int k = 1;
        for (double s : starts)
            r += str(stepOf(g, s)) + "\r" + std::to_string(k++) + "\r";
        return r + str(w->LngSpecTotalSteps + 10) + "\r" + std::to_string(k) + "\rOK\r";
    }
    void typeStarts(const std::string& count, const Lines& rows) {
        w->CboUseFilterNumber[0].setText(count);
        for (std::size_t i = 0; i < rows.size(); ++i)
            w->TxtP1[static_cast<int>(i) + 1].setText(rows[i]);
    }
    std::map<std::string, std::string> replies;
};

// ---- Programming the filter tables from the page ----

TEST_F(FilterWheel, ProgrammingWritesEveryGratingsTableThenReadsBack) {
    struct Case {
        const char* name;
        long group;
        const char* wheelReply;
        Lines readBack;
    };
    const Case cases[] = {
        {"group 0, wheel on", 0, "1\r5\r0\r3200\rOK\r", {"Q", "F", "p18", "E"}},
        // Group 1 closes with E11; a wheel that reads state 2 has no table read.
        {"group 1, no wheel", 1, "2\r0\r0\r0\rOK\r", {"Q", "F", "E"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer->commands.clear();
        w->LngGratingDesk = c.group;
        replies["F"] = c.wheelReply;
        replies["p18"] = tableReply(1, {320, 535});
        typeStarts("2", {"320", "535"});

        w->CmdFilterSet.click();

        const std::string end = str(36010);
        const Lines table1 = {"p13", str(stepOf(1, 320)), "1", str(stepOf(1, 535)), "2", end, "3"};
        const Lines table2 = {"p23", str(stepOf(2, 320)), "1", str(stepOf(2, 535)), "2", end, "3"};
        EXPECT_EQ(peer->commands,
                  concat({{"S"}, table1, table2, {"E" + str(c.group) + "1"}, c.readBack}));
        EXPECT_FALSE(w->BlnBusy);
        EXPECT_TRUE(w->CmdFilterSet.Enabled());
        EXPECT_EQ(boxes_->shown.size(), 1u); // the confirmation only
        boxes_->clear();
    }
}

// The conversion limits a wavelength to each grating's range; grating 2 must
// get the wavelength as typed, not grating 1's limit.
TEST_F(FilterWheel, ProgrammingConvertsTheTypedWavelengthForEveryGrating) {
    w->SngEmendation[1] = 1000.0f;   // up to about 848 nm
    w->SngEmendation[2] = 3333.333f; // up to about 2827 nm
    replies["F"] = "2\rOK\r";
    typeStarts("1", {"1000"});
    w->CmdFilterSet.click();

    ASSERT_GE(peer->commands.size(), 10u);
    EXPECT_EQ(peer->commands[2], str(stepOf(1, 1000)));
    EXPECT_EQ(peer->commands[7], str(stepOf(2, 1000)));
    EXPECT_NE(stepOf(2, 1000), stepOf(2, 1000 * 0.848048096156426));
}

TEST_F(FilterWheel, TypedValuesThatFailTheChecksSendNothing) {
    const std::string check = "The data is not correct. Please confirm.";
    const std::string confirm = "Please don't change this parameter. Are you sure to change the "
                                "initial wavelength of filter wheel?";
    const std::string countBox = "Please choose the number of filter wheel from 0 to 5.";
    const std::string numeric = "Please enter a numerical value.";
    const std::string order = "The initial wavelength of filter wheel must be arranged from the "
                              "smallest to the largest.";
    struct Case {
        const char* count;
        Lines rows;
        int answer;
        Lines prompts;
    };
    const Case cases[] = {
        {"0", {}, platform::vbOK, {confirm, check, countBox}},
        {"6", {}, platform::vbOK, {confirm, check, countBox}},
        {"abc", {}, platform::vbOK, {confirm, check, countBox}},
        {"2", {"320", "x"}, platform::vbOK, {confirm, numeric}},
        {"2", {"320", "300"}, platform::vbOK, {confirm, order}},
        {"1", {"-5"}, platform::vbOK, {confirm, order}},
        {"3", {"320", "535", "850"}, platform::vbCancel, {confirm}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count) + (c.rows.empty() ? "" : " " + c.rows.back()));
        boxes_->clear();
        w->SetValueInCode(w->ChkUseFilter, 0);
        typeStarts(c.count, c.rows);
        boxes_->answers.push_back(c.answer);

        w->CmdFilterSet.click();

        EXPECT_EQ(boxes_->prompts(), c.prompts);
        EXPECT_TRUE(peer->commands.empty());
        EXPECT_EQ(w->ChkUseFilter.Value(), 1); // ticked first, whatever follows
        EXPECT_TRUE(w->CmdFilterSet.Enabled());
        EXPECT_FALSE(w->BlnBusy);
    }
    // The order box is a critical one titled Prompt; the count box is titled Error.
    boxes_->clear();
    typeStarts("2", {"320", "300"});
    w->CmdFilterSet.click();
    ASSERT_EQ(boxes_->shown.size(), 2u);
    EXPECT_EQ(boxes_->shown[1].icon(), platform::vbCritical);
    EXPECT_EQ(boxes_->shown[1].title, std::string("Prompt"));
}

TEST_F(FilterWheel, EqualNeighboursPassTheOrderCheck) {
    replies["F"] = "2\rOK\r";
    typeStarts("3", {"320", "320", "535"});
    w->CmdFilterSet.click();
    ASSERT_FALSE(peer->commands.empty());
    EXPECT_EQ(peer->commands[0], "S");
    EXPECT_EQ(peer->commands[1], "p14");
}

TEST_F(FilterWheel, WhileBusyTheButtonOnlyTicksTheWheel) {
    w->BlnBusy = true;
    w->CmdFilterSet.click();
    EXPECT_EQ(w->ChkUseFilter.Value(), 1);
    EXPECT_TRUE(boxes_->shown.empty());
    EXPECT_TRUE(peer->commands.empty());
}

// ---- The wheel on or off, and the shared click flag ----

TEST_F(FilterWheel, SwitchingTheWheelWritesAndReadsBack) {
    struct Case {
        long group;
        int before;
        const char* onOff;
        const char* close;
    };
    for (const Case c : {Case{0, 0, "f1", "E01"}, Case{1, 1, "f0", "E11"}}) {
        SCOPED_TRACE(c.onOff);
        peer->commands.clear();
        w->LngGratingDesk = c.group;
        w->SetValueInCode(w->ChkUseFilter, c.before);
        replies["F"] = std::string(c.before == 0 ? "1" : "0") + "\r5\r0\r3200\rOK\r";
        replies["p18"] = tableReply(1, {320, 535, 850, 1000, 1100});

        w->ChkUseFilter.click();

        EXPECT_EQ(peer->commands, (Lines{"S", c.onOff, c.close, "Q", "F", "p18", "E"}));
        EXPECT_FALSE(w->BlnBusy);
        EXPECT_FALSE(w->BlnIgnoreClick);
    }
    // The space bar toggles the box, and the wheel is left alone.
    peer->commands.clear();
    const int before = w->ChkUseFilter.Value();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(w->ChkUseFilter.widget(), &key);
    }
    EXPECT_NE(w->ChkUseFilter.Value(), before);
    EXPECT_TRUE(peer->commands.empty());
}

TEST_F(FilterWheel, TheClickFlagAndDemoMode) {
    // Set (as start-up leaves it): the user's click only clears it.
    w->BlnIgnoreClick = true;
    w->ChkUseFilter.click();
    EXPECT_FALSE(w->BlnIgnoreClick);
    EXPECT_TRUE(peer->commands.empty());

    // Busy: nothing.
    w->BlnBusy = true;
    w->ChkUseFilter.click();
    EXPECT_TRUE(peer->commands.empty());
    w->BlnBusy = false;

    // Demo mode: the box in the current language, and the flag set again.
    Module().BlnSpecConnected = false;
    for (int lang : {0, 1}) {
        boxes_->clear();
        Module().IntLanguageMode = lang;
        w->BlnIgnoreClick = false;
        w->ChkUseFilter.click();
        ASSERT_EQ(boxes_->shown.size(), 1u);
        EXPECT_EQ(boxes_->shown[0].prompt,
                  lang == 0 ? "Demo模式下没有此功能！" : "Can't use this function in demo mode.");
        EXPECT_EQ(boxes_->shown[0].title, std::string());
        EXPECT_TRUE(w->BlnIgnoreClick);
    }
    // The button in demo mode ticks the wheel in code, which shows no second
    // box: exactly the one demo box.
    boxes_->clear();
    w->SetValueInCode(w->ChkUseFilter, 0);
    w->CmdFilterSet.click();
    EXPECT_EQ(boxes_->prompts(), Lines{"Can't use this function in demo mode."});
    EXPECT_EQ(w->ChkUseFilter.Value(), 1);
    EXPECT_FALSE(w->BlnIgnoreClick);
    EXPECT_TRUE(peer->commands.empty());
}

// ---- Read-back into the page ----

TEST_F(FilterWheel, ReadBackFillsTheFieldsAndTheReferenceGratingsRows) {
    // The grating with the fewest lines per mm is the reference.
    w->LngReticleCounts[1] = 1200;
    w->LngReticleCounts[2] = 300;
    replies["F"] = "1\r5\r -20 \r3200\rOK\r";
    replies["p28"] = tableReply(2, {320, 535, 850});

    w->GetFilterWheelSet();

    EXPECT_EQ(peer->commands, (Lines{"Q", "F", "p28", "E"}));
    EXPECT_EQ(w->IntFilterWheelState, 1);
    EXPECT_EQ(w->LngFilterCount, 5);
    EXPECT_EQ(w->LngFirstFilterPos, -20);
    EXPECT_EQ(w->LngFilterTotalSteps, 3200);
    EXPECT_EQ(w->ChkUseFilter.Value(), 1);
    EXPECT_FALSE(w->BlnIgnoreClick); // the change's own Click only cleared it
    EXPECT_EQ(w->CboUseFilterNumber[0].Text(), "3");
    const double starts[] = {320, 535, 850};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(w->TxtP1[i].Text(),
                  platform::Format(w->StepToWavelengh(2, stepOf(2, starts[i - 1])), "0.0"));
        EXPECT_TRUE(w->TxtP1[i].Visible());
        EXPECT_TRUE(w->Label21[i].Visible());
    }
    for (int i = 4; i <= 5; ++i) {
        EXPECT_FALSE(w->TxtP1[i].Visible());
        EXPECT_FALSE(w->Label21[i].Visible());
    }
    EXPECT_FALSE(w->BlnBusy);
}

TEST_F(FilterWheel, AWheelReportedAbsentDisablesItsSwitch) {
    replies["F"] = "2\r9\r9\r9\rOK\r";
    w->GetFilterWheelSet();
    EXPECT_EQ(peer->commands, (Lines{"Q", "F", "E"}));
    EXPECT_EQ(w->IntFilterWheelState, 2);
    EXPECT_FALSE(w->ChkUseFilter.Enabled());
    EXPECT_EQ(w->LngFilterCount, 0);
    EXPECT_EQ(w->CboUseFilterNumber[0].Text(), "5");
}

TEST_F(FilterWheel, GarbledReadBacksLoseNothing) {
    struct Case {
        const char* name;
        const char* wheel;
        const char* table;
        Lines commands;
    };
    const Case cases[] = {
        {"no answer", "", "", {"Q", "F", "E"}},
        {"cut short", "1\r5\r0\r32", "", {"Q", "F", "E"}},
        {"not numbers", "1\rfive\r0\r3200\rOK\r", "", {"Q", "F", "E"}},
        {"an error code", "E01\r", "", {"Q", "F", "E"}},
        {"a table that is not there", "1\r5\r0\r3200\rOK\r", "N\r", {"Q", "F", "p18", "E"}},
        {"a table without CR", "1\r5\r0\r3200\rOK\r", "4", {"Q", "F", "p18", "E"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        peer->commands.clear();
        w->IntFilterWheelState = 0;
        w->LngFilterCount = 7;
        w->LngFilterTotalSteps = 1234;
        replies["F"] = c.wheel;
        replies["p18"] = c.table;

        w->GetFilterWheelSet();

        EXPECT_EQ(peer->commands, c.commands);
        EXPECT_EQ(w->LngFilterTotalSteps, c.commands.size() == 4 ? 3200 : 1234);
        EXPECT_EQ(w->CboUseFilterNumber[0].Text(), "5");
        EXPECT_EQ(w->TxtP1[5].Text(), "1100");
        EXPECT_TRUE(w->TxtP1[5].Visible());
        EXPECT_TRUE(w->ChkUseFilter.Enabled());
        EXPECT_FALSE(w->BlnBusy);
    }
}

TEST_F(FilterWheel, ATableCutShortFillsTheRowsThatArrived) {
    replies["F"] = "0\r5\r0\r3200\rOK\r";
    replies["p18"] = "4\r" + str(stepOf(1, 400)) + "\r1\r";
    w->GetFilterWheelSet();
    EXPECT_EQ(w->CboUseFilterNumber[0].Text(), "3");
    EXPECT_EQ(w->TxtP1[1].Text(), platform::Format(w->StepToWavelengh(1, stepOf(1, 400)), "0.0"));
    EXPECT_EQ(w->TxtP1[2].Text(), "535");
    EXPECT_EQ(w->TxtP1[3].Text(), "850");
    EXPECT_TRUE(w->TxtP1[3].Visible());
    EXPECT_FALSE(w->TxtP1[4].Visible());
    EXPECT_EQ(w->ChkUseFilter.Value(), 0);
}

TEST_F(FilterWheel, ChoosingTheCountShowsItsRows) {
    w->CboUseFilterNumber[0].userSelect(2); // "3"
    for (int i = 0; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w->TxtP1[i].Visible(), i <= 3);
        EXPECT_EQ(w->Label21[i].Visible(), i <= 3);
    }
}

// ---- The restore's writers ----

TEST_F(FilterWheel, GeometryIsWrittenAndClosedWithE01) {
    w->LngGratingDesk = 1;
    w->SetNewFilterWheel(5, 12, 1000, {0, 200, 400, 600, 800, 0, 0, 0});
    EXPECT_EQ(peer->commands,
              (Lines{"S", "F5", "12", "1000", "0", "200", "400", "600", "800", "E01"}));
    EXPECT_FALSE(w->BlnBusy);
}

TEST_F(FilterWheel, AGeometryOfMoreThanEightFiltersIsRefusedBeforeWriting) {
    w->SetNewFilterWheel(9, 0, 1000, {});
    EXPECT_TRUE(peer->commands.empty());
    EXPECT_EQ(boxes_->prompts(), Lines{"Error in calling function SetNewFilterWheel."});
    EXPECT_EQ(boxes_->shown[0].icon(), platform::vbInformation);
    EXPECT_FALSE(w->BlnBusy);
}

TEST_F(FilterWheel, BackupTablesConvertTheGivenWavelengthForEveryValidGrating) {
    w->SngEmendation[1] = 1000.0f;
    w->SngEmendation[2] = 3333.333f;
    w->BlnGratingValid = {false, true, true, false};
    w->LngGratingDesk = 1;
    w->SetFilterWorkWaveL(2, {0, 1000, 1200, 0, 0, 0});

    auto table = [&](int g) {
        return Lines{"p" + str(g) + "3",
                     str(stepOf(g, 1000)),
                     "1",
                     str(stepOf(g, 1200)),
                     "2",
                     str(stepOf(g, 99999)),
                     "3"};
    };
    EXPECT_EQ(peer->commands, concat({{"S"}, table(1), table(2), {"E01"}}));
    // Grating 1 limits both wavelengths; grating 2 must not see that limit.
    EXPECT_NE(stepOf(2, 1000), stepOf(2, 1000 * 0.848048096156426));
    EXPECT_FALSE(w->BlnBusy);
}

TEST_F(FilterWheel, BackupTablesStopAtTheFirstInvalidGratingAndRefuseBadCounts) {
    w->BlnGratingValid = {false, true, false, true};
    w->SetFilterWorkWaveL(1, {0, 400, 0, 0, 0, 0});
    EXPECT_EQ(peer->commands,
              (Lines{"S", "p12", str(stepOf(1, 400)), "1", str(stepOf(1, 99999)), "2", "E01"}));

    peer->commands.clear();
    w->SetFilterWorkWaveL(6, {0, 1, 2, 3, 4, 5, 6});
    w->SetFilterWorkWaveL(-1, {0});
    w->SetFilterWorkWaveL(3, {0, 400, 500}); // no element for filter 3
    EXPECT_TRUE(peer->commands.empty());
    EXPECT_TRUE(boxes_->shown.empty());
}

// ---- Against the simulated instrument ----

TEST_F(FilterWheel, ProgrammedTablesLandOnTheInstrumentAndReadBack) {
    auto mono = std::make_shared<sim::Monochromator>(sim::standardMonochromator(2, true));
    w->MSComm1.setPortOpen(false);
    platform::comm::attachSimulator(1, mono);
    w->MSComm1.setPortOpen(true);
    // The instrument as the connect would have described it.
    const auto& s = mono->state();
    w->LngSpecTotalSteps = s.stepsPerTurn;
    for (int g = 1; g <= 2; ++g) {
        const auto& gd = s.gratings[static_cast<std::size_t>(g - 1)];
        w->LngZeroPos[g] = gd.zeroStep;
        w->LngReticleCounts[g] = gd.linesPerMm;
        w->SngEmendation[g] = static_cast<float>(gd.rawEmendation / 1000.0);
    }
    typeStarts("3", {"400", "600", "800"});

    w->CmdFilterSet.click();

    for (int g = 1; g <= 2; ++g) {
        const auto& t = mono->state().gratings[static_cast<std::size_t>(g - 1)].filterTable;
        EXPECT_EQ(t, (std::vector<std::int32_t>{static_cast<std::int32_t>(stepOf(g, 400)),
                                                static_cast<std::int32_t>(stepOf(g, 600)),
                                                static_cast<std::int32_t>(stepOf(g, 800)),
                                                s.stepsPerTurn + 10}));
    }
    // Grating 2 has the fewer lines per mm: its table is shown.
    EXPECT_EQ(w->CboUseFilterNumber[0].Text(), "3");
    EXPECT_EQ(w->TxtP1[2].Text(), platform::Format(w->StepToWavelengh(2, stepOf(2, 600)), "0.0"));
    EXPECT_EQ(w->IntFilterWheelState, 1);
    EXPECT_FALSE(w->BlnBusy);
}
