// The dual-channel control's front panel, clicked as a user clicks it, against
// the simulated amplifier on the virtual clock: armed groups, undo, the
// numeric entry, the offsets and the guards of the display timer.
#include "controls/lockin/dual/LockIn810Interface.h"
#include "controls/lockin/dual/LockIn830Interface.h"
#include "platform/forms/InputBox.h"
#include "platform/runtime/RunAfter.h"
#include "sim/DualLockIn.h"
#include "tests/controls/ControlHost.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>

using platform::activex::Variant;
using sim::Fault;
using testing_support::I;
namespace id = controls::lockin830::dispid;

namespace {
using Heard = std::vector<std::string>;
} // namespace

class DualPanel : public testing_support::ControlHostTest<sim::DualLockIn> {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        inputs = std::make_shared<platform::ScriptedInputBox>();
        previousInputs = platform::setInputBoxService(inputs);
        host(ARVENIL_LIBRARY, controls::lockin830::ClassID);
    }
    void TearDown() override {
        platform::setInputBoxService(previousInputs);
        ControlHostTest::TearDown();
    }
    void connect() {
        ASSERT_EQ(call(id::OpenCom, {I(1)}).toInt(), 1);
        site->put(id::blnContinueRefresh, false);
        instrument->clearTrace();
    }
    QRadioButton* option(const char* name, int i) const {
        const auto all = form.containerWidget()->findChildren<QRadioButton*>(name);
        EXPECT_LT(i, all.size()) << name;
        return all.value(i);
    }
    void click(const char* name, int i = 0) {
        const auto all = form.containerWidget()->findChildren<QAbstractButton*>(name);
        ASSERT_LT(i, all.size()) << name;
        all[i]->click();
    }
    // The reference face buttons: 0..3 in the setup frame, 4..7 in the reference frame.
    void face(int i) {
        auto* frame =
            form.containerWidget()->findChild<QWidget*>(i < 4 ? "frameSetup" : "frameReference");
        const auto all = frame->findChildren<QAbstractButton*>("CmdRefFaceChange");
        ASSERT_EQ(all.size(), 4);
        all[i % 4]->click();
    }
    int chosen(const char* name) const {
        const auto all = form.containerWidget()->findChildren<QRadioButton*>(name);
        for (int i = 0; i < all.size(); ++i)
            if (all[i]->isChecked()) return i;
        return -1;
    }
    // The user's typing, once what the control wrote into the box is shown.
    void enter(const std::string& text) {
        pump(0.05);
        form.containerWidget()
            ->findChild<QLineEdit*>("TxtNumInput")
            ->setText(QString::fromStdString(text));
    }
    // The colour of a lamp: on (yellow) or off (white).
    bool lit(const char* name) const {
        auto* l = form.containerWidget()->findChild<QLabel*>(name);
        return l->palette().color(QPalette::WindowText) == QColor(255, 255, 0);
    }
    double setting(const char* mnemonic) const { return instrument->setting(mnemonic); }

    std::shared_ptr<platform::ScriptedInputBox> inputs;
    std::shared_ptr<platform::InputBoxService> previousInputs;
};

TEST_F(DualPanel, AGroupsFirstClickOnlyArmsItThenEveryChoiceGoesToTheAmplifier) {
    instrument->settings().values["OFSL"] = 0;
    connect();
    // The refresh left "6dB" chosen, as created: the handler is not armed yet.
    EXPECT_EQ(chosen("opnSlope"), 0);
    option("opnSlope", 1)->click();
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(chosen("opnSlope"), 1);
    option("opnSlope", 2)->click();
    EXPECT_EQ(heard(), (Heard{"OFSL2", "OFSL?"}));
    EXPECT_EQ(setting("OFSL"), 2);
    // A group the refresh changed is armed: the next click sends.
    option("opnReserve", 2)->click();
    EXPECT_EQ(heard(), (Heard{"RMOD2", "RMOD?"}));
}

TEST_F(DualPanel, ARefusedChoiceIsPutBackFromItsUndoSource) {
    instrument->settings().values["OFSL"] = 1;
    connect();
    // The amplifier ignores the setting: a fresh query puts its slope back.
    instrument->addFault("OFSL3", Fault::ignore());
    option("opnSlope", 3)->click();
    EXPECT_EQ(heard(), (Heard{"OFSL3", "OFSL?", "OFSL?"}));
    EXPECT_EQ(chosen("opnSlope"), 1);
    // Its undo re-armed it: the next click sends again.
    instrument->clearFaults();
    option("opnSlope", 2)->click();
    EXPECT_EQ(heard(), (Heard{"OFSL2", "OFSL?"}));
}

TEST_F(DualPanel, AClickDuringAnotherExchangeUndoesWithoutSending) {
    connect();
    const int couple = chosen("opnCouple");
    instrument->addFault("FREQ?", Fault::late(1.0));
    platform::RunAfter(0.3, [&] {
        option("opnSlope", 3)->click();
        option("opnCouple", 1 - couple)->click();
    });
    call(id::AskFreq);
    EXPECT_EQ(heard(), Heard{"FREQ?"});
    // The slope's undo query failed too: it shows the click and is unarmed.
    EXPECT_EQ(chosen("opnSlope"), 3);
    // The coupling's undo source is its cache.
    EXPECT_EQ(chosen("opnCouple"), couple);
    instrument->clearFaults();
    option("opnSlope", 2)->click();
    EXPECT_TRUE(heard().empty());
}

TEST_F(DualPanel, AClickDuringATimerTickPutsTheCachedChoiceBack) {
    connect();
    instrument->addFault("OUTR?1", Fault::late(0.5));
    const int reserve = chosen("opnReserve");
    site->put(id::blnContinueRefresh, true);
    platform::RunAfter(1.7, [&] { option("opnReserve", (reserve + 1) % 3)->click(); });
    pump(2.5);
    site->put(id::blnContinueRefresh, false);
    EXPECT_EQ(chosen("opnReserve"), reserve);
    for (const auto& l : heard())
        EXPECT_EQ(l.rfind("OUTR?", 0), 0u) << l;
}

TEST_F(DualPanel, TheNumericEntryLimitsTheValueToTheFace) {
    connect();
    struct Case {
        int face; // the face button pressed first
        std::string typed;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {4, "800", "PHAS729"},   {4, "-400", "PHAS-360"}, {5, "0", "FREQ0.001"},
        {0, "11", "AUXV1,10.5"}, {7, "2.5", "HARM2"},     {7, "3.5", "HARM4"},
        {7, "12", "HARM9"},      {6, "0.5", "SLVL0.5"},
    };
    for (const auto& c : cases) {
        face(c.face);
        enter(c.typed);
        heard();
        click("CmdNumInputOK");
        const auto lines = heard();
        ASSERT_FALSE(lines.empty()) << c.typed;
        EXPECT_EQ(lines.front(), c.sent) << c.typed;
    }
    EXPECT_EQ(caption("lblReference"), "0.5");
    // No number: a box, nothing sent.
    for (const char* typed : {"", "-"}) {
        enter(typed);
        click("CmdNumInputOK");
        EXPECT_TRUE(heard().empty()) << typed;
    }
    EXPECT_EQ(boxes_->prompts(), (std::vector<std::string>(2, "Please input value!")));
}

TEST_F(DualPanel, ThePhaseStepsFromTheCachedPhase) {
    instrument->settings().values["PHAS"] = 700;
    connect();
    click("CmdAdd90");
    EXPECT_TRUE(heard().empty()); // 790 is refused
    instrument->settings().values["PHAS"] = 0;
    call(id::Refresh);
    face(4);
    enter("30");
    click("CmdNumInputOK");
    heard();
    // The entry does not move the cached phase: +90 asks for 0 + 90.
    click("CmdAdd90");
    EXPECT_EQ(heard(), (Heard{"PHAS90", "PHAS?"}));
    EXPECT_EQ(caption("lblReference"), "90");
    EXPECT_EQ(caption("lbl_RefUnit"), "Deg");
}

TEST_F(DualPanel, OffsetButtonsActOnTheShownQuantity) {
    instrument->settings().display = {{{0, 0}, {1, 0}}}; // X on one, θ on two
    connect();
    // Modify: out of range sends nothing yet is kept and lit.
    inputs->answers = {std::string("200"), std::string("0.00005")};
    click("CmdCH1ModifyOffset");
    EXPECT_TRUE(heard().empty());
    EXPECT_TRUE(lit("lbl_CH1OffSet"));
    click("CmdCH1ModifyOffset");
    EXPECT_EQ(heard(), Heard{"OEXP1,5E-05,0"});
    EXPECT_FALSE(lit("lbl_CH1OffSet"));
    EXPECT_EQ(inputs->shown.back().title, "Set X's output Offsets");
    // On/off with 0.00005 counts as off: it switches to 10 %.
    click("CmdCH1Offset");
    EXPECT_EQ(heard(), Heard{"OEXP1,10,0"});
    EXPECT_TRUE(lit("lbl_CH1OffSet"));
    // Auto keeps the offset the amplifier reports.
    instrument->addFault("OEXP?1", Fault::text("12.5,1"));
    click("CmdCH1AutoOffset");
    EXPECT_EQ(heard(), (Heard{"AOFF1", "OEXP?1"}));
    inputs->answers = {std::nullopt};
    click("CmdCH1ModifyOffset");
    EXPECT_EQ(inputs->shown.back().defaultText, "12.5");
    // An offset query that fails ("8888") is no offset: 12.5 stays.
    instrument->clearFaults();
    instrument->addFault("OEXP?1", Fault::silence());
    click("CmdCH1AutoOffset");
    heard();
    inputs->answers = {std::nullopt};
    click("CmdCH1ModifyOffset");
    EXPECT_EQ(inputs->shown.back().defaultText, "12.5");
    // Channel two shows θ: no offset, ×1, unit degrees.
    click("CmdCH2Offset");
    click("CmdCH2AutoOffset");
    option("opnCH2Expand", 2)->click();
    option("opnCH2Expand", 1)->click();
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(chosen("opnCH2Expand"), 0);
    EXPECT_EQ(caption("lbl_CH2VA"), "Deg");
}

TEST_F(DualPanel, SaveAndRecallConfirmOnlyWhatTheAmplifierTook) {
    connect();
    inputs->answers = {std::string("3"), std::string("12"), std::nullopt, std::string("2")};
    click("CmdSave");
    click("CmdSave");
    click("CmdRecall");
    click("CmdRecall");
    EXPECT_EQ(heard(), (Heard{"SSET3", "RSET2"}));
    EXPECT_EQ(boxes_->prompts(), (std::vector<std::string>{"Successful", "Successful"}));
    EXPECT_EQ(boxes_->shown.back().title, std::optional<std::string>("Recall Saved Parameters"));
    EXPECT_EQ(inputs->shown.front().prompt, "Please input value from 1 to 9");
}

TEST_F(DualPanel, BeforeTheFirstConnectThePanelChangesNothing) {
    // The lists show their design texts, with no entry chosen.
    for (const auto& [list, text] :
         {std::pair{"cboTimeConstant", "30ms"}, std::pair{"cboSensitiv", "50  mV/nA"}}) {
        auto* box = form.containerWidget()->findChild<QComboBox*>(list);
        EXPECT_EQ(box->currentIndex(), -1) << list;
        EXPECT_EQ(box->placeholderText().toStdString(), text) << list;
    }
    click("Command1");
    EXPECT_TRUE(heard().empty());
    for (const char* frame : {"frameChannelOne", "frameReference", "frameAuto"})
        EXPECT_FALSE(form.containerWidget()->findChild<QWidget*>(frame)->isEnabled()) << frame;
    connect();
    for (const char* frame : {"frameChannelOne", "frameReference", "frameAuto"})
        EXPECT_TRUE(form.containerWidget()->findChild<QWidget*>(frame)->isEnabled()) << frame;
    EXPECT_EQ(form.containerWidget()->findChild<QComboBox*>("cboSensitiv")->currentIndex(),
              static_cast<int>(setting("SENS")));
}

TEST_F(DualPanel, DoubleClickingTheReadingSwitchesTheDisplayRefresh) {
    connect();
    auto* reading = form.containerWidget()->findChild<QLabel*>("LblCH1Display");
    auto doubleClick = [reading] {
        const QPointF at(5, 5);
        QMouseEvent e(QEvent::MouseButtonDblClick, at, reading->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(reading, &e);
    };
    auto displayQueries = [this] {
        const auto l = heard();
        return std::count(l.begin(), l.end(), "OUTR?1");
    };
    doubleClick();
    pump(2.0);
    EXPECT_EQ(displayQueries(), 5);
    EXPECT_FALSE(site->get(id::blnContinueRefresh).toBool());
    doubleClick();
    pump(3.0);
    EXPECT_EQ(displayQueries(), 0);
}

TEST_F(DualPanel, TheSingleChannelBuildSetsItsChannelWithoutANumber) {
    site.reset();
    platform::comm::detachSimulator(1);
    instrument = std::make_shared<sim::DualLockIn>(sim::DualLockIn::Model::Single810);
    host(ARVESTO_LIBRARY, controls::lockin810::ClassID);
    connect();
    option("opnCH1Display", 1)->click();
    option("opnCH1Output", 1)->click();
    EXPECT_EQ(heard(), (Heard{"DDEF1,0", "FPOP1", "FPOP?"}));
    EXPECT_EQ(instrument->settings().display[0].first, 1);
    auto* top = form.containerWidget();
    EXPECT_EQ(top->findChild<QGroupBox*>("frameChannelOne")->title().toStdString(), "CHANNEL");
    EXPECT_FALSE(top->findChild<QWidget*>("frameChannelTwo")->isVisibleTo(top));
    EXPECT_FALSE(top->findChild<QWidget*>("CmdTest")->isVisibleTo(top));
    EXPECT_EQ(site->Width(), 8520);
}
