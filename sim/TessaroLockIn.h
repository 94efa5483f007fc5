#pragma once
// A simulated 7225 lock-in amplifier, or the 7265 (its identity and
// nothing else differs here), on its serial port "9600,E,7,1".
//
// Protocol: a command is a mnemonic and, for a setting, a blank and its
// value ("IMODE 1", "TC 12"); "VMODE3", "SEN12" and "AUTOMATIC1" also take
// the value straight after the mnemonic. Each command ends with CR; a query
// is answered with its value and CR, a setting is not answered. Blanks after
// a command are ignored ("X. "). A value outside a setting's range, or no
// number at all, leaves it as it was; an unknown command is not answered.
// The amplifier needs its characters paced (by default 5 ms apart): a
// command written at once loses characters.
//
// Queries: "ID" the model number; "DD" the delimiter code (13 until "DD 44");
// "IE", "IMODE", "VMODE", "SEN", "TC" the codes; "TC." the time constant in
// seconds; "SEN." the full scale in volts; "LF" the line filter ("3 1": both
// notches, 50 Hz); "MAG." the magnitude (volts, or amperes on a current
// input), "PHA." degrees, "X.", "Y.", "XY.", "MP." pairs joined by the
// delimiter, "FRQ." hertz. "ADF 1" restores the settings below.
#include "LineInstrument.h"

#include <functional>
#include <string>
#include <vector>

namespace sim {

struct TessaroSettings {
    int referenceInput = 0; // IE: 0 internal, 1 rear, 2 front
    int imode = 0;          // IMODE: 0 voltage, 1 current high bandwidth, 2 low noise
    int vmode = 1;          // VMODE: 0 grounded, 1 A, 2 -B, 3 A-B
    int sen = 24;           // SEN: 1 .. 27 (2 nV .. 1 V in 1-2-5 steps)
    int tc = 11;            // TC: 0 .. 29
    int lineMode = 3;       // LF: first number (0 .. 3)
    int line50 = 1;         // LF: second number, 1 for 50 Hz
    int delimiter = 13;     // DD: the character code between two values
    int automatic = 0;      // AUTOMATIC
    double frequency = 1000.0;
    double phase = 0.0; // of the signal against the reference, degrees
};

class TessaroLockIn final : public LineInstrument {
public:
    // `model` 7225 or 7265.
    explicit TessaroLockIn(int model = 7225);

    TessaroSettings& settings() { return s_; }
    const TessaroSettings& settings() const { return s_; }
    // What "ID" answers (a wrong identity is a knob).
    void setIdentity(std::string id) { identity_ = std::move(id); }

    // The magnitude the amplifier measures, asked at every reading.
    void setSignal(std::function<double()> signal) { signal_ = std::move(signal); }
    double signal() const { return signal_ ? signal_() : 0.0; }

    // Setting commands heard (mnemonic, value text), in order.
    const std::vector<std::pair<std::string, std::string>>& writes() const { return writes_; }

    // Seconds of time-constant code n, volts of sensitivity code n.
    static double timeConstant(int code);
    static double fullScale(int code);

private:
    void setting(const std::string& name, int& field, int lo, int hi);
    std::string pair(double a, double b) const;

    TessaroSettings s_;
    std::string identity_;
    std::function<double()> signal_;
    std::vector<std::pair<std::string, std::string>> writes_;
};

} // namespace sim
