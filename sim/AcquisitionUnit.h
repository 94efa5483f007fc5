#pragma once
// A simulated two-channel data-acquisition unit. It answers on a serial port
// of its own (attach it as a SimPeer to a COM number) or chained behind the
// simulated monochromator (Monochromator::setChainedUnit), where its answers
// travel back on the monochromator's line.
//
// Commands (each a line ended by CR):
//   "q"  handshake: "OK" CR;
//   "a"  settings: eleven fields, each ended by CR, then "OK" CR;
//   "I"  one reading: three bytes per channel (seven bits a byte, lowest
//        first; two channels in ratio mode), then "OK" CR;
//   "A" + number opens the configuration: the next 14 lines are, in order,
//        integration count, settle-time code, the seven mode digits, "+1",
//        "+1", "X0", gain exponent A, "X1", gain exponent B, "D0"/"D1", "O0",
//        code of output I, "O1", code of output II. Each is answered "OK" CR
//        (a value that does not fit "E02" CR) and the settings change.
//   anything else: "E02" CR.
// Mode digit 5 chooses one channel (0) or two (1) per reading; digit 6 the
// channel (0 A, 1 B) in single mode, the order (0 A then B, 1 B then A) in
// ratio mode: the channel read first comes first.
//
// A unit that is not connected is silent on its own port; behind the
// monochromator every line it would get is answered "E08" CR, the
// monochromator's word that nothing answers behind it.
#include "Monochromator.h"

#include "platform/comm/Simulator.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

// What "a" reports, field by field.
struct AcquisitionSettings {
    std::string status = "1";           // field 0: "1" ready
    std::string field1 = "0";           // field 1: unused by the program
    std::int32_t integrationCount = 32; // field 2
    std::int32_t settleCode = 20000;    // field 3: settle time in units of 5 us
    std::string mode = "0000000";       // field 4: the seven mode digits
    std::string field5 = "0";           // fields 5 and 6: unused
    std::string field6 = "0";
    std::int32_t dcOutI = 0;           // field 7: 0 .. 4095 for 0 .. 10 V
    std::int32_t dcOutII = 0;          // field 8
    std::int32_t gainA = 0;            // field 9: gain = 2 to this power
    std::int32_t gainB = 0;            // field 10
    std::string channelCommand = "D0"; // the last "D0"/"D1" of a configuration
};

// A misbehaviour for the command that matches (the line exactly, without its
// CR; "" matches every line).
struct UnitFault {
    // The answer in place of the unit's own ("" gives no answer at all); the
    // command is still carried out (a configuration line still changes the
    // settings, a reading still counts).
    std::optional<std::string> reply;
    // Only this many bytes of the answer go out (a reply cut short).
    std::size_t keep = std::string::npos;
    std::size_t splitAt = 0; // > 0: the answer arrives in two pieces ...
    double splitGap = 0.0;   // ... the second this much later
    double extraLatency = 0.0;
    int times = 0; // 0: every matching command; n: the next n of them

    static UnitFault answer(std::string text) {
        UnitFault f;
        f.reply = std::move(text);
        return f;
    }
    static UnitFault mute() { return answer(""); }
    static UnitFault cut(std::size_t bytes) {
        UnitFault f;
        f.keep = bytes;
        return f;
    }
    // The answer in two pieces, the first `at` bytes long, the second `gap`
    // seconds after it.
    static UnitFault split(std::size_t at, double gap) {
        UnitFault f;
        f.splitAt = at;
        f.splitGap = gap;
        return f;
    }
    static UnitFault late(double seconds) {
        UnitFault f;
        f.extraLatency = seconds;
        return f;
    }
    UnitFault count(int n) const {
        UnitFault f = *this;
        f.times = n;
        return f;
    }
};

class AcquisitionUnit final : public LineInstrument, public ChainedUnit {
public:
    // Its own port runs at "9600,N,8,1"; behind the monochromator the
    // monochromator's port decides.
    explicit AcquisitionUnit(AcquisitionSettings settings = {});

    // What "a" reports; the configuration sequence changes it, tests may too.
    AcquisitionSettings& settings() { return s_; }
    const AcquisitionSettings& settings() const { return s_; }
    // The eleven fields and "OK" CR, as "a" is answered.
    std::string settingsReply() const;

    void setConnected(bool on) { connected_ = on; }
    bool connected() const { return connected_; }
    // Seconds per byte on the wire (9600 baud: about 0.00104); 0 sends each
    // answer in one piece.
    void setByteTime(double seconds) { byteTime_ = seconds; }

    // The counts of channels A and B that every "I" reads. Negative counts
    // go out as their 16-bit pattern; raw values above 65535 (up to 2^21 - 1)
    // as they are.
    void setSample(long a, long b = 0);
    // The counts of the n-th reading (0 first), in place of setSample.
    void setSampleSource(std::function<std::pair<long, long>(int n)> source) {
        source_ = std::move(source);
    }
    int readings() const { return readings_; }

    void addFault(std::string command, UnitFault fault);
    void clearFaults() { faults_.clear(); }

    // The line-level answer (no timing, faults applied): what the unit gives
    // back to one line, or nothing. For Monochromator::setChainedUnit's
    // function form, or a test's own peer.
    std::optional<std::string> answer(const std::string& line);

    // The three bytes of one count, and the count whose bytes these are (so
    // that a test can ask for a sample holding CR, NUL or "N" CR).
    static std::string encodeCount(long value);
    static long countOf(const std::string& threeBytes);

    // What went over the wire, on either attachment: lines() holds the lines
    // received (without CR), replies() every byte sent (LineInstrument).

    // Behind the monochromator.
    void command(platform::comm::SimLine& line, const std::string& text) override;

private:
    struct Planned {
        std::optional<std::string> text;
        double delay = 0.0;
        std::size_t splitAt = 0;
        double splitGap = 0.0;
    };
    Planned plan(const std::string& line, bool behindMonochromator);
    std::string execute(const std::string& line);
    std::string configure(const std::string& line);
    std::string reading();
    void emit(platform::comm::SimLine& line, const Planned& p);
    // Own port.
    void handleLine(platform::comm::SimLine& line, const std::string& text) override;

    AcquisitionSettings s_;
    bool connected_ = true;
    double byteTime_ = 0.0;
    long sampleA_ = 0;
    long sampleB_ = 0;
    std::function<std::pair<long, long>(int)> source_;
    int readings_ = 0;
    std::vector<std::pair<std::string, UnitFault>> faults_;
    int configurationLine_ = 0; // 1 .. 14 while a configuration runs
};

} // namespace sim
