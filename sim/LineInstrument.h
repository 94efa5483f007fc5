#pragma once
// The common ground of every simulated instrument that speaks lines over a
// serial link: framing, timing, misbehaviour and a timed trace of the wire.
//
// Framing: a command ends at CR; an LF (a terminal's CR LF, or a query ended
// CR LF) is dropped wherever it comes.
//
// Line settings: an instrument that is told its settings ("9600,E,7,1") and
// finds the program's port set otherwise hears garbage and is heard as
// garbage: every byte either way gets its top bit flipped, so no command is
// recognised and no reply ends in a terminator the program knows.
//
// Pacing: an instrument that needs `pacing` seconds between the characters of
// a command loses a character that comes sooner after the previous one. The
// characters of one write follow each other at the line's byte time (start,
// data, parity and stop bits at the baud rate), so a command written at once
// to an instrument with a pacing above that byte time arrives garbled.
//
// Commands: each line is looked up in a table of command names by the
// longest name it starts with; what follows the name is the handler's
// argument. Faults (below) are matched first.
#include "platform/comm/Simulator.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// A number as the simulated instruments read it: the whole text (blanks
// around allowed), a point as the decimal separator whatever the locale.
std::optional<double> parseNumber(const std::string& text);
// A number as they print it: six significant digits, a point, no trailing
// zeros ("0.001", "1e-05", "26").
std::string formatNumber(double v);

// A misbehaviour for the commands that match: a line matches when the key is a
// prefix of the line followed by CR ("T0" matches "T01" and "T02"; "E\r" only
// "E"; "" every line, value lines included).
struct Fault {
    // The answer in place of the instrument's own; the command is then not
    // carried out (a setting sent with a silent fault is ignored). "" gives no
    // answer at all.
    std::optional<std::string> reply;
    // The reply above is only the text: the instrument's own reply terminator
    // follows it.
    bool framed = false;
    std::string strayBefore;              // bytes that arrive just before the answer
    bool echo = false;                    // the command's own bytes (and CR) come back first
    std::size_t keep = std::string::npos; // only this many bytes of the answer go out
    std::size_t splitAt = 0;              // > 0: the answer arrives in two pieces ...
    double splitGap = 0.0;                // ... the second this much later
    double extraLatency = 0.0;            // on top of the instrument's latency
    // Motion commands: after this many reports the stream pauses reportGap
    // seconds; a negative gap stops it for good, without the end mark (the
    // turret stays where the last report left it).
    int reportsBeforeGap = -1;
    double reportGap = -1.0;
    int times = 0; // 0: every matching command; n: the next n of them

    static Fault answer(std::string text) {
        return with([&](Fault& f) { f.reply = std::move(text); });
    }
    // A reply text that the instrument ends with its own terminator.
    static Fault text(std::string body) {
        return with([&](Fault& f) { f.reply = std::move(body), f.framed = true; });
    }
    static Fault silence() { return answer(""); }
    // A setting that the instrument does not take (and does not answer).
    static Fault ignore() { return silence(); }
    static Fault stray(std::string bytes) {
        return with([&](Fault& f) { f.strayBefore = std::move(bytes); });
    }
    static Fault echoed() {
        return with([](Fault& f) { f.echo = true; });
    }
    static Fault cut(std::size_t bytes) {
        return with([&](Fault& f) { f.keep = bytes; });
    }
    static Fault split(std::size_t at, double gap) {
        return with([&](Fault& f) { f.splitAt = at, f.splitGap = gap; });
    }
    static Fault late(double seconds) {
        return with([&](Fault& f) { f.extraLatency = seconds; });
    }
    static Fault reportsPause(int after, double gap) {
        return with([&](Fault& f) { f.reportsBeforeGap = after, f.reportGap = gap; });
    }
    static Fault reportsStop(int after) { return reportsPause(after, -1.0); }
    // Only for the next n matching commands.
    Fault& count(int n) {
        times = n;
        return *this;
    }

private:
    template <class F> static Fault with(F set) {
        Fault f;
        set(f);
        return f;
    }
};

class LineInstrument : public platform::comm::SimPeer {
public:
    // Seconds between a command's CR and the first byte of its answer.
    void setLatency(double seconds) { latency_ = seconds; }
    double latency() const { return latency_; }
    // Seconds the instrument needs between two characters of a command (0:
    // it takes them at any speed).
    void setPacing(double seconds) { pacing_ = seconds; }
    double pacing() const { return pacing_; }
    // The settings the instrument's own port runs at ("" takes any).
    void setLineSettings(std::string settings) { expected_ = std::move(settings); }
    const std::string& lineSettings() const { return expected_; }

    void addFault(std::string key, Fault fault);
    void clearFaults() { faults_.clear(); }

    // Bytes the instrument sends of its own accord (stray text), `delay`
    // seconds from now; nothing when no line is open.
    void inject(const std::string& bytes, double delay = 0.0);

    // What went over the wire.
    struct Chunk {
        double at; // when it arrives at the program
        std::string bytes;
    };
    struct TraceEntry {
        double at;         // when the bytes reached the other side
        bool toInstrument; // written by the program (else sent by the instrument)
        std::string bytes; // as they travelled (garbled when the settings differ)
    };
    const std::vector<TraceEntry>& trace() const { return trace_; }  // both ways, timed
    const std::string& wire() const { return wire_; }                // every byte written to us
    const std::vector<std::string>& lines() const { return lines_; } // every line, without CR
    const std::vector<Chunk>& sent() const { return sent_; }         // our bytes, as scheduled
    std::string replies() const;                                     // ... joined
    void clearTrace();
    // A long-running instrument (the pty program) keeps no trace.
    void setRecording(bool on) { recording_ = on; }

    void opened(platform::comm::SimLine& line) override;
    void closed() override;
    void received(platform::comm::SimLine& line, const std::string& bytes) override;

    // Seconds one byte takes on a line of these settings (0 when malformed).
    static double byteTime(const std::string& settings);
    // Whether two settings strings describe the same line.
    static bool sameSettings(const std::string& a, const std::string& b);

protected:
    using Handler = std::function<std::optional<std::string>(const std::string& argument)>;
    // A command of the table: the handler gives the reply text without the
    // terminator, or nothing for no reply.
    void on(std::string name, Handler handler);
    // Lines that no name of the table starts with (default: no answer).
    virtual std::optional<std::string> unknown(const std::string& line);
    // The terminator of every reply ("\r", "\r\n").
    void setReplyTerminator(std::string t) { terminator_ = std::move(t); }
    const std::string& replyTerminator() const { return terminator_; }

    // One complete line (without CR). The default takes the fault, then the
    // table, and answers after the latency.
    virtual void handleLine(platform::comm::SimLine& line, const std::string& text);
    // The handler of the longest name `text` starts with, or unknown().
    std::optional<std::string> dispatch(const std::string& text);

    std::optional<Fault> takeFault(const std::string& text);
    // Sends `text` (a whole answer) after the latency plus `delay`, shaped by
    // the fault; `command` is what an echo sends back.
    void answer(platform::comm::SimLine& line, const std::string& text, const Fault* f,
                double delay, const std::string& command = {});
    // Schedules bytes to arrive at `at` (never before what is already on its
    // way), into the trace.
    void emitAt(platform::comm::SimLine& line, const std::string& bytes, double at);
    // Forgets the trace of bytes not yet arrived (after line.cancelPending()).
    void dropUnsent(double now);
    bool recording() const { return recording_; }
    // The time of the open line (what its bytes are scheduled on), else the
    // program's clock.
    double lineNow() const;
    // Into the trace by hand: a line heard, or bytes sent, on another path.
    void recordLine(const std::string& text);
    void recordSent(double at, const std::string& bytes);

    double latency_ = 0.005;

private:
    std::string garbleIfWrong(platform::comm::SimLine& line, const std::string& bytes) const;

    double pacing_ = 0.0;
    std::string expected_;
    std::string terminator_ = "\r";
    std::vector<std::pair<std::string, Fault>> faults_;
    std::vector<std::pair<std::string, Handler>> table_;

    platform::comm::SimLine* line_ = nullptr;
    std::string partial_;
    double lastByteAt_ = -1e300;
    double lastAt_ = -1e300;

    bool recording_ = true;
    std::vector<TraceEntry> trace_;
    std::string wire_;
    std::vector<std::string> lines_;
    std::vector<Chunk> sent_;
};

} // namespace sim
