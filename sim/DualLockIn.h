#pragma once
// A simulated dual-channel lock-in amplifier (the 830) or its single-channel
// build (the 810) on its serial port, "9600,N,8,1".
//
// Protocol: a command is a mnemonic, "?" for a query, and its arguments
// separated by commas ("SENS26", "SENS?", "DDEF1,0,0", "DDEF?1", "SNAP?1,2");
// each ends with CR. A query is answered with its value(s) and CR, never LF,
// and only while the reply interface (OUTX) is 0, the serial link: with OUTX
// 1 the answers go to the other interface and nothing comes back here. A
// setting or an action is never answered. A value outside a setting's range
// leaves the setting as it was; an unknown command is ignored.
//
// The 810 takes "DDEF?" / "DDEF" + display + "," + ratio, "FPOP?" / "FPOP" +
// which and "OUTR?" without a channel; the 830 wants the channel first.
//
// Readings: "OUTP?" 1 X, 2 Y, 3 R, 4 theta (degrees); X and Y are R turned by
// minus the reference phase (PHAS). R comes from the signal source (volts, or
// amperes on a current input), so a scene can drive it.
#include "LineInstrument.h"

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace sim {

struct DualLockInSettings {
    // Every single-valued setting by its mnemonic: SENS, OFLT, OFSL, SYNC,
    // RMOD, ISRC, IGND, ICPL, ILIN, FMOD, RSLP, HARM, KCLK, ALRM, SRAT, SEND,
    // TSTR, OUTX, PHAS, FREQ, SLVL.
    std::map<std::string, double> values;
    std::array<std::pair<int, int>, 2> display{};         // DDEF per channel: display, ratio
    std::array<int, 2> frontOutput{};                     // FPOP per channel
    std::array<std::pair<double, int>, 3> offsetExpand{}; // OEXP for X, Y, R
    std::array<double, 4> auxOut{};                       // AUXV 1 .. 4, volts
    std::array<double, 4> auxIn{0.1, 0.2, 0.3, 0.4};      // OAUX? 1 .. 4, volts
    int bufferPoints = 0;                                 // SPTS?
    int lastStatusQuery = 0;                              // the index of LIAS?
};

// The amplifier's state after "*RST".
DualLockInSettings defaultDualLockInSettings();

class DualLockIn final : public LineInstrument {
public:
    enum class Model { Dual830, Single810 };
    explicit DualLockIn(Model model = Model::Dual830);

    Model model() const { return model_; }
    DualLockInSettings& settings() { return s_; }
    const DualLockInSettings& settings() const { return s_; }
    // The value of one setting by mnemonic (0 when it has none).
    double setting(const std::string& mnemonic) const;

    // The "*IDN?" answer (a wrong identity is a knob).
    void setIdentity(std::string text) { identity_ = std::move(text); }
    const std::string& identity() const { return identity_; }

    // The magnitude R the amplifier measures, asked at every reading.
    void setSignal(std::function<double()> signal) { signal_ = std::move(signal); }
    double signal() const { return signal_ ? signal_() : 0.0; }

    // Setting commands heard (mnemonic, argument text), in order.
    const std::vector<std::pair<std::string, std::string>>& writes() const { return writes_; }

    // Replies: numbers as the amplifier prints them.
    static std::string number(double v);

private:
    void setScalar(const std::string& name, double lo, double hi, bool whole);
    std::optional<std::string> answer(std::optional<std::string> text) const;
    double reading(int index) const;

    Model model_;
    DualLockInSettings s_;
    std::string identity_;
    std::function<double()> signal_;
    std::vector<std::pair<std::string, std::string>> writes_;
};

} // namespace sim
