/*
 * Answers the program's driver calls in memory. The constructor installs a loader that hands out a
 * FakeLibrary, which resolves function names to the free functions here, and these reach the one
 * live FakeDetector through its static pointer. A frame request puts the scripted bytes on a queue
 * and reads drain it. The mutex guards the queue, the counters and the call list, since a worker
 * thread and the test both use them.
 */
#include "FakeDetector.h"

#include <cstring>

namespace ccd_test {

using ccd::FT_HANDLE;
using ccd::FT_STATUS;
using ccd::ULONG;

// The driver functions carry no context argument of their own, so only one detector can be served
// at a time.
FakeDetector* FakeDetector::current = nullptr;

namespace {

// Only its address matters, as a handle that is not null.
int deviceToken;

// Takes the mutex itself and it is not recursive, so Write and Purge, which already hold it,
// append to the list directly.
void log(const std::string& call) {
    std::lock_guard<std::mutex> lock(FakeDetector::current->m);
    FakeDetector::current->calls_.push_back(call);
}

FT_STATUS Write(FT_HANDLE, void* bytes, std::uint32_t length, std::uint32_t* written) {
    auto& d = *FakeDetector::current;
    const std::string text(static_cast<const char*>(bytes), length);
    *written = length;
    std::lock_guard<std::mutex> lock(d.m);
    if (text == "#?data%") {
        ++d.requests_;
        d.frameOpen_ = true;
        d.readSinceRequest_ = 0;
        // The frame is appended: bytes left unread from an earlier one stay in front of it until a
        // purge.
        d.queue_.insert(d.queue_.end(), d.wire_.begin(), d.wire_.end());
    } else {
        // Any other text sent between a request and the end of its frame is counted as an
        // intrusion.
        if (d.frameOpen_) ++d.exposureDuringFrame_;
        d.calls_.push_back("FT_Write(" + text + ")");
    }
    return 0;
}

// A read takes what is queued; with nothing queued it is a time-out that
// costs no time.
FT_STATUS Read(FT_HANDLE, void* buffer, std::uint32_t length, std::uint32_t* received) {
    auto& d = *FakeDetector::current;
    std::lock_guard<std::mutex> lock(d.m);
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t n = 0;
    while (n < length && !d.queue_.empty()) {
        out[n++] = d.queue_.front();
        d.queue_.pop_front();
    }
    *received = n;
    // The reader stops two bytes short of a whole frame: from then on the frame
    // is over.
    d.readSinceRequest_ += static_cast<int>(n);
    if (d.queue_.empty() || d.readSinceRequest_ >= 7294) d.frameOpen_ = false;
    return 0;
}

FT_STATUS Open(int index, FT_HANDLE* handle) {
    log("FT_Open(" + std::to_string(index) + ")");
    // A non-zero status is a failure, and the handle stays unwritten.
    if (FakeDetector::current->openFails) return 2;
    *handle = &deviceToken;
    return 0;
}
FT_STATUS OpenEx(void*, std::uint32_t, FT_HANDLE*) {
    return 0;
}
FT_STATUS ListDevices(void*, void*, std::uint32_t) {
    return 0;
}
FT_STATUS Close(FT_HANDLE) {
    log("FT_Close");
    return 0;
}
FT_STATUS ResetDevice(FT_HANDLE) {
    log("FT_ResetDevice");
    return 0;
}
FT_STATUS Purge(FT_HANDLE, ULONG mask) {
    auto& d = *FakeDetector::current;
    std::lock_guard<std::mutex> lock(d.m);
    // Bit 0 selects the receive side; without it the queued bytes stay, though the frame still
    // counts as over.
    if (mask & 1) d.queue_.clear();
    d.frameOpen_ = false;
    // The worker purges before every frame; only the start-up purge is listed.
    if (d.requests_ == 0) d.calls_.push_back("FT_Purge(" + std::to_string(mask) + ")");
    return 0;
}
FT_STATUS SetTimeouts(FT_HANDLE, ULONG readMs, ULONG writeMs) {
    log("FT_SetTimeouts(" + std::to_string(readMs) + ", " + std::to_string(writeMs) + ")");
    return 0;
}
FT_STATUS GetQueueStatus(FT_HANDLE, std::uint32_t* n) {
    *n = 0;
    return 0;
}

class FakeLibrary final : public ccd::D2xxLibrary {
public:
    void* Symbol(const char* name) override {
        // Null is what a library gives for a name it does not export.
        if (FakeDetector::current->missing.count(name)) return nullptr;
        static const std::pair<const char*, void*> table[] = {
            {"FT_Write", reinterpret_cast<void*>(&Write)},
            {"FT_Read", reinterpret_cast<void*>(&Read)},
            {"FT_Open", reinterpret_cast<void*>(&Open)},
            {"FT_OpenEx", reinterpret_cast<void*>(&OpenEx)},
            {"FT_ListDevices", reinterpret_cast<void*>(&ListDevices)},
            {"FT_Close", reinterpret_cast<void*>(&Close)},
            {"FT_ResetDevice", reinterpret_cast<void*>(&ResetDevice)},
            {"FT_Purge", reinterpret_cast<void*>(&Purge)},
            {"FT_SetTimeouts", reinterpret_cast<void*>(&SetTimeouts)},
            {"FT_GetQueueStatus", reinterpret_cast<void*>(&GetQueueStatus)},
        };
        for (const auto& [n, f] : table)
            if (std::strcmp(n, name) == 0) return f;
        return nullptr;
    }
};

} // namespace

FakeDetector::FakeDetector() {
    current = this;
    setSpectrum(1000);
    ccd::SetD2xxLoader([]() -> std::unique_ptr<ccd::D2xxLibrary> {
        // Checked at each load, so a test can change the flag after construction and before it
        // opens the dialog.
        if (!current->libraryPresent) return nullptr;
        return std::make_unique<FakeLibrary>();
    });
}

FakeDetector::~FakeDetector() {
    // The loader goes first because it dereferences the pointer cleared next.
    ccd::SetD2xxLoader({});
    current = nullptr;
}

void FakeDetector::setSpectrum(const std::vector<std::uint16_t>& pixels) {
    std::lock_guard<std::mutex> lock(m);
    wire_.assign(7296, 0);
    for (int i = 0; i < 3648; ++i) {
        // Pixels 0 to 3 and 3644 to 3647 carry the markers and their values are not read.
        // Elsewhere 1000, or 0x03E8, goes out as 0x03 then 0xE8.
        const bool marker = i < 4 || i >= 3644;
        wire_[2 * i] = marker ? 'a' : static_cast<std::uint8_t>(pixels[i] >> 8);
        wire_[2 * i + 1] = marker ? 'b' : static_cast<std::uint8_t>(pixels[i] & 0xFF);
    }
}

std::vector<std::string> FakeDetector::calls() const {
    std::lock_guard<std::mutex> lock(m);
    return calls_;
}

int FakeDetector::frameRequests() const {
    std::lock_guard<std::mutex> lock(m);
    return requests_;
}

int FakeDetector::exposureCommandsDuringFrames() const {
    std::lock_guard<std::mutex> lock(m);
    return exposureDuringFrame_;
}

} // namespace ccd_test
