// The data-acquisition unit: its sample format and error codes, its connect
// on its own port and through the monochromator link, the channel-mode query
// and the "I" reading, against the simulated unit on the virtual clock.
#include "sim/AcquisitionUnit.h"
#include "sim/Monochromator.h"
#include "spectrometer/scan/Kovrin.h"
#include "tests/support/MainWindowFixture.h"

#include "platform/runtime/RunAfter.h"
#include "platform/runtime/VbError.h"

#include <gtest/gtest.h>

using namespace moravel;
using platform::comm::SimLine;
using sim::UnitFault;
using testing_support::MainWindowTest;

namespace {

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (int c : b)
        s.push_back(static_cast<char>(c));
    return s;
}

} // namespace

TEST(KovrinSample, DecodesSevenBitBytesLowestFirst) {
    struct Case {
        std::string reply;
        bool ratio;
        std::optional<long> rawA;
        long A, B;
    } cases[] = {
        {bytes({5, 0, 0}), false, 5, 5, 0},
        {bytes({127, 127, 1}), false, 32767, 32767, 0},
        {bytes({0, 0, 2}), false, 32768, -32768, 0},
        {bytes({127, 127, 3}), false, 65535, -1, 0},
        // NUL and CR are sample bytes like any other.
        {bytes({0, 13, 0}), false, 1664, 1664, 0},
        // Above the 16-bit range: the raw value is kept for the scan's limit.
        {bytes({32, 13, 6}), false, 100000, 34464, 0},
        {bytes({5, 0, 0}) + "OK\r", false, 5, 5, 0},
        {bytes({5, 0, 0, 127, 127, 3}) + "OK\r", true, 5, 5, -1},
        {bytes({127, 127, 3, 0, 0, 2}), true, 65535, -1, -32768},
        // Too short for the mode.
        {bytes({5, 0}), false, std::nullopt, 0, 0},
        {bytes({5, 0, 0, 1, 0}), true, std::nullopt, 0, 0},
        {"", false, std::nullopt, 0, 0},
        // Refusals are not readings.
        {"E02\r", false, std::nullopt, 0, 0},
        {"E08\r", true, std::nullopt, 0, 0},
        {"E02\rOK\r", false, std::nullopt, 0, 0},
        // Eight bits in a byte: not the unit's data.
        {bytes({5, 0x80, 0}), false, std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.reply) + (c.ratio ? " ratio" : " single"));
        const auto s = DecodeKovrinSample(c.reply, c.ratio);
        ASSERT_EQ(s.has_value(), c.rawA.has_value());
        if (!s) continue;
        EXPECT_EQ(s->rawA, *c.rawA);
        EXPECT_EQ(s->A, c.A);
        EXPECT_EQ(s->B, c.B);
    }
}

TEST(KovrinProtocol, ErrorCodesHaveFixedTextsInBothLanguages) {
    struct Case {
        const char* code;
        const char* english;
        const char* chinese;
    } cases[] = {
        {"E01", "E01: Failed to connect to the monochromator or spectrometer.", "E01：通讯未建立"},
        {"E02", "E02: Invalid control command or connection timeout.",
         "E02：发送了非法的控制命令或者通讯超时"},
        {"E03", "E03: Sampling times were not set.", "E03：未设置采样次数"},
        {"E04", "E04: Sample memory overflow.", "E04：采样存储器溢出"},
        {"E05", "E05: Not the outer signal trigger mode.", "E05：非外信号触发方式"},
        {"E06", "E06: Not the command trigger mode.", "E06：非命令触发方式"},
        {"E07", "E07: Unset parameters group was chosen.", "E07：选择了未设置的参数组"},
        {"E08", "E08: Data acquisition system failure.", "E08：数据采集器系统故障"},
    };
    ResetModule();
    for (const auto& c : cases) {
        Module().IntLanguageMode = 1;
        EXPECT_EQ(KovrinErrorText(c.code), c.english);
        Module().IntLanguageMode = 0;
        EXPECT_EQ(KovrinErrorText(c.code), c.chinese);
        EXPECT_EQ(KovrinErrorReply(std::string(c.code) + "\r"), c.code);
    }
    EXPECT_EQ(KovrinErrorText("E09"), std::nullopt);
    EXPECT_EQ(KovrinErrorText("E00"), std::nullopt);
    // Only a reply that is exactly one code and CR is that code.
    for (const char* reply : {"E03", "E03\rOK\r", "E09\r", "e03\r", " E03\r", ""})
        EXPECT_EQ(KovrinErrorReply(reply), std::nullopt) << testing::PrintToString(reply);
}

TEST(KovrinProtocol, SettingsFieldsAndModeDigits) {
    KovrinFields f;
    EXPECT_EQ(ReadKovrinFields("1\r0\r32\r20000\r0010000\r0\r0\r4095\r0\r3\r0\rOK\r", f), 11);
    EXPECT_EQ(f,
              (KovrinFields{"1", "0", "32", "20000", "0010000", "0", "0", "4095", "0", "3", "0"}));
    KovrinFields cut;
    EXPECT_EQ(ReadKovrinFields("1\r0\r32\r200", cut), 3);
    EXPECT_EQ(cut[3], "200");

    EXPECT_EQ(KovrinModeDigitsOf("0010000"), (KovrinModeDigits{"0", "0", "1", "0", "0", "0", "0"}));
    EXPECT_EQ(KovrinModeDigitsOf("20100119"),
              (KovrinModeDigits{"2", "0", "1", "0", "0", "1", "1"}));
    EXPECT_EQ(KovrinModeDigitsOf("001000"), std::nullopt);
    EXPECT_EQ(KovrinModeDigitsOf("00a0000"), std::nullopt);
    EXPECT_EQ(KovrinStatus("1"), 1.0);
    EXPECT_EQ(KovrinStatus("x"), std::nullopt);

    struct Mode {
        const char* digit5;
        bool ratio;
    } modes[] = {{"", false}, {"0", false}, {"1", true}, {"2", true}};
    for (const auto& m : modes) {
        KovrinModeDigits d{};
        d[5] = m.digit5;
        EXPECT_EQ(KovrinRatioMode(d), m.ratio) << m.digit5;
    }
}

namespace {

// The settings of the unit used throughout: fields 1, 0, 32, 20000, 0010000,
// 0, 0, 4095, 0, 3, 0.
sim::AcquisitionSettings standardSettings() {
    sim::AcquisitionSettings s;
    s.mode = "0010000";
    s.dcOutI = 4095;
    s.gainA = 3;
    return s;
}
const KovrinFields standardFields{"1", "0",    "32", "20000", "0010000", "0",
                                  "0", "4095", "0",  "3",     "0"};

std::string connectedText(int lang) {
    return lang == 1 ? "Connected" : "联接成功";
}
std::string notConnectedText(int lang) {
    return lang == 1 ? "Not Connected" : "联接失败";
}

} // namespace

// The window with the unit on COM2 (its own port) and, behind the scripted
// monochromator on COM1, the same unit reached through the link.
class Kovrin : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        unit = std::make_shared<sim::AcquisitionUnit>(standardSettings());
        platform::comm::attachSimulator(2, unit);
        Module().LngWorkPort2 = 2;
        w->layoutAcquisition();
    }
    void onOwnPort() { Module().IntDASerial = 1; }
    void behindTheLink() {
        Module().IntDASerial = 0;
        peer->onCommand = [this](SimLine& line, const std::string& cmd) {
            unit->command(line, cmd);
        };
    }
    void resetUnit() {
        unit->clearFaults();
        unit->setConnected(true);
        unit->settings() = standardSettings();
    }
    // The connect of ConnectSpec's last step, which holds BlnBusy.
    bool viaSpec() {
        w->BlnBusy = true;
        return w->ConnectDataAcquisitionViaSpec();
    }

    std::shared_ptr<sim::AcquisitionUnit> unit;
};

TEST_F(Kovrin, OwnPortConnectReadsTheSettingsBackEvenInDemoMode) {
    onOwnPort();
    unit->setByteTime(0.00104); // 9600 baud: the reply is still arriving after the 50 ms wait
    for (int lang : {1, 0}) {
        SCOPED_TRACE(lang);
        Module().IntLanguageMode = lang;
        unit->clearTrace();
        w->CboIntegral.setText("4");
        w->OptMonochromatorOut.setValue(true);
        bool busyMeanwhile = false;
        platform::RunAfter(0.3, [&] { busyMeanwhile = w->Busy(); });
        const double t0 = now();

        w->ConnectDataAcquisition();

        EXPECT_FALSE(Module().BlnSpecConnected);
        EXPECT_GE(now() - t0, 0.55 - 1e-9); // the two waits of Timer1
        EXPECT_TRUE(busyMeanwhile);
        EXPECT_FALSE(w->BlnBusy);
        EXPECT_EQ(unit->lines(), (std::vector<std::string>{"q", "a"}));
        EXPECT_TRUE(boxes_->shown.empty());
        EXPECT_TRUE(Module().BlnDAConnected);
        EXPECT_EQ(w->LblSampState.Caption(), connectedText(lang));
        EXPECT_FALSE(w->CmdReConnect.Visible());
        EXPECT_TRUE(w->MSComm2.PortOpen());
        EXPECT_EQ(w->StrDAField, standardFields);
        EXPECT_EQ(Module().StrDAParams, (KovrinModeDigits{"0", "0", "1", "0", "0", "0", "0"}));
        EXPECT_EQ(w->CboIntegral.Text(), "32");
        EXPECT_EQ(w->CboDelaytime.Text(), "100000");
        EXPECT_EQ(w->TxtDcOutA.Text(), "10.00");
        EXPECT_EQ(w->TxtDcOutB.Text(), ".00");
        EXPECT_EQ(w->CboAGain.Text(), "8");
        EXPECT_EQ(w->CboBGain.Text(), "1");
        for (OptionButton* b : {&w->OptFrequencyClose, &w->OptCommandTrigger, &w->OptAcquisitionOut,
                                &w->OptVoltageInputA, &w->OptVoltageInputB, &w->OptSingleChannel,
                                &w->OptSingleChannelA})
            EXPECT_TRUE(b->Value()) << b->Name();
        EXPECT_FALSE(w->OptRatioMethodAB.Enabled());
        EXPECT_FALSE(w->OptRatioMethodBA.Enabled());
    }
}

TEST_F(Kovrin, SettingsShowEveryModeDigitAndVoltage) {
    struct Case {
        const char* mode;
        int dcOut;
        std::vector<OptionButton*> selected;
        const char* volts;
    } cases[] = {
        {"1101011",
         2047,
         {&w->OptFrequency60, &w->OptSignalTrigger, &w->OptMonochromatorOut,
          &w->OptElectricityInputA, &w->OptVoltageInputB, &w->OptRatioMethod, &w->OptRatioMethodBA},
         "5.00"},
        {"2000100",
         409,
         {&w->OptFrequency50, &w->OptCommandTrigger, &w->OptVoltageInputA, &w->OptElectricityInputB,
          &w->OptSingleChannel, &w->OptSingleChannelA},
         "1.00"},
        // Digits with no button leave their groups as they were.
        {"3999920",
         0,
         {&w->OptFrequency50, &w->OptCommandTrigger, &w->OptVoltageInputA, &w->OptElectricityInputB,
          &w->OptSingleChannel, &w->OptSingleChannelA},
         ".00"},
    };
    behindTheLink();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        unit->settings().mode = c.mode;
        unit->settings().dcOutII = c.dcOut;
        ASSERT_TRUE(viaSpec());
        ASSERT_TRUE(Module().BlnDAConnected);
        for (OptionButton* b : c.selected)
            EXPECT_TRUE(b->Value()) << b->Name();
        EXPECT_EQ(w->TxtDcOutB.Text(), c.volts);
    }
    // Ratio mode disables the single channel's choice and leaves the order's.
    unit->settings().mode = "0000011";
    ASSERT_TRUE(viaSpec());
    EXPECT_FALSE(w->OptSingleChannelA.Enabled());
    EXPECT_FALSE(w->OptSingleChannelB.Enabled());
}

TEST_F(Kovrin, OwnPortFailuresLeaveTheUnitNotConnectedWithItsPortClosed) {
    enum Title { None, Prompt, AppTitle };
    struct Case {
        const char* what;
        std::function<void(sim::AcquisitionUnit&)> arrange;
        const char* english; // the box, or nothing
        const char* chinese;
        Title title;
        bool labelNotConnected; // else the label keeps its caption
    } cases[] = {
        {"handshake without CR", [](auto& u) { u.addFault("q", UnitFault::answer("OK")); },
         "Failed to connect to the data acquisition device.", "与数据采集器连接失败！", Prompt,
         false},
        {"silent unit", [](auto& u) { u.setConnected(false); },
         "Failed to connect to the data acquisition device.", "与数据采集器连接失败！", Prompt,
         false},
        {"E03 to a", [](auto& u) { u.addFault("a", UnitFault::answer("E03\r")); },
         "E03: Sampling times were not set.", "E03：未设置采样次数", AppTitle, false},
        {"E09 to a", [](auto& u) { u.addFault("a", UnitFault::answer("E09\r")); }, nullptr, nullptr,
         None, false},
        {"status 0",
         [](auto& u) {
             u.settings().status = "0";
             u.settings().integrationCount = 16;
         },
         "Failed to connect to the data acquisition device.", "与数据采集器连接失败！", Prompt,
         true},
        // A reply that never comes, or stops short, ends at a time-out.
        {"mute settings", [](auto& u) { u.addFault("a", UnitFault::mute()); },
         "Failed to connect to the data acquisition device.", "与数据采集器连接失败！", Prompt,
         true},
        {"cut settings", [](auto& u) { u.addFault("a", UnitFault::cut(12)); },
         "Failed to connect to the data acquisition device.", "与数据采集器连接失败！", Prompt,
         true},
        // An error code after the 50 ms wait is still the code, not a field.
        {"late E03",
         [](auto& u) {
             auto f = UnitFault::answer("E03\r");
             f.extraLatency = 0.2;
             u.addFault("a", f);
         },
         "E03: Sampling times were not set.", "E03：未设置采样次数", AppTitle, false},
    };
    onOwnPort();
    for (int lang : {1, 0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (lang ? " en" : " cn"));
            Module().IntLanguageMode = lang;
            resetUnit();
            w->ConnectDataAcquisition();
            ASSERT_TRUE(Module().BlnDAConnected);
            boxes_->clear();
            c.arrange(*unit);
            const double t0 = now();

            w->ConnectDataAcquisition();

            EXPECT_LT(now() - t0, 3.0);
            EXPECT_FALSE(Module().BlnDAConnected);
            EXPECT_FALSE(w->MSComm2.PortOpen());
            EXPECT_TRUE(w->CmdReConnect.Visible());
            EXPECT_FALSE(w->BlnBusy);
            EXPECT_EQ(w->LblSampState.Caption(),
                      c.labelNotConnected ? notConnectedText(lang) : connectedText(lang));
            EXPECT_EQ(w->CboIntegral.Text(), "32"); // the page keeps what it showed
            if (!c.english) {
                EXPECT_TRUE(boxes_->shown.empty());
                continue;
            }
            ASSERT_EQ(boxes_->shown.size(), 1u);
            const auto& box = boxes_->shown[0];
            EXPECT_EQ(box.prompt, lang ? c.english : c.chinese);
            EXPECT_EQ(box.buttons, platform::vbOKOnly);
            if (c.title == Prompt)
                EXPECT_EQ(box.title, std::optional<std::string>(lang ? "Prompt" : "提示"));
            else
                EXPECT_EQ(box.title, std::nullopt);
        }
    }
}

TEST_F(Kovrin, OwnPortRunTimeFailureEndsAnEarlierConnection) {
    writeFile("Ports.ini", "[Ports]\nCOM7=sim:absent\n");
    struct Case {
        const char* what;
        long port;
        const char* status;
        const char* english;
        const char* chinese;
    } cases[] = {
        {"no such port", 7, "1", "Can't open serial port 7.", "串口7无法打开"},
        {"no port number", 0, "1", "Can't open serial port 0.", "串口0无法打开"},
        {"status no number", 2, "x", "Can't open serial port 2.", "串口2无法打开"},
    };
    onOwnPort();
    for (int lang : {1, 0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (lang ? " en" : " cn"));
            Module().IntLanguageMode = lang;
            resetUnit();
            Module().LngWorkPort2 = 2;
            w->ConnectDataAcquisition();
            ASSERT_TRUE(Module().BlnDAConnected);
            boxes_->clear();
            Module().LngWorkPort2 = c.port;
            unit->settings().status = c.status;

            w->ConnectDataAcquisition();

            EXPECT_FALSE(Module().BlnDAConnected);
            EXPECT_TRUE(w->CmdReConnect.Visible());
            EXPECT_FALSE(w->MSComm2.PortOpen());
            EXPECT_FALSE(w->BlnBusy);
            ASSERT_EQ(boxes_->shown.size(), 1u);
            EXPECT_EQ(boxes_->shown[0].prompt, lang ? c.english : c.chinese);
            EXPECT_EQ(boxes_->shown[0].icon(), platform::vbInformation);
            EXPECT_EQ(boxes_->shown[0].title, std::nullopt);
        }
    }
}

TEST_F(Kovrin, ThroughTheLinkNoAnswerOfTheUnitLeavesTheMonochromatorConnected) {
    struct Case {
        const char* what;
        std::function<void(sim::AcquisitionUnit&)> arrange;
        bool silent; // E08: nothing changes but the flag
    } cases[] = {
        {"E08", [](auto& u) { u.setConnected(false); }, true},
        {"status 0", [](auto& u) { u.settings().status = "0"; }, false},
        {"E02", [](auto& u) { u.addFault("a", UnitFault::answer("E02\r")); }, false},
        {"mute", [](auto& u) { u.addFault("a", UnitFault::mute()); }, false},
        {"cut", [](auto& u) { u.addFault("a", UnitFault::cut(10)); }, false},
        {"status no number", [](auto& u) { u.settings().status = "x"; }, false},
        {"short mode", [](auto& u) { u.settings().mode = "00"; }, false},
    };
    behindTheLink();
    Module().BlnSpecConnected = true;
    for (int lang : {1, 0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (lang ? " en" : " cn"));
            Module().IntLanguageMode = lang;
            resetUnit();
            ASSERT_TRUE(viaSpec());
            ASSERT_TRUE(Module().BlnDAConnected);
            EXPECT_EQ(w->LblSampState.Caption(), connectedText(lang));
            EXPECT_EQ(w->StrDAField, standardFields);
            peer->commands.clear();
            c.arrange(*unit);
            const double t0 = now();

            EXPECT_TRUE(viaSpec());

            EXPECT_LE(now() - t0, 2.1);
            EXPECT_EQ(peer->commands, (std::vector<std::string>{"a"}));
            EXPECT_FALSE(Module().BlnDAConnected);
            EXPECT_FALSE(w->BlnBusy);
            EXPECT_TRUE(Module().BlnSpecConnected);
            EXPECT_TRUE(w->MSComm1.PortOpen());
            EXPECT_TRUE(boxes_->shown.empty());
            if (c.silent) {
                EXPECT_EQ(w->LblSampState.Caption(), connectedText(lang));
                EXPECT_FALSE(w->CmdReConnect.Visible());
                EXPECT_EQ(w->StrDAField, standardFields);
            } else {
                EXPECT_EQ(w->LblSampState.Caption(), notConnectedText(lang));
                EXPECT_TRUE(w->CmdReConnect.Visible());
                EXPECT_EQ(w->StrDAField, KovrinFields{});
            }
        }
    }
    // Only a link that cannot be written fails the connect.
    w->MSComm1.setPortOpen(false);
    EXPECT_FALSE(viaSpec());
    EXPECT_FALSE(w->BlnBusy);
}

TEST_F(Kovrin, ThroughTheSimulatedMonochromatorTwoConnectsInARowBothFindTheUnit) {
    w->MSComm1.setPortOpen(false);
    auto mono = std::make_shared<sim::Monochromator>();
    platform::comm::attachSimulator(1, mono);
    w->MSComm1.setPortOpen(true);
    mono->setChainedUnit(unit);
    Module().IntDASerial = 0;
    Module().IntLanguageMode = 1;

    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(viaSpec());
        EXPECT_TRUE(Module().BlnDAConnected) << i;
        EXPECT_EQ(w->StrDAField, standardFields) << i;
    }
    EXPECT_EQ(mono->lines(), (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(w->LblSampState.Caption(), "Connected");

    // Nothing behind the monochromator: its "E08" only clears the flag.
    mono->setChainedUnit(std::shared_ptr<sim::ChainedUnit>{});
    EXPECT_TRUE(viaSpec());
    EXPECT_FALSE(Module().BlnDAConnected);
    EXPECT_EQ(w->LblSampState.Caption(), "Connected");
    EXPECT_TRUE(boxes_->shown.empty());
}

TEST_F(Kovrin, ReadingsOnEitherAttachment) {
    struct Case {
        int serial;
        const char* mode;
        long a, b;
        std::optional<std::string> refusal;
        std::optional<long> A;
        long B;
    } cases[] = {
        {1, "0000000", 5, -1, std::nullopt, 5, 0},
        {1, "0000001", 5, -1, std::nullopt, -1, 0}, // channel B alone
        {1, "0000010", 5, -1, std::nullopt, 5, -1},
        {0, "0000000", -32768, 0, std::nullopt, -32768, 0},
        {0, "0000010", 32767, -2, std::nullopt, 32767, -2},
        {0, "0000011", 32767, -2, std::nullopt, -2, 32767}, // B read first
        {1, "0000000", 5, 0, "E02\r", std::nullopt, 0},
        {0, "0000010", 5, 0, "E02\r", std::nullopt, 0},
        {0, "0000000", 5, 0, "E08\r", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.serial << " " << c.mode << " " << c.a);
        resetUnit();
        unit->settings().mode = c.mode;
        unit->setSample(c.a, c.b);
        if (c.serial == 1) {
            onOwnPort();
            w->ConnectDataAcquisition();
        } else {
            behindTheLink();
            viaSpec();
        }
        ASSERT_TRUE(Module().BlnDAConnected);
        if (c.refusal) unit->addFault("I", UnitFault::answer(*c.refusal));

        w->ExchangeDA("I");

        const auto s = DecodeKovrinSample(w->DAReceiver(), KovrinRatioMode(Module().StrDAParams));
        ASSERT_EQ(s.has_value(), c.A.has_value()) << testing::PrintToString(w->DAReceiver());
        if (!s) continue;
        EXPECT_EQ(s->A, *c.A);
        EXPECT_EQ(s->B, c.B);
    }
}

TEST_F(Kovrin, ChannelModeSetsOnlyTheChannelButtons) {
    behindTheLink();
    Module().StrDAParams = {"9", "9", "9", "9", "9", "9", "9"};
    w->OptCommandTrigger.setValue(true);
    unit->settings().mode = "0100011";

    w->GetChannelMode();

    EXPECT_TRUE(w->OptRatioMethod.Value());
    EXPECT_TRUE(w->OptRatioMethodBA.Value());
    EXPECT_FALSE(w->OptSingleChannelA.Enabled());
    EXPECT_FALSE(w->OptSingleChannelB.Enabled());
    EXPECT_TRUE(w->OptRatioMethodAB.Enabled());
    EXPECT_TRUE(w->OptRatioMethodBA.Enabled());
    EXPECT_TRUE(w->OptCommandTrigger.Value()); // not a channel button
    EXPECT_EQ(Module().StrDAParams, (KovrinModeDigits{"9", "9", "9", "9", "9", "9", "9"}));
    EXPECT_EQ(w->StrDAField, KovrinFields{});
    EXPECT_FALSE(Module().BlnDAConnected);

    // Replies that are not status 1 change nothing.
    for (auto arrange : std::vector<std::function<void()>>{
             [&] { unit->addFault("a", UnitFault::mute()); },
             [&] { unit->settings().status = "0"; },
             [&] { unit->addFault("a", UnitFault::answer("E02\r")); }}) {
        resetUnit();
        unit->settings().mode = "0000000";
        arrange();
        w->GetChannelMode();
        EXPECT_TRUE(w->OptRatioMethod.Value());
        EXPECT_TRUE(w->OptRatioMethodBA.Value());
    }

    // Status 1 without digits 5 and 6 is the caller's run-time failure.
    struct Bad {
        const char* reply;
        int number;
    } bad[] = {{"1\r0\rOK\r", 9}, {"1\r0\r32\r20000\r00000\r0\r0\r0\r0\r0\r0\rOK\r", 13}};
    for (const auto& b : bad) {
        resetUnit();
        unit->addFault("a", UnitFault::answer(b.reply));
        try {
            w->GetChannelMode();
            ADD_FAILURE() << "no error for " << testing::PrintToString(b.reply);
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.Number(), b.number);
        }
    }
}

// After a reading, the choices under the mode read back can be made, a change
// of mode by the user moves which pair can be chosen, and the reconnect button
// connects the unit on its own port again.
TEST_F(Kovrin, ModeChoicesAndReconnectWorkAfterAReading) {
    behindTheLink();
    w->SSTab1.setTab(1);
    w->SSTab4.setTab(1);
    unit->settings().mode = "0000010"; // ratio, A then B
    ASSERT_TRUE(viaSpec());
    ASSERT_TRUE(w->OptRatioMethod.Value());
    w->OptRatioMethodBA.click();
    EXPECT_TRUE(w->OptRatioMethodBA.Value());

    struct Step {
        OptionButton* mode;
        bool single;
    } steps[] = {{&w->OptSingleChannel, true}, {&w->OptRatioMethod, false}};
    for (const auto& s : steps) {
        s.mode->click();
        EXPECT_TRUE(s.mode->Value()) << s.mode->Name();
        EXPECT_EQ(w->OptSingleChannelA.Enabled(), s.single) << s.mode->Name();
        EXPECT_EQ(w->OptSingleChannelB.Enabled(), s.single) << s.mode->Name();
        EXPECT_EQ(w->OptRatioMethodAB.Enabled(), !s.single) << s.mode->Name();
        EXPECT_EQ(w->OptRatioMethodBA.Enabled(), !s.single) << s.mode->Name();
    }

    onOwnPort();
    unit->clearTrace();
    Module().BlnDAConnected = false;
    w->CmdReConnect.setVisible(true);
    w->CmdReConnect.click();
    EXPECT_EQ(unit->lines(), (std::vector<std::string>{"q", "a"}));
    EXPECT_TRUE(Module().BlnDAConnected);
    EXPECT_FALSE(w->CmdReConnect.Visible());
}
