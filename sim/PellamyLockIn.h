#pragma once
// A simulated 5210 lock-in amplifier on its serial port "9600,N,8,1".
//
// Protocol: a command is a mnemonic and, for a setting, a blank and its
// value ("SEN 8"). Commands end with CR (a query's CR LF is taken as well);
// every command is answered, and every answer ends with CR LF: a query with
// its value, a setting with CR LF alone. A value outside a setting's range,
// or no number, leaves it as it was; an unknown command is answered CR LF.
// The amplifier needs its characters paced (by default 50 ms apart).
//
// Queries: "ID" 5210; "TC" the time-constant code; "SEN" the sensitivity code
// 0 .. 15 (100 nV to 3 V full scale); "MAG" the magnitude in ten-thousandths
// of the full scale, a whole number.
#include "LineInstrument.h"

#include <functional>
#include <string>
#include <vector>

namespace sim {

struct PellamySettings {
    int tc = 6;  // TC: 0 .. 13
    int sen = 8; // SEN: 0 .. 15
};

class PellamyLockIn final : public LineInstrument {
public:
    PellamyLockIn();

    PellamySettings& settings() { return s_; }
    const PellamySettings& settings() const { return s_; }
    // What "ID" answers (a wrong identity is a knob).
    void setIdentity(std::string id) { identity_ = std::move(id); }

    // The magnitude the amplifier measures (volts), asked at every reading.
    void setSignal(std::function<double()> signal) { signal_ = std::move(signal); }
    double signal() const { return signal_ ? signal_() : 0.0; }

    // Setting commands heard (mnemonic, value text), in order.
    const std::vector<std::pair<std::string, std::string>>& writes() const { return writes_; }

    // Volts of full scale of sensitivity code n (0 outside 0 .. 15).
    static double fullScale(int code);

private:
    std::optional<std::string> unknown(const std::string& line) override;
    void setting(const std::string& name, int& field, int lo, int hi);

    PellamySettings s_;
    std::string identity_ = "5210";
    std::function<double()> signal_;
    std::vector<std::pair<std::string, std::string>> writes_;
};

} // namespace sim
