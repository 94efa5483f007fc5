#pragma once
// A simulated scanning grating monochromator: the instrument's side of the
// serial link, with its turret, gratings, filter wheel, exit mirror and
// power-on record, answering every command of its command set.
//
// It is a SimPeer: attached to a COM number it answers the program on the
// program's own clock (virtual in tests); served by PtyServer it answers a
// real serial device path on the real clock (the monochromator-sim program).
//
// Motion rate: the drive turns at stepsPerSecond(speed) = 100 + 20 * speed
// steps per second (speed 0 .. 255: 100 .. 5200 steps/s). While the turret
// moves the instrument sends one report byte every reportPeriod (10 ms)
// carrying the steps made in that period (1 .. 53, so a report never exceeds
// 64), then the end mark: a 0 byte and "OK" CR, together with the last report.
// A stream goes one way, so its bytes never end like a reply terminator.
// "G" + g drives to grating g's switch step; "H" drives to grating 1's zero
// order without reports and ends with "OK" CR alone; "*" stops a running
// motion at once with the end mark and is never answered otherwise. While a
// motion (or an exit-mirror turn) runs the instrument hears only "*".
//
// Answers besides the command set's own: every reply with values ends in
// "OK" CR; "N" CR for an item the instrument lacks (an absent grating, the
// filter wheel or the motorised exit when not fitted); "E02" CR for a bad
// argument, or for a query of the read sequence ("L", "T", "P", "A", "W", "F",
// "p"+g+"8") or a parameter write sent outside its sequence; "E01" CR for an
// unknown command or a value line that nothing expects. Every value line of a
// write is answered "OK" CR.
#include "LineInstrument.h"
#include "PtyServer.h"
#include "platform/comm/Simulator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct GratingData {
    bool present = true;
    std::int32_t zeroStep = 0;      // turret step of the zero order
    std::int32_t rawEmendation = 0; // K x 1000 (K x 100 below 150 lines/mm), as stored
    std::int32_t linesPerMm = 1200;
    std::int32_t blazeNm = 500;
    std::int32_t switchStep = 0;           // where "G" takes the turret for this grating
    std::int32_t mirrorSwitchStep = 0;     // exit-mirror switching step ("A")
    std::vector<std::int32_t> filterTable; // step of pair k = 1 .. M (the last is the end mark)
};

enum class ParameterState {
    Valid,     // "Q" answers "OK"
    Missing,   // "Q" answers "E03"
    NeedReset, // "Q" answers "E06" until a write sequence has been closed
};

struct MonochromatorConfig {
    // Identification ("?"): model text (its last four characters are the model
    // number) and the dual-exit type (1 = motorised dual exit fitted).
    std::string model = "CDX 0750";
    int dualExitType = 0;
    // Description ("L").
    std::int32_t instrumentNumber = 1234;
    int gratingCount = 3;
    std::int32_t stepsPerTurn = 36000;
    int gratingGroup = 0;
    std::array<GratingData, 3> gratings{};
    ParameterState parameters = ParameterState::Valid;
    // Filter wheel ("F", "p"+g+"8", "f0"/"f1").
    bool filterWheelPresent = false;
    bool filterWheelOn = false;
    int filterCount = 5;
    std::int32_t firstFilterPos = 0;
    std::int32_t filterStepsPerTurn = 3200;
    std::vector<std::int32_t> filterPositions;
    // Motorised dual exit ("d", "t", "c", "W").
    bool dualExitEnabled = false;
    int exitPort = 0;
    bool autoExitSwitching = false;
    std::int32_t mirrorAnchor = 350;
    // Power-on record ("P"; the switch steps are per grating).
    int powerOnMode = 0;
    std::int32_t powerOnStep = 0;
    // Drive.
    int speed = 255;
    int currentGrating = 1;
    std::int32_t position = 0; // where the turret is, or is heading during a motion
};

// A consistent instrument with `gratings` gratings (1 .. 3) of 1200, 600 and
// 300 lines/mm on a turret of 36000 steps, zero orders at 0, 12000 and 24000
// (the sectors' centres), K = 1666.667, 3333.333, 6666.667 nm; each grating
// selected at 500 nm, exit switching at 1000 nm, a five-filter table; standing
// on grating 1 at 500 nm. Filter wheel and dual exit are off unless asked for.
MonochromatorConfig standardMonochromator(int gratings = 3, bool filterWheel = false,
                                          bool dualExit = false);

// Every parameter the instrument stores (what the write sequences, "l" and
// "~" program and the read sequence answers), one item a line, so that two
// stores compare as texts.
std::string parameterStore(const MonochromatorConfig& config);

// The data-acquisition unit chained behind the monochromator: it gets the
// lines the monochromator passes on ("a", "I", and the configuration sequence
// opened by "A" + number outside a write sequence with its 14 further lines)
// and answers on the monochromator's line. Those 14 lines go to the unit
// whatever they say: the channel command "D0"/"D1" among them is the unit's
// and leaves the dual exit as it was (outside the sequence the same line
// switches the dual exit off or on), and "A" + number inside a write sequence
// is the exit mirror's switching step, not the unit's.
class ChainedUnit {
public:
    virtual ~ChainedUnit() = default;
    virtual void command(platform::comm::SimLine& line, const std::string& text) = 0;
};

class Monochromator final : public LineInstrument {
public:
    static constexpr double reportPeriod = 0.01;
    static constexpr double mirrorTurnSeconds = 0.3;
    static constexpr double homingSeconds = 0.2;
    static int stepsPerSecond(int speed) { return 100 + 20 * speed; }
    // When a motion of `steps` steps that starts at t ends (its last report).
    static double motionSeconds(std::int64_t steps, int speed);

    Monochromator();
    explicit Monochromator(MonochromatorConfig config);

    // The instrument as it stands (writes of the program change it; tests may too).
    MonochromatorConfig& state() { return s_; }
    const MonochromatorConfig& state() const { return s_; }

    // The stored parameters as parameterStore() writes them.
    std::string parameters() const { return parameterStore(s_); }

    // Faults (LineInstrument::addFault) take the key of the line they match.
    // Value lines are taken but not answered.
    void setValueLinesSilent(bool on) { silentValueLines_ = on; }
    // Grating g (1 .. 3; 0 none) answers "N" CR as if absent, to reads and
    // writes ("T", "Z", "C", "p") alike, and keeps its data.
    void setGratingAnswersN(int g) { refusedGrating_ = g; }

    // Where the turret stands now, also in the middle of a motion, and the
    // wavelength there: the grating whose zero order is nearest the turret's
    // step is in the beam, at K x sin(angle from that zero order). 0 with no
    // grating present.
    std::int32_t positionNow() const;
    int gratingInBeam() const;
    double wavelength() const;

    void setChainedUnit(std::shared_ptr<ChainedUnit> unit) { unit_ = std::move(unit); }
    // A unit that answers a line with a text at once (nothing: no answer).
    void setChainedUnit(std::function<std::optional<std::string>(const std::string& line)> unit);

private:
    class RecordingLine;
    // The text to send after the latency (plus `delay`), or nothing when the
    // command has scheduled its own bytes (motions, the chained unit).
    struct Answer {
        std::optional<std::string> text;
        double delay = 0.0;
    };
    struct Motion {
        std::int32_t start = 0;
        std::vector<std::pair<double, std::int32_t>> reports; // arrival, signed steps
        std::int32_t target = 0;
        double begin = 0.0, end = 0.0;
        bool homing = false;
    };

    Answer execute(platform::comm::SimLine& line, const std::string& text, const Fault* f);
    Answer command(platform::comm::SimLine& line, const std::string& text, const Fault* f);
    void stop(platform::comm::SimLine& line);
    Answer move(platform::comm::SimLine& line, std::int32_t target, const Fault* f);
    Answer home(platform::comm::SimLine& line, const Fault* f);
    void expectValues(int count, std::function<bool(int index, std::int64_t v)> sink);
    void forward(platform::comm::SimLine& line, const std::string& text);
    void handleLine(platform::comm::SimLine& line, const std::string& text) override;
    GratingData* grating(const std::string& groupAndGrating, bool mustBePresent);
    void switchExitAfter(std::int32_t position);

    MonochromatorConfig s_;
    std::shared_ptr<ChainedUnit> unit_;

    enum class Sequence { None, Read, Write } seq_ = Sequence::None;
    int valuesLeft_ = 0;
    int valueIndex_ = 0;
    std::function<bool(int, std::int64_t)> sink_;
    int unitLinesLeft_ = 0;
    bool silentValueLines_ = false;
    int refusedGrating_ = 0;

    std::optional<Motion> motion_;
    double busyUntil_ = -1.0;
};

} // namespace sim
