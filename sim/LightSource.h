#pragma once
// A simulated composite light source on its serial port, "9600,N,8,1": a
// deuterium and a tungsten lamp behind one shutter (closed: deuterium, open:
// tungsten), with the shutter's open and close times, 0 to 99 ms, kept by the
// device.
//
// Protocol: "$" and two characters, some with two digits, then CR; every
// answer ends with CR.
//   "$?L"       status: "$?L" and the state digit (0 deuterium, 1 tungsten,
//               2 lamps warming up)
//   "$TC" "$TO" close / open the shutter: the command comes back on success;
//               a shutter that cannot move answers "$T" and its fault digit
//   "$?O" "$?C" open / close time: the command and the time in two digits
//   "$SO"nn "$SC"nn set the open / close time: the command comes back;
//               "E3" when nn is not two digits, "E4" when the time is above
//               the device's limit
//   a line without the "$" gets "E1", an unknown command "E2".
#include "LineInstrument.h"

#include <string>

namespace sim {

class LightSource final : public LineInstrument {
public:
    LightSource();

    bool shutterOpen() const { return shutterOpen_; }
    int openTime() const { return openTime_; }
    int closeTime() const { return closeTime_; }
    void setTimes(int open, int close) { openTime_ = open, closeTime_ = close; }

    // Knobs: the lamps still warming up (state 2); a shutter that is stuck
    // answers "$T" and this digit (0: it moves); the longest time it takes.
    void setWarmingUp(bool on) { warming_ = on; }
    void setShutterFault(int digit) { shutterFault_ = digit; }
    void setTimeLimit(int ms) { timeLimit_ = ms; }

private:
    std::optional<std::string> unknown(const std::string& line) override;
    std::optional<std::string> shutter(const std::string& command, bool open);
    std::optional<std::string> setTime(const std::string& command, const std::string& argument,
                                       int& time);

    bool shutterOpen_ = false;
    int openTime_ = 10;
    int closeTime_ = 10;
    bool warming_ = false;
    int shutterFault_ = 0;
    int timeLimit_ = 99;
};

} // namespace sim
