// The 7225 control and its 7265 build, loaded from their libraries and called
// by dispatch id, against the simulated amplifier on the virtual clock.
#include "controls/lockin/dsp/TessaroocxInterface.h"
#include "controls/lockin/dsp/TessineocxInterface.h"
#include "platform/runtime/RunAfter.h"
#include "sim/TessaroLockIn.h"
#include "tests/controls/ControlHost.h"

#include <QComboBox>
#include <QPushButton>

using platform::activex::Variant;
using sim::Fault;
using testing_support::I;
namespace id = controls::dsp::dispid;

namespace {
using Heard = std::vector<std::string>;
// The lines sent by a full connect when the delimiter is not yet a comma, whose character code is
// 44. An amplifier of the wrong model gets just the first two.
const Heard connectSequence = {"RS 11 2", "ID", "DD", "DD 44", "AUTOMATIC1"};
} // namespace

// Unlike the panel tests, these use the library where it stands. A 7225 control is hosted before
// each test, not yet connected; a test that needs another build or identity calls rehost().
class DspControl : public testing_support::ControlHostTest<sim::TessaroLockIn> {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        host(TESSARO_LIBRARY, controls::tessaro::ClassID);
    }
    // A fresh amplifier of that identity and a fresh control of that build.
    void rehost(const char* library, const char* classId, const std::string& identity) {
        // The old control goes first, so that it lets go of COM1 before the simulator is taken off
        // the port. The new amplifier must exist before host(), which attaches it.
        site.reset();
        platform::comm::detachSimulator(1);
        instrument = std::make_shared<sim::TessaroLockIn>();
        instrument->setIdentity(identity);
        host(library, classId);
    }
    void connect() {
        call(id::OpenCom);
        ASSERT_TRUE(site->get(id::BlnConnectStatus).toBool());
        // From here heard() returns only what the test's own calls send.
        instrument->clearTrace();
    }
    std::string comboText(const char* name) const {
        return form.containerWidget()->findChild<QComboBox*>(name)->currentText().toStdString();
    }
};

TEST_F(DspControl, ConnectsOnCom1WithPacedCharactersAndTheCommaDelimiter) {
    // The leading blank is part of the case: the identity must be recognised in spite of it.
    instrument->setIdentity(" 7225");
    // The argument does not choose the port. 17 is passed, yet the control opens and reports port
    // 1.
    call(id::OpenCom, {I(17)});
    EXPECT_TRUE(site->get(id::BlnConnectStatus).toBool());
    EXPECT_EQ(site->get(id::IntComUsed).toInt(), 1);
    EXPECT_EQ(heard(), connectSequence);
    EXPECT_EQ(instrument->settings().delimiter, 44);
    EXPECT_EQ(instrument->settings().automatic, 1);
    // Every character on its own, at least the character interval apart.
    double last = -1;
    for (const auto& e : instrument->trace()) {
        // The trace also holds the amplifier's replies, which are not paced and must not count as
        // the previous character.
        if (!e.toInstrument) continue;
        EXPECT_EQ(e.bytes.size(), 1u) << e.bytes;
        if (last >= 0) {
            // 0.01 s is the control's default character interval; the tiny allowance absorbs
            // rounding in the clock's sums.
            EXPECT_GE(e.at - last, 0.01 - 1e-9);
        }
        last = e.at;
    }
    EXPECT_EQ(caption("LblConnectStatus"), "已连接");
    EXPECT_EQ(caption("CmdConnect"), "断开");
    EXPECT_EQ(comboText("CboCom"), "1");
}

TEST_F(DspControl, EachBuildConnectsToItsOwnModelOnly) {
    struct Case {
        const char* library;
        const char* classId;
        std::string identity;
        int delimiter;
        bool connects;
        Heard heard;
    };
    const std::vector<Case> cases = {
        {TESSARO_LIBRARY, controls::tessaro::ClassID, "7225", 13, true, connectSequence},
        {TESSARO_LIBRARY, controls::tessaro::ClassID, "7225.0", 13, true, connectSequence},
        // A delimiter already a comma is left alone.
        {TESSARO_LIBRARY,
         controls::tessaro::ClassID,
         "7225",
         44,
         true,
         {"RS 11 2", "ID", "DD", "AUTOMATIC1"}},
        {TESSARO_LIBRARY, controls::tessaro::ClassID, "7265", 13, false, {"RS 11 2", "ID"}},
        {TESSINE_LIBRARY, controls::tessine::ClassID, "7265", 13, true, connectSequence},
        {TESSINE_LIBRARY, controls::tessine::ClassID, "7225", 13, false, {"RS 11 2", "ID"}},
    };
    for (const auto& c : cases) {
        rehost(c.library, c.classId, c.identity);
        // Set after rehost(), which makes a fresh amplifier, and before OpenCom, which reads it.
        instrument->settings().delimiter = c.delimiter;
        call(id::OpenCom, {I(1)});
        EXPECT_EQ(site->get(id::BlnConnectStatus).toBool(), c.connects) << c.identity;
        // The port follows the outcome: held after a connect, and given back when the identity is
        // refused.
        EXPECT_EQ(portHeld(), c.connects) << c.identity;
        EXPECT_EQ(heard(), c.heard) << c.identity;
    }
}

TEST_F(DspControl, AnAmplifierThatIsSilentOrOnAnotherLineDoesNotConnect) {
    struct Case {
        const char* what;
        std::function<void(sim::TessaroLockIn&)> setUp;
    };
    const std::vector<Case> cases = {
        {"silent", [](sim::TessaroLockIn& t) { t.addFault("", Fault::silence()); }},
        {"wrong settings", [](sim::TessaroLockIn& t) { t.setLineSettings("9600,N,8,1"); }},
    };
    for (const auto& c : cases) {
        rehost(TESSARO_LIBRARY, controls::tessaro::ClassID, "7225");
        c.setUp(*instrument);
        // Calls the member directly, since connect() asserts success and these amplifiers must
        // fail.
        call(id::OpenCom);
        EXPECT_FALSE(site->get(id::BlnConnectStatus).toBool()) << c.what;
        // A failed attempt must leave nothing behind: the port is free, the busy flag is down and
        // the label still says so.
        EXPECT_FALSE(portHeld()) << c.what;
        EXPECT_FALSE(site->get(id::BlnBusy).toBool()) << c.what;
        EXPECT_EQ(caption("LblConnectStatus"), "未连接") << c.what;
    }
}

TEST_F(DspControl, AQueryWithoutAWholeReplyGivesTheEmptyStringAndFreesTheLink) {
    connect();
    instrument->addFault("IMODE\r", Fault::silence());
    double start = now();
    EXPECT_EQ(call(id::GetCom, {Variant("IMODE")}), Variant(""));
    // Measured on the virtual clock. The lower bound shows that the call waits for its time-out,
    // the upper one that it waits once and does not try again for as long.
    EXPECT_GE(now() - start, 0.5);
    EXPECT_LT(now() - start, 0.8);
    EXPECT_FALSE(site->get(id::BlnBusy).toBool());
    // A reply cut off by the time-out is no reading ("1.234E-0" of 1.234E-05).
    instrument->addFault("MAG.\r", Fault::answer("1.234E-0"));
    EXPECT_EQ(call(id::GetCom, {Variant("MAG.")}), Variant(""));
    // The same fault still holds, so the reading is refused as a whole and gives 0 instead of a
    // number made from the fragment.
    EXPECT_EQ(call(id::ReadResult).toDouble(), 0.0);
    instrument->clearFaults();
    // A mode query that got no answer does not pass for mode 0.
    instrument->settings().imode = 1;
    // Mode 0 is asked for while the amplifier is in mode 1. An empty reply converted to a number
    // would be 0 and look like a match, so the call must return False and write nothing.
    instrument->addFault("IMODE\r", Fault::silence());
    instrument->clearTrace();
    EXPECT_EQ(call(id::SetIMode, {I(0)}), Variant(false));
    EXPECT_EQ(heard(), Heard{"IMODE"});
    EXPECT_EQ(instrument->settings().imode, 1);
}

TEST_F(DspControl, MembersCheckTheirArgumentsAndWriteOnlyWhatDiffers) {
    connect();
    instrument->settings().vmode = 1;
    instrument->settings().referenceInput = 0;
    instrument->settings().imode = 0;
    instrument->setSignal([] { return 2e-3; });
    struct Case {
        std::int32_t dispid;
        std::vector<Variant> args;
        Variant expected;
        Heard heard;
    };
    // The order matters, as the cases share one amplifier: the first SetVMode 3 writes, the second
    // finds 3 already set and only asks. Arguments out of range are refused before anything is
    // sent. SetSEN writes without asking, and ReadResult takes a count below 1 as one reading.
    const std::vector<Case> cases = {
        {id::SetVMode, {I(2)}, Variant(false), {}},
        {id::SetVMode, {I(3)}, Variant(true), {"VMODE", "VMODE 3"}},
        {id::SetVMode, {I(3)}, Variant(true), {"VMODE"}},
        {id::SetRefIn, {}, Variant(true), {"IE", "IE 1"}},
        {id::SetRefIn, {I(3)}, Variant(false), {}},
        {id::SetIMode, {I(2)}, Variant(true), {"IMODE", "IMODE 2"}},
        {id::SetSEN, {I(12)}, Variant(true), {"SEN12"}},
        {id::SetSEN, {I(27)}, Variant(true), {"SEN27"}},
        {id::SetSEN, {I(0)}, Variant(false), {}},
        {id::SetSEN, {I(28)}, Variant(false), {}},
        {id::SetSEN, {}, Variant(false), {}},
        {id::GetTimeConst, {}, Variant(sim::TessaroLockIn::timeConstant(11)), {"TC."}},
        {id::ReadResult, {I(0)}, Variant(2e-3), {"MAG."}},
        {id::ReadResult, {I(-5)}, Variant(2e-3), {"MAG."}},
        {id::ReadResult, {I(3)}, Variant(2e-3), {"MAG.", "MAG.", "MAG."}},
    };
    for (const auto& c : cases) {
        const Variant got = call(c.dispid, c.args);
        // Values are compared as numbers with a tolerance for the readings. The type is checked
        // separately, so that a 1 cannot pass for True.
        EXPECT_NEAR(got.toDouble(), c.expected.toDouble(), 1e-12) << std::hex << c.dispid;
        EXPECT_EQ(got.type(), c.expected.type()) << std::hex << c.dispid;
        EXPECT_EQ(heard(), c.heard) << std::hex << c.dispid;
    }
    // The refused codes 0 and 28 and the missing argument came after SEN27 and must not have
    // touched it.
    EXPECT_EQ(instrument->settings().sen, 27);
    // Each refused sensitivity warned once.
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>(3, "灵敏度设置错误!"));
}

TEST_F(DspControl, ReadResultWaitsBetweenReadings) {
    connect();
    const double start = now();
    call(id::ReadResult, {I(3)});
    // Three readings of five paced characters each, two pauses of 0.1 s.
    EXPECT_GE(now() - start, 3 * 5 * 0.01 + 2 * 0.1);
}

TEST_F(DspControl, ACallDuringAnotherExchangeGetsItsFailureAndSendsNothing) {
    connect();
    // With a reply 1 s late and a time-out of 2 s, the outer query is still open when the nested
    // calls run at 0.3 s, and it can still succeed.
    instrument->addFault("MAG.\r", Fault::late(1.0));
    std::vector<Variant> nested;
    bool busyThen = false;
    platform::RunAfter(0.3, [&] {
        // Records that the link really was busy at that moment; without it the refusals below
        // could have another cause.
        busyThen = site->get(id::BlnBusy).toBool();
        nested.push_back(call(id::GetCom, {Variant("ID")}));
        nested.push_back(call(id::WriteCom, {Variant("IE 1")}));
        nested.push_back(call(id::SetIMode, {I(1)}));
        nested.push_back(call(id::GetTimeConst));
    });
    call(id::GetCom, {Variant("MAG."), 2.0});
    // Each nested call fails with the empty value of its own result type: a string, two Booleans
    // and a number. None of them waits for the line.
    EXPECT_TRUE(busyThen);
    EXPECT_EQ(nested,
              (std::vector<Variant>{Variant(""), Variant(false), Variant(false), Variant(0.0)}));
    EXPECT_EQ(heard(), Heard{"MAG."});
}

// The main program's reading, asked while another exchange holds the link
// (the panel's test display, a button's write), is a reading, not the 0 of a
// refusal: it goes out once that exchange is done with the line, and that
// exchange still gets its own reply.
TEST_F(DspControl, AReadingDuringAnotherExchangeReadsOnceTheLineIsFree) {
    connect();
    instrument->setSignal([] { return 0.25; });
    instrument->settings().phase = 30;
    struct Case {
        const char* what;
        // Characters go out 0.01 s apart, so 0.015 falls inside the command. By 0.1 its five
        // characters are out, and the call is waiting for the late reply or in the 0.3 s pause
        // after the write.
        double at; // after the other exchange began
        bool write;
    };
    const Case cases[] = {
        {"between the characters of a query", 0.015, false},
        {"while a query waits for its reply", 0.1, false},
        {"between the characters of a write", 0.015, true},
        {"in the pause after a write", 0.1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        instrument->clearFaults();
        instrument->addFault("PHA.\r", Fault::late(0.3));
        Variant nested;
        // Runs inside the outer call, while that call waits, so the reading must be finished
        // before the outer call returns.
        platform::RunAfter(c.at, [&] { nested = call(id::ReadResult); });
        const Variant theirs = c.write ? call(id::WriteCom, {Variant("IE 1"), 0.3})
                                       : call(id::GetCom, {Variant("PHA."), 2.0});
        // Both results are checked: the reading is the signal, and the outer query still gets its
        // own 30, so neither took the other's reply.
        EXPECT_EQ(nested, Variant(0.25));
        EXPECT_EQ(theirs, c.write ? Variant(true) : Variant("30"));
        // The two commands appear whole and in this order, so no character of MAG. slipped into
        // the line that was being sent.
        EXPECT_EQ(heard(), (Heard{c.write ? "IE 1" : "PHA.", "MAG."}));
        EXPECT_FALSE(site->get(id::BlnBusy).toBool());
        EXPECT_EQ(caption("LblBusy"), "待机");
    }
    // The test display's timer holding the link at every moment of its ticks.
    instrument->clearFaults();
    auto* interval = form.containerWidget()->findChild<QComboBox*>("CboTime");
    interval->setEditText("50");
    form.containerWidget()->findChild<QPushButton*>("CmdTest")->click();
    std::vector<double> readings;
    // Forty readings from 0.3 s to about 0.83 s. The uneven step of 0.0137 s makes them meet the
    // display's exchanges at ever different points.
    for (int k = 0; k < 40; ++k)
        platform::RunAfter(0.3 + k * 0.0137,
                           [&] { readings.push_back(call(id::ReadResult).toDouble()); });
    pump(1.0);
    form.containerWidget()->findChild<QPushButton*>("CmdTest")->click();
    // A refusal would show up as a 0 among the readings, and a lost call as a shorter list.
    EXPECT_EQ(readings, std::vector<double>(40, 0.25));
    for (const auto& line : heard())
        EXPECT_EQ(line, "MAG.");
    EXPECT_EQ(caption("LblResult"), "0.25");
}

TEST_F(DspControl, TheBusyLabelTellsWhatTheExchangeDoesInEachBuildAndLanguage) {
    struct Case {
        const char* library;
        const char* classId;
        std::string identity;
        int language;
        const char* writing;
        const char* reading;
        const char* idle;
    };
    const std::vector<Case> cases = {
        {TESSARO_LIBRARY, controls::tessaro::ClassID, "7225", 1, "Writing...", "Reading...",
         "Idle"},
        {TESSARO_LIBRARY, controls::tessaro::ClassID, "7225", 0, "写入...", "读取...", "待机"},
        {TESSINE_LIBRARY, controls::tessine::ClassID, "7265", 1, "Write...", "Read...", "Idle"},
        {TESSINE_LIBRARY, controls::tessine::ClassID, "7265", 0, "写入...", "读取...", "待机"},
    };
    for (const auto& c : cases) {
        rehost(c.library, c.classId, c.identity);
        // The language is set before connecting, so the captions written during the exchanges are
        // already in it.
        site->put(id::IntLanguage, I(c.language));
        connect();
        std::string during;
        // Looks at the label 0.02 s into the exchange, while characters are still being sent.
        // After the call has returned the label is idle again, so it has to be read from a timer.
        platform::RunAfter(0.02, [&] { during = caption("LblBusy"); });
        call(id::WriteCom, {Variant("IE 1"), 0.1});
        EXPECT_EQ(during, c.writing);
        EXPECT_EQ(caption("LblBusy"), c.idle);
        platform::RunAfter(0.02, [&] { during = caption("LblBusy"); });
        call(id::GetCom, {Variant("IE")});
        EXPECT_EQ(during, c.reading);
        EXPECT_EQ(caption("LblBusy"), c.idle);
    }
    // The state texts follow the language.
    site->put(id::IntLanguage, I(1));
    // The control is still the last one of the loop, connected under language 0. Changing the
    // language must rewrite the texts of the state it is in, not reset them to the unconnected
    // ones.
    EXPECT_EQ(caption("LblConnectStatus"), "Connected");
    EXPECT_EQ(caption("CmdConnect"), "Disconnect");
}

TEST_F(DspControl, TheCharacterIntervalHasAFloor) {
    // Pairs of the value given and the value kept. Zero, negative and too small values are raised
    // to 0.001 instead of being refused, and 0.05 is kept as it is.
    const std::vector<std::pair<double, double>> cases = {
        {0.0, 0.001}, {-1.0, 0.001}, {0.0005, 0.001}, {0.05, 0.05}};
    // Read before the first put, so this is the default.
    EXPECT_EQ(site->get(id::DblComInterval).toDouble(), 0.01);
    for (const auto& [given, kept] : cases) {
        site->put(id::DblComInterval, given);
        EXPECT_EQ(site->get(id::DblComInterval).toDouble(), kept) << given;
    }
}

TEST_F(DspControl, TheControlClosesItsPortWhenItGoes) {
    connect();
    // Shows that the port was held at first, so that the free port below is the result of the
    // control's end.
    EXPECT_TRUE(portHeld());
    site.reset();
    EXPECT_FALSE(portHeld());
}
