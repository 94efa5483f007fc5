/*
 * Turns each command line into a reply with its timing. Lines arrive from the unit's own port
 * through handleLine, or by way of the monochromator through command and answer. plan() runs the
 * line with execute(), then lets a matching fault alter the reply, and emit() spreads the result
 * over time. An accepted "A" command opens a run of 14 lines, during which configurationLine_
 * steers everything received to configure().
 */
#include "AcquisitionUnit.h"

#include <algorithm>
#include <charconv>

namespace sim {

using platform::comm::SimLine;

namespace {

constexpr const char* OK = "OK\r";
constexpr const char* Invalid = "E02\r";
constexpr const char* NothingBehind = "E08\r";

// Digits only, so an empty text, a sign or a blank is refused; leading zeros pass.
std::optional<std::int32_t> count(const std::string& text, std::int32_t lo, std::int32_t hi) {
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || v < lo || v > hi) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

} // namespace

AcquisitionUnit::AcquisitionUnit(AcquisitionSettings settings) : s_(std::move(settings)) {
    setLineSettings("9600,N,8,1");
}

std::string AcquisitionUnit::settingsReply() const {
    std::string out;
    for (const std::string& f :
         {s_.status, s_.field1, std::to_string(s_.integrationCount), std::to_string(s_.settleCode),
          s_.mode, s_.field5, s_.field6, std::to_string(s_.dcOutI), std::to_string(s_.dcOutII),
          std::to_string(s_.gainA), std::to_string(s_.gainB)})
        out += f + "\r";
    return out + OK;
}

void AcquisitionUnit::setSample(long a, long b) {
    sampleA_ = a;
    sampleB_ = b;
    // A fixed sample replaces the source, which reading() would otherwise prefer.
    source_ = nullptr;
}

void AcquisitionUnit::addFault(std::string command, UnitFault fault) {
    faults_.emplace_back(std::move(command), std::move(fault));
}

std::string AcquisitionUnit::encodeCount(long value) {
    // Negative counts wrap at 16 bits, then go out as three 7-bit groups, lowest first: -1 becomes
    // 65535, sent as 127, 127, 3. countOf() gives back 65535, not -1.
    const long u = (value < 0 ? value + 65536 : value) & 0x1FFFFF;
    std::string out;
    for (int k = 0; k < 3; ++k)
        out.push_back(static_cast<char>((u >> (7 * k)) & 127));
    return out;
}

long AcquisitionUnit::countOf(const std::string& b) {
    long v = 0;
    for (std::size_t k = 0; k < 3 && k < b.size(); ++k)
        v += static_cast<long>(static_cast<unsigned char>(b[k]) & 127) << (7 * k);
    return v;
}

std::string AcquisitionUnit::reading() {
    // The source gets the number of readings made before this one, starting at 0.
    const auto [a, b] = source_ ? source_(readings_) : std::pair<long, long>{sampleA_, sampleB_};
    ++readings_;
    // The last two mode digits choose the channels: "0000000" sends a, "0000001" b, "0000010" a
    // then b, "0000011" b then a.
    const bool ratio = s_.mode.size() > 5 && s_.mode[5] == '1';
    const bool second = s_.mode.size() > 6 && s_.mode[6] == '1';
    if (!ratio) return encodeCount(second ? b : a) + OK;
    return (second ? encodeCount(b) + encodeCount(a) : encodeCount(a) + encodeCount(b)) + OK;
}

std::string AcquisitionUnit::configure(const std::string& line) {
    const int k = configurationLine_;
    // Advanced before the line is checked, so a refused line still uses up its step and keeps the
    // old value. After step 14 the unit takes commands again.
    configurationLine_ = k == 14 ? 0 : k + 1;
    auto take = [&](std::int32_t& field, std::int32_t lo, std::int32_t hi) {
        const auto v = count(line, lo, hi);
        if (!v) return Invalid;
        field = *v;
        return OK;
    };
    auto literal = [&](const char* expected) { return line == expected ? OK : Invalid; };
    switch (k) {
    case 1:
        return take(s_.integrationCount, 1, 255);
    case 2:
        return take(s_.settleCode, 0, 10000000);
    case 3:
        if (line.size() != 7 || !count(line, 0, 9999999)) return Invalid;
        s_.mode = line;
        return OK;
    case 4:
    case 5:
        return literal("+1");
    case 6:
        return literal("X0");
    case 7:
        return take(s_.gainA, 0, 15);
    case 8:
        return literal("X1");
    case 9:
        return take(s_.gainB, 0, 15);
    case 10:
        if (line != "D0" && line != "D1") return Invalid;
        s_.channelCommand = line;
        return OK;
    case 11:
        return literal("O0");
    case 12:
        return take(s_.dcOutI, 0, 4095);
    case 13:
        return literal("O1");
    default:
        return take(s_.dcOutII, 0, 4095);
    }
}

std::string AcquisitionUnit::execute(const std::string& line) {
    // Must come first: within the run even "q" or "I" is judged as a setting.
    if (configurationLine_ > 0) return configure(line);
    if (line == "q") return OK;
    if (line == "a") return settingsReply();
    if (line == "I") return reading();
    if (line.size() > 1 && line[0] == 'A' && count(line.substr(1), 0, 99)) {
        configurationLine_ = 1;
        return OK;
    }
    return Invalid;
}

AcquisitionUnit::Planned AcquisitionUnit::plan(const std::string& line, bool behindMonochromator) {
    // Lines of its own port are in the trace already.
    if (behindMonochromator) recordLine(line);
    Planned p;
    if (!connected_) {
        if (behindMonochromator) p.text = NothingBehind;
        return p;
    }
    // The command takes effect before any fault is looked up, so a fault changes only the reply
    // and its timing, not what the unit stored.
    p.text = execute(line);
    p.delay = latency_;
    // The first match in order of adding wins; an empty command matches every line.
    auto it = std::find_if(faults_.begin(), faults_.end(),
                           [&](const auto& f) { return f.first.empty() || f.first == line; });
    if (it != faults_.end()) {
        // A copy, because the erase below would leave a reference dangling.
        const UnitFault f = it->second;
        // A positive count runs down and removes the fault at its last use; a count of 0 keeps it
        // for good.
        if (f.times > 0 && --it->second.times == 0) faults_.erase(it);
        if (f.reply) p.text = f.reply;
        if (f.keep < p.text->size()) p.text->resize(f.keep);
        p.delay += f.extraLatency;
        p.splitAt = f.splitAt;
        p.splitGap = f.splitGap;
    }
    if (p.text->empty()) p.text.reset();
    return p;
}

void AcquisitionUnit::emit(SimLine& line, const Planned& p) {
    if (!p.text) return;
    const std::string& t = *p.text;
    const double now = line.now();
    // A split at 0 or past the end means one piece. With splitAt 1, "OK\r" goes out as "O", then
    // "K\r" after splitGap.
    const std::size_t split = p.splitAt > 0 && p.splitAt < t.size() ? p.splitAt : t.size();
    if (byteTime_ > 0) {
        for (std::size_t i = 0; i < t.size(); ++i)
            emitAt(line, t.substr(i, 1),
                   now + p.delay + static_cast<double>(i) * byteTime_ +
                       (i >= split ? p.splitGap : 0.0));
        return;
    }
    emitAt(line, t.substr(0, split), now + p.delay);
    if (split < t.size()) emitAt(line, t.substr(split), now + p.delay + p.splitGap);
}

std::optional<std::string> AcquisitionUnit::answer(const std::string& line) {
    // Only the text is used here; the planned delay and split are dropped.
    auto text = plan(line, true).text;
    if (text) recordSent(0.0, *text);
    return text;
}

void AcquisitionUnit::handleLine(SimLine& line, const std::string& text) {
    emit(line, plan(text, false));
}

void AcquisitionUnit::command(SimLine& line, const std::string& text) {
    emit(line, plan(text, true));
}

} // namespace sim
