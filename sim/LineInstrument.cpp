#include "LineInstrument.h"

#include "platform/comm/Transport.h"
#include "platform/runtime/Clock.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sim {

using platform::comm::SimLine;

// Strict, whatever the locale: the whole text (blanks around allowed) is one
// number.
std::optional<double> parseNumber(const std::string& text) {
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    if (b == std::string::npos) return std::nullopt;
    if (text[b] == '+') ++b;
    double v = 0;
    const auto r = std::from_chars(text.data() + b, text.data() + e + 1, v);
    if (r.ec != std::errc() || r.ptr != text.data() + e + 1 || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::string formatNumber(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
    return std::string(buf, r.ptr);
}

double LineInstrument::byteTime(const std::string& settings) {
    const auto s = platform::comm::parseSettings(settings);
    if (!s || s->baud <= 0) return 0.0;
    const double bits = 1.0 + s->dataBits + (s->parity == 'N' ? 0.0 : 1.0) + s->stopBits;
    return bits / s->baud;
}

bool LineInstrument::sameSettings(const std::string& a, const std::string& b) {
    const auto x = platform::comm::parseSettings(a);
    const auto y = platform::comm::parseSettings(b);
    return x && y && x->baud == y->baud && x->parity == y->parity && x->dataBits == y->dataBits &&
           x->stopBits == y->stopBits;
}

void LineInstrument::addFault(std::string key, Fault fault) {
    faults_.emplace_back(std::move(key), std::move(fault));
}

void LineInstrument::on(std::string name, Handler handler) {
    table_.emplace_back(std::move(name), std::move(handler));
}

std::optional<std::string> LineInstrument::unknown(const std::string&) {
    return std::nullopt;
}

std::string LineInstrument::replies() const {
    std::string out;
    for (const auto& c : sent_)
        out += c.bytes;
    return out;
}

void LineInstrument::clearTrace() {
    trace_.clear();
    wire_.clear();
    lines_.clear();
    sent_.clear();
}

void LineInstrument::opened(SimLine& line) {
    // A fresh open starts a fresh line: half a command from before is gone.
    line_ = &line;
    partial_.clear();
    lastByteAt_ = -1e300;
    lastAt_ = -1e300;
}

void LineInstrument::closed() {
    line_ = nullptr;
    partial_.clear();
}

double LineInstrument::lineNow() const {
    return line_ ? line_->now() : platform::clock().monotonic();
}

void LineInstrument::inject(const std::string& bytes, double delay) {
    if (line_) emitAt(*line_, bytes, line_->now() + std::max(delay, 0.0));
}

std::string LineInstrument::garbleIfWrong(SimLine& line, const std::string& bytes) const {
    // A line that reports no settings of its own (an instrument chained behind
    // another) is heard as it is: the first instrument's port decides.
    const std::string actual = line.settings();
    if (expected_.empty() || actual.empty() || sameSettings(expected_, actual)) return bytes;
    std::string out = bytes;
    for (char& c : out)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ 0x80);
    return out;
}

void LineInstrument::received(SimLine& line, const std::string& raw) {
    const double now = line.now();
    const std::string bytes = garbleIfWrong(line, raw);
    if (recording_) {
        wire_ += bytes;
        trace_.push_back({now, true, bytes});
    }
    const double perByte = byteTime(line.settings());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const double at = now + static_cast<double>(i) * perByte;
        const bool tooSoon = pacing_ > 0 && at - lastByteAt_ < pacing_ - 1e-9;
        // The pacing is between the characters of one command: the next
        // command may start as soon as this one has ended.
        lastByteAt_ = c == '\r' || c == '\n' ? -1e300 : at;
        if (c == '\r') {
            std::string text;
            text.swap(partial_);
            recordLine(text);
            handleLine(line, text);
        } else if (c != '\n' && !tooSoon) {
            // A character that comes too soon after the previous one is lost.
            partial_ += c;
        }
    }
}

std::optional<Fault> LineInstrument::takeFault(const std::string& text) {
    const std::string framed = text + "\r";
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (framed.compare(0, it->first.size(), it->first) != 0) continue;
        Fault f = it->second;
        if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
        return f;
    }
    return std::nullopt;
}

std::optional<std::string> LineInstrument::dispatch(const std::string& text) {
    const std::pair<std::string, Handler>* best = nullptr;
    for (const auto& entry : table_)
        if (text.compare(0, entry.first.size(), entry.first) == 0 &&
            (!best || entry.first.size() > best->first.size()))
            best = &entry;
    if (!best) return unknown(text);
    return best->second(text.substr(best->first.size()));
}

void LineInstrument::handleLine(SimLine& line, const std::string& text) {
    const std::optional<Fault> fault = takeFault(text);
    const Fault* f = fault ? &*fault : nullptr;
    if (f && f->reply) {
        answer(line, *f->reply + (f->framed ? terminator_ : ""), f, 0.0, text);
        return;
    }
    const auto reply = dispatch(text);
    if (reply)
        answer(line, *reply + terminator_, f, 0.0, text);
    else if (f && f->echo)
        answer(line, "", f, 0.0, text);
}

void LineInstrument::answer(SimLine& line, const std::string& whole, const Fault* f, double delay,
                            const std::string& command) {
    const double at = line.now() + latency_ + delay + (f ? f->extraLatency : 0.0);
    if (f && f->echo) emitAt(line, command + "\r", at);
    if (f && !f->strayBefore.empty()) emitAt(line, f->strayBefore, at);
    const std::string text = f && f->keep < whole.size() ? whole.substr(0, f->keep) : whole;
    if (f && f->splitAt > 0 && f->splitAt < text.size()) {
        emitAt(line, text.substr(0, f->splitAt), at);
        emitAt(line, text.substr(f->splitAt), at + std::max(f->splitGap, 0.0));
    } else {
        emitAt(line, text, at);
    }
}

void LineInstrument::emitAt(SimLine& line, const std::string& raw, double at) {
    if (raw.empty()) return;
    const std::string bytes = garbleIfWrong(line, raw);
    const double now = line.now();
    at = std::max({at, now, lastAt_});
    lastAt_ = at;
    line.send(bytes, at - now);
    if (recording_) {
        sent_.push_back({at, bytes});
        trace_.push_back({at, false, bytes});
    }
}

void LineInstrument::recordLine(const std::string& text) {
    if (recording_) lines_.push_back(text);
}

void LineInstrument::recordSent(double at, const std::string& bytes) {
    if (recording_ && !bytes.empty()) sent_.push_back({at, bytes});
}

void LineInstrument::dropUnsent(double now) {
    std::erase_if(sent_, [now](const Chunk& c) { return c.at > now; });
    std::erase_if(trace_, [now](const TraceEntry& e) { return !e.toInstrument && e.at > now; });
    lastAt_ = now;
}

} // namespace sim
