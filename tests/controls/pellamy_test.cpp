// The 5210 control, loaded from its library and called by dispatch id,
// against the simulated amplifier on the virtual clock.
#include "controls/lockin/pellamy/PellamyocxInterface.h"
#include "platform/runtime/RunAfter.h"
#include "sim/PellamyLockIn.h"
#include "tests/controls/ControlHost.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

using platform::activex::Variant;
using sim::Fault;
using testing_support::I;
namespace id = controls::pellamy::dispid;

namespace {
using Heard = std::vector<std::string>;
} // namespace

class PellamyControl : public testing_support::ControlHostTest<sim::PellamyLockIn> {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        host(PELLAMY_LIBRARY, controls::pellamy::ClassID);
    }
    void rehost() {
        site.reset();
        platform::comm::detachSimulator(1);
        instrument = std::make_shared<sim::PellamyLockIn>();
        host(PELLAMY_LIBRARY, controls::pellamy::ClassID);
    }
    void connect() {
        call(id::OpenCom);
        ASSERT_TRUE(site->get(id::BlnConnectStatus).toBool());
        instrument->clearTrace();
    }
    QComboBox* portList() const { return form.containerWidget()->findChild<QComboBox*>("CboCom"); }
    // Half of the full scale of sensitivity code `sen`: "MAG" reads 5000.
    void halfScale(int sen) {
        instrument->settings().sen = sen;
        const double v = sim::PellamyLockIn::fullScale(sen) / 2;
        instrument->setSignal([v] { return v; });
    }
};

TEST_F(PellamyControl, ConnectsReadsTheTimeConstantAndShowsTheFirstReading) {
    platform::comm::attachSimulator(3, instrument);
    instrument->settings().tc = 9;
    halfScale(8);
    call(id::OpenCom, {I(3)});
    EXPECT_TRUE(site->get(id::BlnConnectStatus).toBool());
    EXPECT_EQ(site->get(id::IntComUsed).toInt(), 3);
    EXPECT_EQ(site->get(id::IntTimeConstant).toInt(), 9);
    EXPECT_EQ(heard(), (Heard{"ID", "TC", "SEN", "MAG"}));
    EXPECT_EQ(caption("Label4"), "0.0005");
    EXPECT_EQ(caption("LblConnectStatus"), "已连接");
    EXPECT_EQ(portList()->currentText().toStdString(), "3");
    EXPECT_EQ(portList()->itemText(2).toStdString(), "03");
    EXPECT_FALSE(portList()->isEnabled());
}

TEST_F(PellamyControl, QueriesArePacedAndEndWithCrLf) {
    connect();
    call(id::GetCom, {Variant("SEN")});
    std::vector<std::pair<double, std::string>> writes;
    for (const auto& e : instrument->trace())
        if (e.toInstrument) writes.emplace_back(e.at, e.bytes);
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[0].second, "S");
    EXPECT_EQ(writes[3].second, "\r\n");
    EXPECT_NEAR(writes[1].first - writes[0].first, 0.1, 0.01);
    EXPECT_NEAR(writes[2].first - writes[1].first, 0.1, 0.01);
    // 0.1 s after the last character, then the pause before the terminator.
    EXPECT_GE(writes[3].first - writes[2].first, 0.15 - 1e-9);
    EXPECT_LT(writes[3].first - writes[2].first, 0.2);
}

TEST_F(PellamyControl, OnlyA5210ThatTellsItsTimeConstantConnects) {
    struct Case {
        const char* what;
        std::function<void(sim::PellamyLockIn&)> setUp;
        bool connects;
    };
    const std::vector<Case> cases = {
        {"5210", [](sim::PellamyLockIn&) {}, true},
        {"text behind the number", [](sim::PellamyLockIn& p) { p.setIdentity("5210 rev B"); },
         true},
        {"5209", [](sim::PellamyLockIn& p) { p.setIdentity("5209"); }, false},
        {"empty identity", [](sim::PellamyLockIn& p) { p.setIdentity(""); }, false},
        {"silent", [](sim::PellamyLockIn& p) { p.addFault("ID\r", Fault::silence()); }, false},
        {"time constant no number",
         [](sim::PellamyLockIn& p) { p.addFault("TC\r", Fault::text("x")); }, false},
        {"time constant silent",
         [](sim::PellamyLockIn& p) { p.addFault("TC\r", Fault::silence()); }, false},
        {"wrong line settings", [](sim::PellamyLockIn& p) { p.setLineSettings("9600,E,7,1"); },
         false},
    };
    for (const auto& c : cases) {
        rehost();
        c.setUp(*instrument);
        call(id::OpenCom, {I(17)});
        EXPECT_EQ(site->get(id::BlnConnectStatus).toBool(), c.connects) << c.what;
        EXPECT_EQ(portHeld(), c.connects) << c.what;
        EXPECT_EQ(site->get(id::IntComUsed).toInt(), 1) << c.what;
        EXPECT_EQ(caption("LblConnectStatus"), c.connects ? "已连接" : "未连接") << c.what;
    }
}

TEST_F(PellamyControl, ReadResultScalesTheMagnitudeByTheSensitivity) {
    connect();
    struct Case {
        int sen;
        Variant times;
        double expected;
        int readings;
    };
    const std::vector<Case> cases = {
        {8, Variant::Missing(), 0.0005, 1},
        {0, I(0), 50e-9, 1},
        {14, I(-5), 0.5, 1},
        {15, I(3), 1.5, 3},
        {2, I(1), 0.5e-6, 1},
    };
    for (const auto& c : cases) {
        halfScale(c.sen);
        std::vector<Variant> args;
        if (!c.times.isMissing()) args.push_back(c.times);
        EXPECT_NEAR(call(id::ReadResult, args).toDouble(), c.expected, c.expected * 1e-9) << c.sen;
        const auto lines = heard();
        EXPECT_EQ(lines.front(), "SEN");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "MAG"), c.readings) << c.sen;
    }
}

TEST_F(PellamyControl, SensitivityFailuresAndUnknownCodes) {
    connect();
    halfScale(8);
    EXPECT_EQ(call(id::GetSEN), Variant("1mV/nA"));
    // A code beyond the table gives no label and keeps the full scale.
    instrument->addFault("SEN\r", Fault::text("16"));
    EXPECT_EQ(call(id::GetSEN), Variant(""));
    EXPECT_NEAR(call(id::ReadResult).toDouble(), 0.0005, 1e-12);
    instrument->clearFaults();
    // No number, or no answer: no reading at all.
    for (Fault f : {Fault::text("x"), Fault::silence()}) {
        instrument->addFault("SEN\r", f);
        instrument->clearTrace();
        EXPECT_EQ(call(id::ReadResult).toDouble(), 0.0);
        EXPECT_EQ(heard(), Heard{"SEN"});
        instrument->clearFaults();
    }
}

TEST_F(PellamyControl, RepliesCompleteOnlyWhenWhole) {
    connect();
    // CR and LF in two reads still end the reply.
    instrument->addFault("ID\r", Fault::split(5, 0.05));
    EXPECT_EQ(call(id::GetCom, {Variant("ID")}), Variant("5210"));
    // A reply the time-out cut short is none ("5000" without CR LF).
    halfScale(8);
    instrument->addFault("MAG\r", Fault::cut(4));
    const double start = now();
    EXPECT_EQ(call(id::GetCom, {Variant("MAG")}), Variant(""));
    EXPECT_GE(now() - start, 0.5);
    EXPECT_FALSE(site->get(id::BlnBusy).toBool());
}

TEST_F(PellamyControl, ACallDuringAReadingGetsItsFailureAndSendsNothing) {
    connect();
    instrument->addFault("MAG\r", Fault::late(0.5));
    std::vector<Variant> nested;
    platform::RunAfter(0.9, [&] {
        nested.push_back(call(id::GetSEN));
        nested.push_back(call(id::GetCom, {Variant("ID")}));
        nested.push_back(call(id::WriteCom, {Variant("SEN 3")}));
        nested.push_back(site->get(id::BlnBusy));
    });
    call(id::ReadResult, {I(1)});
    EXPECT_EQ(nested,
              (std::vector<Variant>{Variant(""), Variant(""), Variant(false), Variant(true)}));
    EXPECT_EQ(heard(), (Heard{"SEN", "MAG"}));
}

// The main program's reading, asked while another exchange holds the link
// (the live display's, while the panel has the focus), is a reading, not the
// 0 of a refusal: it goes out once that exchange is done with the line, and
// that exchange still gets its own reply.
TEST_F(PellamyControl, AReadingDuringAnotherExchangeReadsOnceTheLineIsFree) {
    connect();
    halfScale(8);
    // A write goes out in one piece, which this amplifier takes only unpaced.
    instrument->setPacing(0.0);
    struct Case {
        const char* what;
        double at; // after the other exchange began
        bool write;
    };
    const Case cases[] = {
        // "ID": a character at 0 and 0.1 s, the terminator 0.05 s after 0.2 s.
        {"between the characters of a query", 0.05, false},
        {"in the pause before a query's terminator", 0.22, false},
        {"while a query waits for its reply", 0.4, false},
        {"in the pause before a write's terminator", 0.02, true},
        {"while a write waits for its reply", 0.2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        instrument->clearFaults();
        instrument->addFault("ID\r", Fault::late(0.5));
        instrument->addFault("TC 3\r", Fault::late(0.5));
        Variant nested;
        platform::RunAfter(c.at, [&] { nested = call(id::ReadResult); });
        const Variant theirs = c.write ? call(id::WriteCom, {Variant("TC 3"), 1.0})
                                       : call(id::GetCom, {Variant("ID"), 1.0});
        EXPECT_EQ(nested, Variant(0.0005));
        if (!c.write) {
            EXPECT_EQ(theirs, Variant("5210"));
        }
        EXPECT_EQ(heard(), (Heard{c.write ? "TC 3" : "ID", "SEN", "MAG"}));
        EXPECT_FALSE(site->get(id::BlnBusy).toBool());
    }
    // The live display holding the link at every moment of its readings.
    instrument->clearFaults();
    site->put(id::BlnContinueRefresh, true);
    std::vector<double> readings;
    for (int k = 0; k < 30; ++k)
        platform::RunAfter(0.5 + k * 0.061,
                           [&] { readings.push_back(call(id::ReadResult).toDouble()); });
    pump(3.0);
    site->put(id::BlnContinueRefresh, false);
    EXPECT_EQ(readings, std::vector<double>(30, 0.0005));
    for (const auto& line : heard())
        EXPECT_TRUE(line == "SEN" || line == "MAG") << line;
    EXPECT_EQ(caption("Label4"), "0.0005");
}

TEST_F(PellamyControl, TheLiveDisplayRunsWhileTheControlHasTheFocus) {
    platform::forms::TextBox elsewhere(form, "elsewhere");
    form.Show();
    QApplication::setActiveWindow(form.containerWidget()->window());
    elsewhere.SetFocus();
    connect();
    halfScale(8);
    site->put(id::BlnContinueRefresh, false);
    pump(2.0);
    EXPECT_TRUE(heard().empty());
    site->SetFocus();
    pump(2.0);
    EXPECT_GE(std::count(instrument->lines().begin(), instrument->lines().end(), "MAG"), 2);
    EXPECT_EQ(caption("Label4"), "0.0005");
    // Losing the focus stops it, even with the continuous refresh asked for.
    site->put(id::BlnContinueRefresh, true);
    elsewhere.SetFocus();
    pump(1.0); // the reading under way ends
    heard();
    pump(2.0);
    EXPECT_TRUE(heard().empty());
    // The refresh property starts it only on a connected control.
    site->put(id::BlnContinueRefresh, true);
    pump(2.0);
    EXPECT_FALSE(heard().empty());
    call(id::CloseCom);
    pump(1.0);
    heard();
    site->put(id::BlnContinueRefresh, true);
    pump(2.0);
    EXPECT_TRUE(heard().empty());
}

TEST_F(PellamyControl, ThePortPropertyStaysWithinThePortList) {
    const std::vector<std::pair<int, int>> cases = {{5, 5}, {16, 16}, {17, 16}, {0, 16}, {-3, 16}};
    for (const auto& [given, kept] : cases) {
        site->put(id::IntComUsed, I(given));
        EXPECT_EQ(site->get(id::IntComUsed).toInt(), kept) << given;
        EXPECT_EQ(portList()->currentIndex(), kept - 1) << given;
    }
}

TEST_F(PellamyControl, TheLanguageSetsFontsAndCaptionsOfThePresentState) {
    connect();
    site->put(id::IntLanguage, I(1));
    EXPECT_EQ(caption("LblConnectStatus"), "Connected");
    EXPECT_EQ(caption("Label2"), "Serial Port:");
    EXPECT_EQ(caption("CmdRefresh"), "Refresh");
    EXPECT_EQ(caption("Label3"), "V/uA");
    EXPECT_EQ(portList()->font().family().toStdString(), "Arial");
    site->put(id::IntLanguage, I(0));
    EXPECT_EQ(caption("LblConnectStatus"), "已连接");
    EXPECT_EQ(caption("Label2"), "串口选择：");
    EXPECT_EQ(caption("CmdRefresh"), "刷新");
    call(id::CloseCom);
    EXPECT_EQ(caption("LblConnectStatus"), "未连接");
    EXPECT_TRUE(portList()->isEnabled());
    // The port's text is shown without a selection.
    portList()->lineEdit()->selectAll();
    site->put(id::IntLanguage, I(1));
    EXPECT_FALSE(portList()->lineEdit()->hasSelectedText());
    EXPECT_EQ(portList()->currentText().toStdString(), "1");
}
