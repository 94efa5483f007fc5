/*
 * Simulates a grating monochromator that is driven by text lines over a serial link. A line enters
 * handleLine, which treats a stop first, drops what comes while something moves, applies a
 * matching fault and passes the rest to execute. From there it goes to the chained unit, to the
 * value sink left by an earlier command, or to command, which decodes it. Replies travel back as
 * an Answer for handleLine to send, but move, home and forward emit their own bytes and return an
 * empty one. A move is worked out whole when its command arrives: s_.position holds the end point
 * at once, and motion_ keeps the timing from which positionNow and stop derive the place at a
 * given moment.
 */
#include "Monochromator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace sim {

using platform::comm::SimLine;

namespace {

// These constants are whole replies with their CR included, so they are sent as they stand.
constexpr const char* OK = "OK\r";
constexpr const char* NoSuchItem = "N\r";
constexpr const char* UnknownCommand = "E01\r";
// A malformed argument, or a command that is valid only inside a read or a
// write sequence sent outside one.
constexpr const char* InvalidCommand = "E02\r";
// Nothing answers behind the monochromator.
constexpr const char* UnitNotConnected = "E08\r";
// The length is given because the first byte is NUL: built from the bare literal, the string would
// end before it began.
const std::string EndMark("\0OK\r", 4);
// "A1" and the 14 lines that follow it configure the chained unit.
constexpr int UnitConfigurationLines = 14;

// Accepts an optional minus and digits over the whole text, nothing else: "", "-", "+5" and " 5"
// give nothing. A number too long for 64 bits also gives nothing, because from_chars reports it as
// out of range.
std::optional<std::int64_t> number(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    std::int64_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// Same form as number() accepts, but without the range check. A 20-digit line such as
// 99999999999999999999 is still a value line, so execute counts it as a refused value and does not
// take it for a new command.
bool isValueLine(const std::string& text) {
    if (text.empty()) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Builds a reply with one value per CR-ended line and OK last: {1, 36000} becomes
// "1\r36000\rOK\r".
std::string fields(std::initializer_list<std::int64_t> values) {
    std::string out;
    for (auto v : values)
        out += std::to_string(v) + "\r";
    return out + OK;
}

// Values are parsed as 64 bits and checked here before they are narrowed, so one that is too large
// is refused and not stored truncated.
bool fits32(std::int64_t v) {
    return v >= INT32_MIN && v <= INT32_MAX;
}

// Turns a wavelength into a turret step by inverting nm = k * sin(angle), the relation
// wavelength() uses the other way. With k = 1666.667, n = 36000 and zero = 0, 500 nm gives
// asin(0.3) = 0.3047 rad, or 1746 steps. nm must not exceed k, since asin has no result beyond 1.
std::int32_t stepOf(double k, std::int32_t zero, std::int32_t n, double nm) {
    const double pi = 4.0 * std::atan(1.0);
    return zero + static_cast<std::int32_t>(std::lround(std::asin(nm / k) * n / (2.0 * pi)));
}

} // namespace

MonochromatorConfig standardMonochromator(int gratings, bool filterWheel, bool dualExit) {
    MonochromatorConfig c;
    gratings = std::clamp(gratings, 1, 3);
    c.gratingCount = gratings;
    const std::int32_t n = c.stepsPerTurn;
    const std::int32_t lines[3] = {1200, 600, 300};
    const std::int32_t raw[3] = {1666667, 3333333, 6666667};
    const std::int32_t blaze[3] = {500, 1000, 2000};
    const double filterStarts[5] = {320, 535, 850, 1000, 1100};
    for (int i = 0; i < 3; ++i) {
        GratingData& g = c.gratings[static_cast<std::size_t>(i)];
        if (i >= gratings) {
            // An absent grating starts from default data, with its lines and blaze cleared as
            // well, so none of the standard values stay behind it.
            g = GratingData{};
            g.present = false;
            g.linesPerMm = 0;
            g.blazeNm = 0;
            continue;
        }
        const double k = raw[i] / 1000.0;
        // The zero orders lie a third of a turn apart: with n = 36000 they are at 0, 12000 and
        // 24000. gratingInBeam relies on this spacing to tell the gratings apart.
        g.zeroStep = i * n / 3;
        g.rawEmendation = raw[i];
        g.linesPerMm = lines[i];
        g.blazeNm = blaze[i];
        g.switchStep = stepOf(k, g.zeroStep, n, 500.0);
        g.mirrorSwitchStep = stepOf(k, g.zeroStep, n, 1000.0);
        for (double w : filterStarts)
            g.filterTable.push_back(stepOf(k, g.zeroStep, n, w));
        // The last entry lies past n, the highest target that "B" accepts, so it closes the table
        // beyond every position a move can be sent to.
        g.filterTable.push_back(n + 10);
    }
    c.filterWheelPresent = filterWheel;
    c.filterWheelOn = filterWheel;
    c.filterPositions.clear();
    for (int i = 0; i < c.filterCount; ++i)
        c.filterPositions.push_back(i * c.filterStepsPerTurn / c.filterCount);
    c.dualExitType = dualExit ? 1 : 0;
    c.dualExitEnabled = dualExit;
    c.powerOnMode = 0;
    // The position starts at the first grating's switch step, which agrees with currentGrating = 1
    // and with the power-on step.
    c.powerOnStep = c.gratings[0].switchStep;
    c.currentGrating = 1;
    c.position = c.gratings[0].switchStep;
    return c;
}

// The line the chained unit answers on: its bytes pass the monochromator's
// latency and go into the trace like the monochromator's own.
class Monochromator::RecordingLine final : public SimLine {
public:
    RecordingLine(Monochromator& m, SimLine& line) : m_(m), line_(line) {}
    // The latency is added here because the unit's bytes do not pass through answer(). A negative
    // delay counts as none, so a unit cannot reply sooner than the latency.
    void send(const std::string& bytes, double delay) override {
        m_.emitAt(line_, bytes, line_.now() + m_.latency_ + std::max(delay, 0.0));
    }
    // Both calls are needed: the first takes the bytes off the line, the second takes them out of
    // the trace, which would otherwise show bytes that never arrived.
    void cancelPending() override {
        line_.cancelPending();
        m_.dropUnsent(line_.now());
    }
    double now() const override { return line_.now(); }
    // The monochromator's port decides whether the bytes pass unharmed.
    std::string settings() const override { return {}; }

private:
    Monochromator& m_;
    SimLine& line_;
};

namespace {
// Adapts a plain function to the ChainedUnit interface. An empty result sends nothing, and the
// zero delay leaves the timing to the line it is given.
class FunctionUnit final : public ChainedUnit {
public:
    explicit FunctionUnit(std::function<std::optional<std::string>(const std::string&)> f)
        : f_(std::move(f)) {}
    void command(SimLine& line, const std::string& text) override {
        if (auto r = f_(text)) line.send(*r, 0.0);
    }

private:
    std::function<std::optional<std::string>(const std::string&)> f_;
};
} // namespace

// Writes the stored parameters as text, one topic per line, so that two sets can be compared as
// strings. Position, speed, exit port and automatic switching are left out, so two instruments
// that differ only in these give the same text.
std::string parameterStore(const MonochromatorConfig& c) {
    std::string out = "model " + c.model + " type " + std::to_string(c.dualExitType) + "\n";
    out += "instrument " + std::to_string(c.instrumentNumber) + " gratings " +
           std::to_string(c.gratingCount) + " steps " + std::to_string(c.stepsPerTurn) + " group " +
           std::to_string(c.gratingGroup) + "\n";
    for (std::size_t i = 0; i < c.gratings.size(); ++i) {
        const GratingData& g = c.gratings[i];
        out += "grating " + std::to_string(i + 1);
        // Whatever data an absent grating still holds is not printed, so leftovers from before it
        // was marked absent make no difference.
        if (!g.present) {
            out += " absent\n";
            continue;
        }
        out += " zero " + std::to_string(g.zeroStep) + " k " + std::to_string(g.rawEmendation) +
               " lines " + std::to_string(g.linesPerMm) + " blaze " + std::to_string(g.blazeNm) +
               " switch " + std::to_string(g.switchStep) + " mirror " +
               std::to_string(g.mirrorSwitchStep) + " filters";
        for (auto step : g.filterTable)
            out += " " + std::to_string(step);
        out += "\n";
    }
    out +=
        "wheel " + std::string(c.filterWheelPresent ? (c.filterWheelOn ? "on" : "off") : "none") +
        " count " + std::to_string(c.filterCount) + " first " + std::to_string(c.firstFilterPos) +
        " turn " + std::to_string(c.filterStepsPerTurn) + " at";
    for (auto p : c.filterPositions)
        out += " " + std::to_string(p);
    out += "\nanchor " + std::to_string(c.mirrorAnchor) + "\npower-on " +
           std::to_string(c.powerOnMode) + " " + std::to_string(c.powerOnStep) + "\n";
    return out;
}

// Travel time in whole report periods, rounded up, in either direction. At 250 steps a second, 7
// steps take (700 + 249) / 250 = 3 reports, the same number that the loop in move() sends.
double Monochromator::motionSeconds(std::int64_t steps, int speed) {
    if (steps < 0) steps = -steps;
    const std::int64_t perSecond = stepsPerSecond(speed);
    const std::int64_t reports = (steps * 100 + perSecond - 1) / perSecond;
    return static_cast<double>(reports) * reportPeriod;
}

Monochromator::Monochromator() : Monochromator(standardMonochromator()) {}
Monochromator::Monochromator(MonochromatorConfig config) : s_(std::move(config)) {}

// Finds where the turret stands at this moment. During a move s_.position already holds the end
// point, so the place is rebuilt from motion_; once the end time has passed, s_.position is right
// by itself.
std::int32_t Monochromator::positionNow() const {
    const double now = lineNow();
    if (!motion_ || now >= motion_->end) return s_.position;
    const Motion& m = *motion_;
    // Homing sends no reports, so its place is interpolated over time: from 300 to 100, halfway
    // through, gives 200. The check on the end time keeps the division below from having a zero
    // divisor.
    if (m.homing) {
        if (now <= m.begin || m.end <= m.begin) return m.start;
        const double done = (now - m.begin) / (m.end - m.begin);
        return m.start + static_cast<std::int32_t>(std::lround((m.target - m.start) * done));
    }
    // Only reports that have already arrived count, so the result agrees with what the program can
    // have added up from the bytes it received.
    std::int32_t pos = m.start;
    for (const auto& [at, steps] : m.reports)
        if (at <= now) pos += steps;
    return pos;
}

namespace {
// Steps from a grating's zero order, within half a turn either way.
std::int64_t offsetFromZero(std::int64_t step, std::int32_t zero, std::int32_t n) {
    // The remainder keeps the sign of the difference and lies within one turn either way, so a
    // single correction is enough. With n = 36000, zero = 24000 and step = 1000 it is -23000,
    // which becomes 13000.
    std::int64_t a = (step - zero) % n;
    if (a >= n / 2) a -= n;
    if (a < -n / 2) a += n;
    return a;
}
} // namespace

// Picks the present grating whose zero order is nearest to the current position, regardless of
// s_.currentGrating, which records only what was last selected. On a tie the lower number wins; 0
// means that no grating is present or the turn has no steps.
int Monochromator::gratingInBeam() const {
    if (s_.stepsPerTurn <= 0) return 0;
    const std::int32_t pos = positionNow();
    int best = 0;
    std::int64_t bestDistance = 0;
    for (int g = 1; g <= 3; ++g) {
        const GratingData& d = s_.gratings[static_cast<std::size_t>(g - 1)];
        if (!d.present) continue;
        const std::int64_t a = offsetFromZero(pos, d.zeroStep, s_.stepsPerTurn);
        const std::int64_t distance = a < 0 ? -a : a;
        if (best == 0 || distance < bestDistance) best = g, bestDistance = distance;
    }
    return best;
}

// Works from the physical position and the grating nearest to it, so the value follows the turret
// during a move and is negative on the far side of the zero order. Without a grating it is 0.
double Monochromator::wavelength() const {
    const int g = gratingInBeam();
    if (g == 0) return 0.0;
    const GratingData& d = s_.gratings[static_cast<std::size_t>(g - 1)];
    // The stored emendation carries three decimals, two below 150 lines/mm.
    const double k = d.rawEmendation / (d.linesPerMm < 150 ? 100.0 : 1000.0);
    const double pi = 4.0 * std::atan(1.0);
    const double a =
        static_cast<double>(offsetFromZero(positionNow(), d.zeroStep, s_.stepsPerTurn));
    return k * std::sin(a * 2.0 * pi / s_.stepsPerTurn);
}

void Monochromator::setChainedUnit(
    std::function<std::optional<std::string>(const std::string& line)> unit) {
    // An empty function removes the unit, and forward() then answers with the not-connected code.
    unit_ = unit ? std::make_shared<FunctionUnit>(std::move(unit)) : nullptr;
}

void Monochromator::handleLine(SimLine& line, const std::string& text) {
    const double now = line.now();
    if (motion_ && now >= motion_->end) motion_.reset();
    // The stop comes before the busy check, which would swallow it, and before takeFault, so a
    // fault neither alters it nor is used up by it.
    if (text == "*") {
        stop(line);
        return;
    }
    // While the turret or the mirror moves, the instrument hears only "*".
    if (now < busyUntil_) return;
    // Taken only after the busy check, so a line that goes unheard does not use up a fault limited
    // to the next n commands.
    const std::optional<Fault> fault = takeFault(text);
    const Fault* f = fault ? &*fault : nullptr;
    // Returning here keeps the line from execute: no setting changes, and a value line answered
    // this way does not count as one of the expected values.
    if (f && f->reply) {
        answer(line, *f->reply, f, 0.0);
        return;
    }
    Answer a = execute(line, text, f);
    if (a.text) answer(line, *a.text, f, a.delay);
}

void Monochromator::stop(SimLine& line) {
    const double now = line.now();
    // "*" is answered only by a turret that is moving.
    if (!motion_ || now >= motion_->end) return;
    // The rest of the move was scheduled in advance. It must be cancelled before the end mark is
    // emitted, or later reports would still reach the program.
    line.cancelPending();
    dropUnsent(now);
    const Motion& m = *motion_;
    std::int32_t pos = m.start;
    if (m.homing) {
        if (now > m.begin && m.end > m.begin) {
            const double done = std::min(1.0, (now - m.begin) / (m.end - m.begin));
            pos = m.start + static_cast<std::int32_t>(std::lround((m.target - m.start) * done));
        }
    } else {
        for (const auto& [at, steps] : m.reports)
            if (at <= now) pos += steps;
    }
    // Replaces the end point that move or home had stored with the place reached, and then sets
    // the exit port again, since it was chosen for that end point.
    s_.position = pos;
    switchExitAfter(pos);
    // m refers into motion_, so this may come only after the last use of m.
    motion_.reset();
    busyUntil_ = now;
    emitAt(line, EndMark, now + latency_);
}

// Schedules the whole move at once: one byte per report period, then the end mark. A target equal
// to the present position sends the end mark alone. The caller must have checked the target's
// range, and s_.currentGrating must already be set, because switchExitAfter reads it.
Monochromator::Answer Monochromator::move(SimLine& line, std::int32_t target, const Fault* f) {
    const double t0 = line.now() + latency_ + (f ? f->extraLatency : 0.0);
    if (f && !f->strayBefore.empty()) emitAt(line, f->strayBefore, t0);
    Motion m;
    m.start = s_.position;
    m.target = target;
    m.begin = t0;
    const std::int64_t delta = static_cast<std::int64_t>(target) - m.start;
    const std::int64_t distance = delta < 0 ? -delta : delta;
    const int dir = delta < 0 ? -1 : 1;
    const std::int64_t perSecond = stepsPerSecond(s_.speed);
    std::int64_t done = 0;
    std::int32_t reached = m.start;
    double shift = 0.0;
    bool broken = false;
    for (std::int64_t k = 1; done < distance; ++k) {
        // After exactly reportsBeforeGap reports, a negative gap ends the stream and any other gap
        // delays it. The shift stays in force for the rest of the loop, so all later reports move
        // back together and keep their spacing.
        if (f && f->reportsBeforeGap >= 0 && k - 1 == f->reportsBeforeGap) {
            if (f->reportGap < 0) {
                broken = true;
                break;
            }
            shift = f->reportGap;
        }
        // The total due is computed afresh for each k and the previous total subtracted, so
        // rounding never accumulates. At 250 steps a second a move of 7 has totals 2, 5 and 7,
        // hence reports of 2, 3 and 2 steps.
        const std::int64_t due = std::min(distance, k * perSecond / 100);
        const int steps = static_cast<int>(due - done);
        done = due;
        const double at = t0 + static_cast<double>(k) * reportPeriod + shift;
        m.reports.emplace_back(at, dir * steps);
        reached += dir * steps;
        // The byte carries direction and size: 3 steps up are sent as 3, 3 steps down as 64 + 3 =
        // 67.
        emitAt(line, std::string(1, static_cast<char>(dir > 0 ? steps : 64 + steps)), at);
    }
    m.end = m.reports.empty() ? t0 : m.reports.back().first;
    if (!broken) emitAt(line, EndMark, m.end);
    // If the stream was broken off, this is the sum of the reports sent and not the target.
    s_.position = reached;
    switchExitAfter(reached);
    busyUntil_ = m.end;
    motion_ = std::move(m);
    return {};
}

// Goes to the zero order of the first grating and selects it. Unlike move() it sends no reports,
// only one OK when the travel time plus homingSeconds has passed.
Monochromator::Answer Monochromator::home(SimLine& line, const Fault* f) {
    const double t0 = line.now() + latency_ + (f ? f->extraLatency : 0.0);
    if (f && !f->strayBefore.empty()) emitAt(line, f->strayBefore, t0);
    Motion m;
    m.homing = true;
    m.start = s_.position;
    m.target = s_.gratings[0].zeroStep;
    m.begin = t0;
    m.end =
        t0 + motionSeconds(static_cast<std::int64_t>(m.target) - m.start, s_.speed) + homingSeconds;
    emitAt(line, OK, m.end);
    s_.position = m.target;
    s_.currentGrating = 1;
    switchExitAfter(m.target);
    busyUntil_ = m.end;
    motion_ = std::move(m);
    return {};
}

// Chooses the exit port for a position, but only on an instrument of type 1 with the second exit
// enabled and automatic switching on. With n = 36000, zero = 12000 and a mirror step of 16000,
// position 17000 compares 5000 with 4000 and gives port 1; position 11000 gives -1000 and port 0.
void Monochromator::switchExitAfter(std::int32_t position) {
    if (s_.dualExitType != 1 || !s_.dualExitEnabled || !s_.autoExitSwitching) return;
    if (s_.currentGrating < 1 || s_.currentGrating > 3) return;
    const GratingData& g = s_.gratings[static_cast<std::size_t>(s_.currentGrating - 1)];
    if (!g.present || s_.stepsPerTurn <= 0) return;
    // Angles from the grating's zero order, within half a turn either way.
    const auto angle = [&](std::int64_t step) {
        std::int64_t a = (step - g.zeroStep) % s_.stepsPerTurn;
        if (a > s_.stepsPerTurn / 2) a -= s_.stepsPerTurn;
        if (a < -s_.stepsPerTurn / 2) a += s_.stepsPerTurn;
        return a;
    };
    s_.exitPort = angle(position) >= angle(g.mirrorSwitchStep) ? 1 : 0;
}

// Makes the next count value lines go to sink, which gets the index and the value and returns
// whether it took it. A new call replaces values still outstanding, and a count of 0 or less
// expects none.
void Monochromator::expectValues(int count, std::function<bool(int, std::int64_t)> sink) {
    valuesLeft_ = count > 0 ? count : 0;
    valueIndex_ = 0;
    sink_ = valuesLeft_ > 0 ? std::move(sink) : nullptr;
}

void Monochromator::forward(SimLine& line, const std::string& text) {
    if (!unit_) {
        answer(line, UnitNotConnected, nullptr, 0.0);
        return;
    }
    // The relay lives only for this call, so a unit must not keep the reference it is given once
    // command() returns.
    RecordingLine relay(*this, line);
    unit_->command(relay, text);
}

// Finds the grating a command names: "T12" is group 1, grating 2, and "T012" means the same. A
// foreign group, a number outside 1 to 3 or the refused grating gives null. With mustBePresent
// false an absent grating is returned too, which lets "T" define it.
GratingData* Monochromator::grating(const std::string& text, bool mustBePresent) {
    // text: a letter, the grating group, the grating number (one digit).
    if (text.size() < 3) return nullptr;
    const int g = text.back() - '0';
    const auto group = number(text.substr(1, text.size() - 2));
    if (g < 1 || g > 3 || !group || *group != s_.gratingGroup) return nullptr;
    if (g == refusedGrating_) return nullptr;
    GratingData& d = s_.gratings[static_cast<std::size_t>(g - 1)];
    if (mustBePresent && !d.present) return nullptr;
    return &d;
}

Monochromator::Answer Monochromator::execute(SimLine& line, const std::string& text,
                                             const Fault* f) {
    // This comes first because the unit's configuration lines may look like values or commands of
    // the monochromator. They are passed on unread until the count runs out.
    if (unitLinesLeft_ > 0) {
        --unitLinesLeft_;
        forward(line, text);
        return {};
    }
    if (valuesLeft_ > 0) {
        if (isValueLine(text)) {
            const auto v = number(text);
            const bool taken = v && sink_(valueIndex_, *v);
            // A refused value still uses up its place, so the values after it keep their indices
            // and land in the right fields.
            ++valueIndex_;
            if (--valuesLeft_ == 0) sink_ = nullptr;
            if (silentValueLines_) return {};
            return {taken ? OK : InvalidCommand};
        }
        // The program has moved on: the rest of the values never come.
        valuesLeft_ = 0;
        sink_ = nullptr;
    }
    // Digits that no command is waiting for are an unknown command, however many there are.
    if (isValueLine(text)) return {UnknownCommand};
    return command(line, text, f);
}

Monochromator::Answer Monochromator::command(SimLine& line, const std::string& text,
                                             const Fault* f) {
    const bool reading = seq_ == Sequence::Read;
    const bool writing = seq_ == Sequence::Write;
    const bool mirror = s_.dualExitType == 1;
    const char c = text.empty() ? '\0' : text[0];
    const std::string arg = text.size() > 1 ? text.substr(1) : std::string();
    const auto argNumber = number(arg);

    if (text == "?") return {s_.model + "\r" + std::to_string(s_.dualExitType) + "\r" + OK};
    if (text == "Q") {
        // Only a valid parameter set opens a read sequence. A refusal leaves seq_ as it was.
        switch (s_.parameters) {
        case ParameterState::Valid:
            seq_ = Sequence::Read;
            return {OK};
        case ParameterState::Missing:
            return {"E03\r"};
        case ParameterState::NeedReset:
            return {"E06\r"};
        }
    }
    if (text == "S") {
        seq_ = Sequence::Write;
        return {OK};
    }
    // Closes either kind of sequence but leaves s_.parameters alone; making the set valid again
    // takes the longer form below, sent while writing.
    if (text == "E") {
        seq_ = Sequence::None;
        return {OK};
    }
    if (c == 'E' && text.size() >= 3 && text.back() == '1' &&
        number(text.substr(1, text.size() - 2))) {
        // "E" + group + "1" (or the literal "E01") closes a write sequence; the
        // instrument then holds a parameter set again.
        if (writing) s_.parameters = ParameterState::Valid;
        seq_ = Sequence::None;
        return {OK};
    }

    // Stand-alone commands.
    if (text == "g") return {fields({s_.currentGrating})};
    if (text == "b") return {fields({s_.position})};
    if (text == "v") return {fields({s_.speed})};
    if (c == 'V' && argNumber) {
        if (*argNumber < 0 || *argNumber > 255) return {InvalidCommand};
        s_.speed = static_cast<int>(*argNumber);
        return {OK};
    }
    if (c == 'B' && argNumber) {
        if (*argNumber < 0 || *argNumber > s_.stepsPerTurn) return {InvalidCommand};
        return move(line, static_cast<std::int32_t>(*argNumber), f);
    }
    if (c == 'G' && argNumber) {
        if (*argNumber < 1 || *argNumber > 3) return {NoSuchItem};
        const GratingData& g = s_.gratings[static_cast<std::size_t>(*argNumber - 1)];
        if (!g.present) return {NoSuchItem};
        // Set before the move, because move() chooses the exit port by the current grating. The
        // switch step is clamped since a stored one may be any 32-bit number, while a move must
        // stay within 0 to one turn.
        s_.currentGrating = static_cast<int>(*argNumber);
        return move(line, std::clamp(g.switchStep, 0, s_.stepsPerTurn), f);
    }
    if (text == "H") return home(line, f);
    if (text == "d") return {fields({mirror && s_.dualExitEnabled ? 1 : 0})};
    if (text == "D0" || text == "D1") {
        if (!mirror) return {NoSuchItem};
        s_.dualExitEnabled = text == "D1";
        return {OK};
    }
    if (text == "t") return mirror ? Answer{fields({s_.exitPort})} : Answer{NoSuchItem};
    if (text == "w0" || text == "w1") {
        if (!mirror || !s_.dualExitEnabled) return {NoSuchItem};
        const int port = text == "w1" ? 1 : 0;
        // A mirror that already stands at the port answers at once. Otherwise the OK is held back
        // for the turning time on top of the latency, and lines that come before then go unheard.
        if (port == s_.exitPort) return {OK};
        s_.exitPort = port;
        busyUntil_ = line.now() + latency_ + mirrorTurnSeconds;
        return {OK, mirrorTurnSeconds};
    }
    if (text == "c") return {fields({mirror && s_.autoExitSwitching ? 1 : 0})};
    // The two-character forms are taken here, so "C" with three or more characters can mean a
    // grating's emendation further down.
    if (text == "C0" || text == "C1") {
        if (!mirror) return {NoSuchItem};
        s_.autoExitSwitching = text == "C1";
        return {OK};
    }
    if (c == 'l' && text.size() == 2 && argNumber) {
        s_.powerOnMode = static_cast<int>(*argNumber);
        // The mode is stored at once; then come the switch steps of gratings 1 to 3 and the
        // power-on step, in the order in which "P" reads them back.
        expectValues(4, [this](int i, std::int64_t v) {
            if (!fits32(v)) return false;
            if (i < 3)
                s_.gratings[static_cast<std::size_t>(i)].switchStep = static_cast<std::int32_t>(v);
            else
                s_.powerOnStep = static_cast<std::int32_t>(v);
            return true;
        });
        return {OK};
    }
    if (c == '~' && argNumber && *argNumber >= 0) {
        char digits[8];
        // Only the last four characters of the model change: "XY1234" with "~56" becomes "XY0056".
        // Larger numbers keep their last four digits, so 12345 gives 2345.
        std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(*argNumber % 10000));
        const std::string prefix =
            s_.model.size() > 4 ? s_.model.substr(0, s_.model.size() - 4) : "";
        s_.model = prefix + digits;
        expectValues(1, [this](int, std::int64_t v) {
            if (v < 0 || v > 2) return false;
            s_.dualExitType = static_cast<int>(v);
            return true;
        });
        return {OK};
    }
    if (text == "a" || text == "I") {
        forward(line, text);
        return {};
    }

    // Queries of a read sequence.
    if (text == "L" || text == "P" || text == "A" || text == "W" || text == "F" ||
        (c == 'T' && !writing && text.size() >= 3) ||
        (c == 'p' && text.size() == 3 && text[2] == '8')) {
        // These queries are known but valid only while reading. "T" gets here only outside a write
        // sequence, as inside one it writes a grating.
        if (!reading) return {InvalidCommand};
        if (text == "L")
            return {
                fields({s_.instrumentNumber, s_.gratingCount, s_.stepsPerTurn, s_.gratingGroup})};
        if (text == "P")
            return {fields({s_.powerOnMode, s_.gratings[0].switchStep, s_.gratings[1].switchStep,
                            s_.gratings[2].switchStep, s_.powerOnStep})};
        if (text == "A") {
            std::string out;
            for (int g = 0; g < std::clamp(s_.gratingCount, 0, 3); ++g)
                out += std::to_string(s_.gratings[static_cast<std::size_t>(g)].mirrorSwitchStep) +
                       "\r";
            return {out + OK};
        }
        if (text == "W") return {fields({s_.mirrorAnchor})};
        if (text == "F")
            return {fields({s_.filterWheelPresent ? (s_.filterWheelOn ? 1 : 0) : 2, s_.filterCount,
                            s_.firstFilterPos, s_.filterStepsPerTurn})};
        if (c == 'T') {
            const GratingData* g = grating(text, true);
            if (!g) return {NoSuchItem};
            return {fields({g->zeroStep, g->rawEmendation, g->linesPerMm, g->blazeNm})};
        }
        // p + g + 8: the filter table of grating g.
        const int g = text[1] - '0';
        if (g < 1 || g > 3 || g == refusedGrating_ ||
            !s_.gratings[static_cast<std::size_t>(g - 1)].present)
            return {NoSuchItem};
        const auto& table = s_.gratings[static_cast<std::size_t>(g - 1)].filterTable;
        // The count comes first, then each step with its filter number from 1: steps 100 and 200
        // give "2\r100\r1\r200\r2\rOK\r".
        std::string out = std::to_string(table.size()) + "\r";
        for (std::size_t k = 0; k < table.size(); ++k)
            out += std::to_string(table[k]) + "\r" + std::to_string(k + 1) + "\r";
        return {out + OK};
    }

    // "A" + number outside a write sequence opens the chained unit's configuration.
    if (c == 'A' && argNumber && !writing) {
        // The opening line is forwarded directly and does not count among the lines still to come.
        unitLinesLeft_ = UnitConfigurationLines;
        forward(line, text);
        return {};
    }

    // Parameter writes of a write sequence.
    const bool parameterWrite =
        (c == 'N' && argNumber) || (c == 'T' && text.size() >= 3) || (c == 'F' && argNumber) ||
        (c == 'p' && text.size() == 3) || text == "f0" || text == "f1" || (c == 'A' && argNumber) ||
        (c == 'W' && argNumber) || (c == 'Z' && text.size() >= 3) || (c == 'C' && text.size() >= 3);
    // The order separates two errors: a line that is no parameter write at all is unknown, a
    // proper one sent outside a write sequence is invalid.
    if (!parameterWrite) return {UnknownCommand};
    if (!writing) return {InvalidCommand};
    // After a refused command the program may still send its values. This sink takes them, so they
    // are not each answered as unknown commands.
    const auto ignore = [](int, std::int64_t) { return true; };

    if (c == 'N') {
        if (!fits32(*argNumber)) return {InvalidCommand};
        s_.instrumentNumber = static_cast<std::int32_t>(*argNumber);
        expectValues(2, [this](int i, std::int64_t v) {
            if (i == 0) {
                if (v < 0 || v > 3) return false;
                s_.gratingCount = static_cast<int>(v);
                // Gratings above the new count become absent. A higher count does not bring them
                // back; only a "T" write marks a grating present.
                for (std::size_t g = static_cast<std::size_t>(v); g < 3; ++g)
                    s_.gratings[g].present = false;
                return true;
            }
            // Zero and negative values are refused because the steps per turn serve as a divisor
            // in the angle calculations.
            if (v <= 0 || !fits32(v)) return false;
            s_.stepsPerTurn = static_cast<std::int32_t>(v);
            return true;
        });
        return {OK};
    }
    if (c == 'T' || c == 'Z' || c == 'C') {
        GratingData* g = grating(text, c != 'T');
        const int count = c == 'T' ? 4 : 1;
        if (!g) {
            expectValues(count, ignore);
            return {NoSuchItem};
        }
        // The grating counts as present from the command on, before its four values have arrived.
        if (c == 'T') g->present = true;
        expectValues(count, [g, c](int i, std::int64_t v) {
            if (!fits32(v)) return false;
            const auto x = static_cast<std::int32_t>(v);
            if (c == 'Z')
                g->zeroStep = x;
            else if (c == 'C')
                g->rawEmendation = x;
            else if (i == 0)
                g->zeroStep = x;
            else if (i == 1)
                g->rawEmendation = x;
            else if (i == 2)
                g->linesPerMm = x;
            else
                g->blazeNm = x;
            return true;
        });
        return {OK};
    }
    if (c == 'F') {
        if (*argNumber < 0 || *argNumber > 8) return {InvalidCommand};
        s_.filterCount = static_cast<int>(*argNumber);
        // Sized before the values come, so the sink's index i - 2 always fits: "F6" expects 8
        // values, and indices 2 to 7 fill positions 0 to 5.
        s_.filterPositions.assign(static_cast<std::size_t>(s_.filterCount), 0);
        expectValues(s_.filterCount + 2, [this](int i, std::int64_t v) {
            if (!fits32(v)) return false;
            const auto x = static_cast<std::int32_t>(v);
            if (i == 0)
                s_.firstFilterPos = x;
            else if (i == 1)
                s_.filterStepsPerTurn = x;
            else
                s_.filterPositions[static_cast<std::size_t>(i - 2)] = x;
            return true;
        });
        return {OK};
    }
    if (c == 'p') {
        const int g = text[1] - '0';
        const int m = text[2] - '0';
        // The digit is the number of pairs, so "p23" writes 3 pairs, 6 values, for grating 2. An 8
        // never gets here, since it marks the query above.
        if (m < 1 || m > 7) return {InvalidCommand};
        if (g < 1 || g > 3 || g == refusedGrating_ ||
            !s_.gratings[static_cast<std::size_t>(g - 1)].present) {
            expectValues(2 * m, ignore);
            return {NoSuchItem};
        }
        auto& table = s_.gratings[static_cast<std::size_t>(g - 1)].filterTable;
        // The old table is gone as soon as the command is accepted, and entries whose values never
        // come stay 0.
        table.assign(static_cast<std::size_t>(m), 0);
        expectValues(2 * m, [&table](int i, std::int64_t v) {
            if (i % 2 == 1) return v == i / 2 + 1; // the pair's filter number
            if (!fits32(v)) return false;
            table[static_cast<std::size_t>(i / 2)] = static_cast<std::int32_t>(v);
            return true;
        });
        return {OK};
    }
    if (text == "f0" || text == "f1") {
        if (!s_.filterWheelPresent) return {NoSuchItem};
        s_.filterWheelOn = text == "f1";
        return {OK};
    }
    if (c == 'A') {
        // One switching step per grating with an emendation, in grating order.
        std::vector<GratingData*> targets;
        for (auto& g : s_.gratings)
            if (g.present && g.rawEmendation != 0) targets.push_back(&g);
        // The command itself carries the first step and the value lines the rest. With gratings 1
        // and 3 fitted, "A500" sets grating 1 and the single value that follows sets grating 3.
        if (targets.empty() || !fits32(*argNumber)) return {InvalidCommand};
        targets[0]->mirrorSwitchStep = static_cast<std::int32_t>(*argNumber);
        expectValues(static_cast<int>(targets.size()) - 1, [targets](int i, std::int64_t v) {
            if (!fits32(v)) return false;
            targets[static_cast<std::size_t>(i + 1)]->mirrorSwitchStep =
                static_cast<std::int32_t>(v);
            return true;
        });
        return {OK};
    }
    // W + position: the mirror's anchor.
    if (!fits32(*argNumber)) return {InvalidCommand};
    // Every other letter that passes the parameterWrite test has returned by now, so this is "W"
    // and its number is known to be there.
    s_.mirrorAnchor = static_cast<std::int32_t>(*argNumber);
    return {OK};
}

} // namespace sim
