// The acquisition settings page: the whole configuration sent to the unit,
// read back and shown as the unit now holds it.
#include "Kovrin.h"

#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/link/Protocol.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"

#include <cmath>

namespace moravel {

namespace {
// Checks the boxes of the settings page, asks for confirmation, then sends the unit its
// configuration as one fixed series of exchanges and asks what it now holds. The option buttons
// are folded into the mode digits kept in the module, other values into the field array, and both
// are emptied before the read-back so that old values cannot pass for the unit's answer. The busy
// flag goes up for the exchanges and comes down whether they finish or throw. The reconnect button
// either connects afresh or runs the whole sending again.
enum DataType { Byte = 1, Integer = 2, Long = 3, Single = 4 };

std::string digit(bool one) {
    return one ? "1" : "0";
}
} // namespace

// Only a button pair with a selection rewrites its digit; a pair with neither button on keeps the
// digit of previous, or "0" where that was empty. Empty digits do occur, since CmdDASet_Click
// clears them before its read-back.
KovrinModeDigits FrmSpectrograph::modeDigitsOfPage(long count, const KovrinModeDigits& previous) {
    KovrinModeDigits d = previous;
    for (auto& v : d)
        if (v.empty()) v = "0";
    // These three lines must stay ahead of the count test: with the 50 button on, 32 integrations
    // leave the digit at "2", while 16 turn it back into "0".
    if (OptFrequencyClose.Value()) d[0] = "0";
    if (OptFrequency60.Value()) d[0] = "1";
    if (OptFrequency50.Value()) d[0] = "2";
    // The rejection works only over 32 integrations.
    if (count != 32) d[0] = "0";
    // Every reading of the program is commanded by "I": the unit is always
    // set to the command trigger, whatever the trigger buttons show; the
    // read-back then shows the trigger the unit really uses.
    d[1] = "0";
    // Testing both buttons first tells "the first one chosen", which gives "0", from "none
    // chosen", which leaves the digit alone. The pairs below work the same way.
    if (OptMonochromatorOut.Value() || OptAcquisitionOut.Value())
        d[2] = digit(OptAcquisitionOut.Value());
    if (OptVoltageInputA.Value() || OptElectricityInputA.Value())
        d[3] = digit(OptElectricityInputA.Value());
    if (OptVoltageInputB.Value() || OptElectricityInputB.Value())
        d[4] = digit(OptElectricityInputB.Value());
    // Digits 5 and 6 belong together: 5 holds the method, 6 the choice within it. Single channel B
    // gives "0" and "1", the BA ratio "1" and "1". CmdStability_Click reads both to choose the
    // number of curves and the channel captions.
    if (OptSingleChannel.Value()) {
        d[5] = "0";
        if (OptSingleChannelA.Value() || OptSingleChannelB.Value())
            d[6] = digit(OptSingleChannelB.Value());
    } else if (OptRatioMethod.Value()) {
        d[5] = "1";
        if (OptRatioMethodAB.Value() || OptRatioMethodBA.Value())
            d[6] = digit(OptRatioMethodBA.Value());
    }
    return d;
}

void FrmSpectrograph::CmdDASet_Click() {
    auto& m = Module();
    // 1. The boxes, in order; the first that fails takes the focus.
    if (!CheckDataRange("1", "32", CboIntegral.Text(), Byte)) {
        CboIntegral.SetFocus();
        return;
    }
    if (!CheckDataRange("50", "1500000", CboDelaytime.Text(), Long)) {
        platform::MsgBox(
            Lang("扫描稳定时间数值范围在50与1500000之间的整数！",
                 "The range of stable scanning time should be an integer between 50 and 1500000."),
            platform::vbOKOnly, std::string());
        CboDelaytime.SetFocus();
        return;
    }
    // One row for each remaining box, checked in this order up to the first failure. The box is
    // held by reference so that the focus goes to the control itself.
    struct Check {
        Control& box;
        std::string text;
        const char* min;
        const char* max;
        int type;
    } const checks[] = {
        {TxtDcOutA, TxtDcOutA.Text(), "0", "10", Single},
        {TxtDcOutB, TxtDcOutB.Text(), "0", "10", Single},
        {CboAGain, CboAGain.Text(), "1", "256", Integer},
        {CboBGain, CboBGain.Text(), "1", "256", Integer},
    };
    for (const auto& c : checks)
        if (!CheckDataRange(c.min, c.max, c.text, c.type)) {
            c.box.SetFocus();
            return;
        }
    // 2., 3.
    if (!m.BlnSpecConnected) {
        platform::MsgBox(Lang("Demo模式下没有此功能！", "Can't use this functiong in demo mode."),
                         platform::vbOKOnly, std::string());
        return;
    }
    if (Busy()) return;
    // 4.
    if (platform::MsgBox(Lang("确认此项操作了吗？", "Are you sure to continue?"),
                         platform::vbOKCancel, std::string()) != platform::vbOK)
        return;

    // Declared outside the try because the notice that depends on it is shown after the block,
    // once the busy flag is down.
    bool pathChanged = false;
    try {
        // 5. The settings, as the page gives them.
        const long count = static_cast<long>(std::trunc(platform::Val(CboIntegral.Text())));
        StrDAField[0] = "1";
        StrDAField[1] = std::to_string(count);
        StrDAField[2] =
            std::to_string(platform::CLng(platform::Val(CboDelaytime.Text()) / 5 + 0.5));
        // The stored digits are replaced before anything is sent; the old ones go in as the
        // fallback for pairs with nothing selected.
        m.StrDAParams = modeDigitsOfPage(count, m.StrDAParams);
        // A changed digit 2 is only written to System.ini. IntDASerial keeps its value here, so
        // the program goes on with the old connection path until it is opened again.
        if (platform::Val(m.StrDAParams[2]) != m.IntDASerial) {
            WriteIni("SystemKovrinSet", "System_Kovrin", m.StrDAParams[2], "System.ini");
            pathChanged = true;
        }
        // The gain goes out as a power of two, rounded down: 1 gives 0, 100 gives 6 and 256 gives
        // 8. The range check above keeps the value at 1 or more, so the logarithm exists and is
        // not negative.
        auto gainExponent = [](const std::string& text) {
            return std::to_string(static_cast<long>(std::floor(std::log2(platform::Val(text)))));
        };
        // Maps 0 to 10 on the page onto 0 to 4095: 2.5 gives 1023.75 and is sent as 1024, 10 is
        // sent as 4095.
        auto dcCode = [](const std::string& text) {
            return std::to_string(platform::CLng(platform::Val(text) * 4095 / 10));
        };
        const bool channelB =
            OptSingleChannel.Value() ? OptSingleChannelB.Value() : OptRatioMethodBA.Value();
        // The digits travel as one string in index order: 0, 0, 1, 0, 0, 1, 0 make it begin with
        // 0010010.
        std::string mode;
        for (const auto& d : m.StrDAParams)
            mode += d;
        // The order is part of the meaning: X0 and X1 are followed by the gains of A and B, O0 and
        // O1 by their output codes. An entry moved on its own would put a value behind the wrong
        // command.
        const std::string commands[] = {"A" + StrDAField[0],
                                        StrDAField[1],
                                        StrDAField[2],
                                        mode,
                                        "+1",
                                        "+1",
                                        "X0",
                                        gainExponent(CboAGain.Text()),
                                        "X1",
                                        gainExponent(CboBGain.Text()),
                                        channelB ? "D1" : "D0",
                                        "O0",
                                        dcCode(TxtDcOutA.Text()),
                                        "O1",
                                        dcCode(TxtDcOutB.Text())};
        // 6. Fifteen exchanges; their replies are judged by the read-back.
        for (const auto& c : commands) {
            BlnBusy = true;
            ExchangeDA(c, 2);
        }
        // 7.
        for (auto& f : StrDAField)
            f.clear();
        for (auto& d : m.StrDAParams)
            d.clear();
        // 8., 9.
        BlnBusy = true;
        ExchangeDA("a", 2);
        // A reply of exactly E08 and CR is not parsed, and the label, the reconnect button and the
        // connected flag stay as they were.
        if (DAReceiver() != std::string("E08") + CR) {
            // 10., 11.
            const auto read = ReadDASettings(DAReceiver());
            const bool ready = read == DASettings::Ready;
            LblSampState.setCaption(ready ? Lang("联接成功", "Connected")
                                          : Lang("联接失败", "Not Connected"));
            CmdReConnect.setVisible(!ready);
            m.BlnDAConnected = ready;
            // NotReady still brings settings to show, although the label then reads as not
            // connected. Results other than these two drop the fields and end in the message box.
            if (ready || read == DASettings::NotReady) {
                ShowDASettings("0.000");
            } else {
                // A cut, mute or garbled read-back shows nothing of itself:
                // the page keeps what the user typed.
                for (auto& f : StrDAField)
                    f.clear();
                platform::MsgBox(Lang("与数据采集器连接失败！",
                                      "Failed to connect to the data acquisition device."),
                                 platform::vbOKOnly, Lang("提示", "Prompt"));
            }
        }
    } catch (const std::exception&) {
        // A port that cannot be written, a value the page cannot show.
        BlnBusy = false;
        ProcedureErrorBox("CmdDASet_Click", ErrorWording::Calling);
        return;
    }
    // 12.
    BlnBusy = false;
    if (pathChanged)
        platform::MsgBox(Lang("数据采集器连接模式已经更改，请重新打开软件！",
                              "The connection mode of data acquisition device has changed, "
                              "please open the software again."),
                         platform::vbOKOnly, std::string());
}

// With IntDASerial at 1 the link is opened again directly. Otherwise the page is sent in full,
// with its checks and its question, since a read-back that comes out Ready marks the unit as
// connected.
void FrmSpectrograph::CmdReConnect_Click() {
    if (Module().IntDASerial == 1)
        ConnectDataAcquisition();
    else
        CmdDASet_Click();
}

} // namespace moravel
