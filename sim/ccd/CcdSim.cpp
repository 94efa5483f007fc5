// The simulated CCD detector library.
#include "sim/ccd/CcdSim.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>

// C linkage keeps the names unmangled and default visibility exports them, so that a program
// loading the library can look them up by their plain names.
#define FT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The defaults describe a detector without faults. SimCcd_Configure starts from a fresh set, so a
// knob left out of its text returns to the value here.
struct Knobs {
    bool noDevice = false;
    bool loseFirst = false;
    int length = ccdsim::kFrameBytes;
    long failRead = 0; // 0 none, -1 all
    bool silent = false;
    // Negative leaves the caller's own time-out in force; 0 is a real limit, under which a read
    // takes only what has already arrived.
    long timeoutMs = -1;
    double rate = 1e6;
    int stray = 0;
    std::string exposureReply;
    int step = 0;
    bool realPace = false;
};

// One byte on its way to the program, with the simulator time in seconds at which it can be read.
// That time may still lie ahead.
struct Byte {
    unsigned char value;
    double arrival;
};

// All that the driver functions share, guarded by m. The helpers that take a State& expect the
// caller to hold that lock already.
struct State {
    std::mutex m;
    Knobs knobs;
    std::vector<std::uint16_t> spectrum;
    bool open = false;
    double now = 0;
    std::uint32_t readMs = 0;
    std::uint32_t writeMs = 0;
    // Kept in order of arrival, which lets the readers stop at the first byte that is still to
    // come.
    std::deque<Byte> rx;
    std::string command; // written bytes not yet understood
    long reads = 0;
    int frames = 0;
    int exposure = 0;
    // The latest calls only: a program acquiring for hours makes millions.
    std::deque<ccdsim::Call> log;
    std::map<std::string, long> counts; // every call since the reset, by name
    std::string logFile;
};

void defaultSpectrum(std::vector<std::uint16_t>& s) {
    s.assign(ccdsim::kPixels, 0);
    for (int i = 0; i < ccdsim::kPixels; ++i) {
        // Two peaks on a level of 1000: about 31000 at pixel 1824 and 9000 at pixel 900, well
        // inside 16 bits.
        const double a = (i - 1824.0) / 40.0, b = (i - 900.0) / 15.0;
        s[i] = static_cast<std::uint16_t>(1000 + 30000 * std::exp(-a * a / 2) +
                                          8000 * std::exp(-b * b / 2));
    }
}

// An item that is not understood makes the result false but does not stop the parsing:
// "length=10;foo=1" still sets the length.
bool parseKnobs(const std::string& text, Knobs& k) {
    std::string norm = text;
    std::replace(norm.begin(), norm.end(), ';', ' ');
    std::istringstream in(norm);
    std::string item;
    bool ok = true;
    while (in >> item) {
        const auto eq = item.find('=');
        const std::string name = item.substr(0, eq);
        // A bare name counts as 1, so "silent" means the same as "silent=1".
        const std::string value = eq == std::string::npos ? "1" : item.substr(eq + 1);
        char* end = nullptr;
        const long n = std::strtol(value.c_str(), &end, 10);
        // The whole value must be digits with an optional sign; "10x" stops strtol at the x and is
        // no number.
        const bool number = end && *end == '\0' && !value.empty();
        if (name == "nodevice" && number)
            k.noDevice = n != 0;
        else if (name == "lose_first" && number)
            k.loseFirst = n != 0;
        else if (name == "length" && number && n >= 0 && n <= 1 << 20)
            k.length = static_cast<int>(n);
        else if (name == "fail_read" && value == "all")
            k.failRead = -1;
        else if (name == "fail_read" && number && n >= 0)
            k.failRead = n;
        else if (name == "silent" && number)
            k.silent = n != 0;
        else if (name == "timeout_ms" && number && n >= 0)
            k.timeoutMs = n;
        else if (name == "rate" && number && n > 0)
            k.rate = static_cast<double>(n);
        else if (name == "stray" && number && n >= 0 && n <= 1 << 16)
            k.stray = static_cast<int>(n);
        else if (name == "exposure_reply")
            k.exposureReply = value;
        else if (name == "step" && number)
            k.step = static_cast<int>(n);
        else if (name == "pace")
            k.realPace = value == "real";
        else
            ok = false;
    }
    return ok;
}

State& state() {
    // Built once, on the first call that needs it, which is when the environment is read. It is
    // never deleted, so calls made late in the program's exit still find it.
    static State* s = [] {
        auto* st = new State;
        defaultSpectrum(st->spectrum);
        if (const char* env = std::getenv("CCDSIM")) parseKnobs(env, st->knobs);
        if (const char* log = std::getenv("CCDSIM_LOG")) st->logFile = log;
        return st;
    }();
    return *s;
}

// The one device the simulator has; its handle is this token's address.
int token;
FT_HANDLE theHandle() {
    return &token;
}

std::vector<std::uint16_t> pixelsOf(State& s, int n) {
    std::vector<std::uint16_t> p(ccdsim::kPixels);
    for (int i = 0; i < ccdsim::kPixels; ++i) {
        if (i < 4 || i >= ccdsim::kPixels - 4) {
            p[i] = ('a' << 8) | 'b';
            continue;
        }
        // Worked out as long so that a negative step cannot wrap: 1000 with step=-100 is -200 in
        // frame 12 and is sent as 0. The marker pixels above take no step.
        const long v = static_cast<long>(s.spectrum[i]) + static_cast<long>(n) * s.knobs.step;
        p[i] = static_cast<std::uint16_t>(std::clamp(v, 0L, 65535L));
    }
    return p;
}

// Queues bytes that start arriving at `start`, at the detector's rate.
void queue(State& s, const std::string& bytes, double start) {
    // Starts no earlier than the last byte already queued, so two answers follow one another
    // instead of mixing, and the queue stays sorted. At the default rate a full frame takes 7.296
    // ms.
    double t = std::max(start, s.rx.empty() ? start : s.rx.back().arrival);
    const double each = 1.0 / s.knobs.rate;
    for (unsigned char c : bytes) {
        t += each;
        s.rx.push_back({c, t});
    }
}

void answerFrame(State& s) {
    // Counted before the silent check, so an unanswered request still uses up a frame number.
    const int n = s.frames++;
    if (s.knobs.silent) return;
    const auto p = pixelsOf(s, n);
    std::string frame;
    frame.reserve(ccdsim::kFrameBytes);
    for (auto v : p) {
        frame += static_cast<char>(v >> 8);
        frame += static_cast<char>(v & 0xFF);
    }
    // The detector sends `length` bytes of its frame (padded with zeros past
    // its end); the first of them may be lost on the way.
    frame.resize(static_cast<std::size_t>(s.knobs.length), '\0');
    // The order matters: cut, then lose a byte, then put the stray bytes in front. length=7294
    // with lose_first=1 and stray=2 sends 7295 bytes, and the stray ones are never the byte lost.
    if (s.knobs.loseFirst && !frame.empty()) frame.erase(0, 1);
    frame.insert(0, static_cast<std::size_t>(s.knobs.stray), '\x5A');
    // The exposure runs before the first byte comes.
    queue(s, frame, s.now + std::max(1, s.exposure) * 0.0002);
}

// Takes the commands out of what was written.
void understand(State& s) {
    for (;;) {
        const auto start = s.command.find('#');
        if (start == std::string::npos) {
            // Without a '#' nothing here can begin a command, so the text is dropped.
            s.command.clear();
            return;
        }
        const auto end = s.command.find('%', start);
        if (end == std::string::npos) {
            // An unfinished command waits for its '%': "#CCD" in one write and "Int:100%" in the
            // next are understood as one.
            s.command.erase(0, start);
            return;
        }
        const std::string cmd = s.command.substr(start, end - start + 1);
        // Removed before it is looked at, so a command that matches neither form is skipped and
        // the loop always moves on.
        s.command.erase(0, end + 1);
        if (cmd == "#?data%") {
            answerFrame(s);
        } else if (cmd.size() == 12 && cmd.rfind("#CCDInt:", 0) == 0 &&
                   std::all_of(cmd.begin() + 8, cmd.begin() + 11,
                               [](char c) { return c >= '0' && c <= '9'; })) {
            // "#CCDInt:100%" has 12 characters with the digits at 8 to 10, and gives 100, or 20
            // ms. It counts for later requests; bytes already queued keep their times. A value of
            // 0 is timed as 1.
            s.exposure = std::stoi(cmd.substr(8, 3));
            if (!s.knobs.exposureReply.empty()) queue(s, s.knobs.exposureReply, s.now);
        }
    }
}

// Called last in each driver function, with the lock held, so the time noted is the one after any
// waiting and failed calls are logged too.
void record(State& s, ccdsim::Call c) {
    c.thread = std::this_thread::get_id();
    c.at = s.now;
    if (!s.logFile.empty()) {
        std::ofstream out(s.logFile, std::ios::app);
        std::ostringstream tid;
        tid << c.thread;
        out << c.at << ' ' << tid.str() << ' ' << c.name << " status=" << c.status
            << " asked=" << c.asked << " done=" << c.done << '\n';
    }
    // Counted before the move below, which may leave c.name empty.
    ++s.counts[c.name];
    s.log.push_back(std::move(c));
    while (s.log.size() > ccdsim::kCallsKept)
        s.log.pop_front();
}

// Moves the simulator's clock to `t`: slept with pace=real (the lock let go).
void waitUntil(std::unique_lock<std::mutex>& lock, State& s, double t) {
    if (t <= s.now) return;
    if (s.knobs.realPace) {
        const double wait = t - s.now;
        // Other threads can write, purge or close during the sleep, so the caller must look at the
        // queue afresh afterwards.
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        lock.lock();
    }
    // Another read may have moved the clock further during the sleep; the maximum keeps it from
    // running back.
    s.now = std::max(s.now, t);
}

FT_STATUS checkHandle(State& s, FT_HANDLE h) {
    // The handle is the same address at every open, so one kept from before a close is valid again
    // after the next open.
    return (s.open && h == theHandle()) ? FT_OK : FT_INVALID_HANDLE;
}

} // namespace

FT_EXPORT FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    FT_STATUS st = FT_OK;
    if (!handle)
        st = FT_INVALID_PARAMETER;
    else if (s.knobs.noDevice || deviceNumber != 0)
        st = FT_DEVICE_NOT_FOUND;
    else if (s.open)
        st = FT_DEVICE_NOT_OPENED;
    // Queue, leftover command text, read count and frame numbers start anew at each open. The
    // clock, the exposure and the time-outs carry over.
    if (st == FT_OK) {
        s.open = true;
        s.reads = 0;
        s.frames = 0;
        s.rx.clear();
        s.command.clear();
        *handle = theHandle();
    } else if (handle) {
        *handle = nullptr;
    }
    record(s, {"FT_Open", {}, 0, st, 0, 0, {}});
    return st;
}

#ifndef CCDSIM_WITHOUT_OPENEX
FT_EXPORT FT_STATUS FT_OpenEx(void*, std::uint32_t, FT_HANDLE* handle) {
    // The arguments that choose a device are ignored. The lock is left to FT_Open, since the mutex
    // is not recursive, and the call is logged under the name FT_Open.
    return FT_Open(0, handle);
}
#endif

FT_EXPORT FT_STATUS FT_ListDevices(void* arg1, void*, std::uint32_t flags) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    FT_STATUS st = FT_OK;
    // Only the number of devices can be asked for, and no open is needed.
    if ((flags & FT_LIST_NUMBER_ONLY) && arg1)
        *static_cast<std::uint32_t*>(arg1) = s.knobs.noDevice ? 0 : 1;
    else
        st = FT_INVALID_PARAMETER;
    record(s, {"FT_ListDevices", {}, 0, st, 0, 0, {}});
    return st;
}

FT_EXPORT FT_STATUS FT_Close(FT_HANDLE h) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    const FT_STATUS st = checkHandle(s, h);
    if (st == FT_OK) {
        s.open = false;
        s.rx.clear();
    }
    record(s, {"FT_Close", {}, 0, st, 0, 0, {}});
    return st;
}

FT_EXPORT FT_STATUS FT_ResetDevice(FT_HANDLE h) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    const FT_STATUS st = checkHandle(s, h);
    if (st == FT_OK) {
        // Unlike a purge this also drops bytes still on their way, together with a half-written
        // command. The exposure stays.
        s.rx.clear();
        s.command.clear();
    }
    record(s, {"FT_ResetDevice", {}, 0, st, 0, 0, {}});
    return st;
}

FT_EXPORT FT_STATUS FT_Purge(FT_HANDLE h, std::uint32_t mask) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    const FT_STATUS st = checkHandle(s, h);
    if (st == FT_OK && (mask & FT_PURGE_RX)) {
        // What has arrived goes; bytes still on their way come later.
        while (!s.rx.empty() && s.rx.front().arrival <= s.now)
            s.rx.pop_front();
    }
    record(s, {"FT_Purge", {}, 0, st, mask, 0, {}});
    return st;
}

FT_EXPORT FT_STATUS FT_SetTimeouts(FT_HANDLE h, std::uint32_t readMs, std::uint32_t writeMs) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    const FT_STATUS st = checkHandle(s, h);
    if (st == FT_OK) {
        s.readMs = readMs;
        s.writeMs = writeMs;
    }
    record(s, {"FT_SetTimeouts", {}, 0, st, readMs, writeMs, {}});
    return st;
}

FT_EXPORT FT_STATUS FT_GetQueueStatus(FT_HANDLE h, std::uint32_t* rxBytes) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    FT_STATUS st = checkHandle(s, h);
    std::uint32_t n = 0;
    if (st == FT_OK) {
        // Looking does not move the clock. Since only a waiting FT_Read does that, polling this
        // count alone never makes more bytes arrive.
        for (const auto& b : s.rx) {
            if (b.arrival > s.now) break;
            ++n;
        }
        if (rxBytes)
            *rxBytes = n;
        else
            st = FT_INVALID_PARAMETER;
    }
    record(s, {"FT_GetQueueStatus", {}, 0, st, 0, n, {}});
    return st;
}

FT_EXPORT FT_STATUS FT_Write(FT_HANDLE h, void* buffer, std::uint32_t toWrite,
                             std::uint32_t* written) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    FT_STATUS st = checkHandle(s, h);
    if (written) *written = 0;
    std::string bytes;
    if (st == FT_OK && toWrite && !buffer) st = FT_INVALID_PARAMETER;
    if (st == FT_OK) {
        bytes.assign(static_cast<const char*>(buffer), toWrite);
        // Added to what an earlier write left unfinished. A write takes no simulator time, and the
        // answer to a request is queued before it returns.
        s.command += bytes;
        understand(s);
        if (written) *written = toWrite;
    }
    record(s, {"FT_Write", {}, 0, st, toWrite, st == FT_OK ? toWrite : 0, bytes});
    return st;
}

FT_EXPORT FT_STATUS FT_Read(FT_HANDLE h, void* buffer, std::uint32_t toRead,
                            std::uint32_t* received) {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.m);
    FT_STATUS st = checkHandle(s, h);
    if (received) *received = 0;
    if (st == FT_OK && toRead && !buffer) st = FT_INVALID_PARAMETER;
    std::uint32_t n = 0;
    if (st == FT_OK) {
        // Reads with a bad handle or buffer are not counted, reads of 0 bytes are. A read failed
        // by the knob leaves the queue untouched.
        ++s.reads;
        if (s.knobs.failRead == -1 || s.knobs.failRead == s.reads) st = FT_IO_ERROR;
    }
    if (st == FT_OK && toRead) {
        // A time-out of 0 stands for no limit, here 1e12 ms. The knob can only shorten the wait:
        // 3000 ms set by the program and timeout_ms=50 give 50 ms.
        double limitMs = s.readMs ? s.readMs : 1e12;
        if (s.knobs.timeoutMs >= 0) limitMs = std::min<double>(limitMs, s.knobs.timeoutMs);
        const double deadline = s.now + limitMs / 1000.0;
        double until = deadline;
        // With enough bytes queued the wait ends at the last one needed: 64 bytes requested at
        // time 0 with exposure 100 are there at 20.064 ms. With too few it runs to the deadline,
        // and a frame requested meanwhile does not shorten it.
        if (s.rx.size() >= toRead)
            until = std::min(deadline, std::max(s.now, s.rx[toRead - 1].arrival));
        waitUntil(lock, s, until);
        auto* out = static_cast<unsigned char*>(buffer);
        // Takes what has arrived by now, perhaps less than asked or nothing; the status stays
        // FT_OK, so a time-out shows only in the count.
        while (n < toRead && !s.rx.empty() && s.rx.front().arrival <= s.now) {
            out[n++] = s.rx.front().value;
            s.rx.pop_front();
        }
        if (received) *received = n;
    }
    record(s, {"FT_Read", {}, 0, st, toRead, n, {}});
    return st;
}

CCDSIM_EXPORT int SimCcd_Configure(const char* knobs) {
    State& s = state();
    Knobs k;
    const bool ok = parseKnobs(knobs ? knobs : "", k);
    std::lock_guard<std::mutex> lock(s.m);
    // Replaced even when an item was not understood, and a null text gives the defaults. Frames
    // already queued keep the shape and times they had.
    s.knobs = k;
    return ok ? 0 : -1;
}

CCDSIM_EXPORT void SimCcd_Reset() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    // These are the built-in defaults; the environment is not read again. The log file stays set,
    // so its lines go on.
    s.knobs = Knobs();
    defaultSpectrum(s.spectrum);
    s.open = false;
    s.now = 0;
    s.readMs = s.writeMs = 0;
    s.rx.clear();
    s.command.clear();
    s.reads = 0;
    s.frames = 0;
    s.exposure = 0;
    s.log.clear();
    s.counts.clear();
}

CCDSIM_EXPORT void SimCcd_SetSpectrum(const std::uint16_t* pixels, int count) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    // The bound stops at pixel 3643, so at most 3640 values are taken and the markers are never
    // reached. A null list changes nothing.
    for (int i = 0; pixels && i < count && 4 + i < ccdsim::kPixels - 4; ++i)
        s.spectrum[4 + i] = pixels[i];
}

CCDSIM_EXPORT double SimCcd_Now() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    return s.now;
}

namespace ccdsim {

std::vector<Call> calls() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    // A copy made under the lock, so it can be examined while other threads go on calling the
    // driver.
    return {s.log.begin(), s.log.end()};
}

long callCount(const std::string& name) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    // Looked up with find, because operator[] would add an entry for a name that was never called.
    const auto it = s.counts.find(name);
    return it == s.counts.end() ? 0 : it->second;
}

std::vector<std::uint16_t> framePixels(int n) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    // Worked out from the spectrum and step in force now, which may have changed since frame n was
    // sent; cuts, lost bytes and stray bytes are not shown.
    return pixelsOf(s, n);
}

int exposure() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    return s.exposure;
}

int framesRequested() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.m);
    // Includes requests left unanswered under silent=1.
    return s.frames;
}

} // namespace ccdsim
