#pragma once
// An in-process detector behind the ten driver functions, for the dialog
// tests: it answers the frame request with a scripted frame and records every
// call. Functions can be left out to model an incomplete driver.
#include "ccd/D2xxTypes.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ccd_test {

class FakeDetector {
public:
    // Installs itself as the driver library the program loads.
    FakeDetector();
    ~FakeDetector();

    // 3648 pixel values, sent high byte first with the markers in the edge pixels.
    void setSpectrum(const std::vector<std::uint16_t>& pixels);
    void setSpectrum(std::uint16_t value) { setSpectrum(std::vector<std::uint16_t>(3648, value)); }

    bool libraryPresent = true;
    bool openFails = false;
    std::set<std::string> missing;

    // Calls as "FT_Open(0)", "FT_Write(#CCDInt:001%)"; frame requests and reads
    // are counted, not listed.
    std::vector<std::string> calls() const;
    int frameRequests() const;
    int exposureCommandsDuringFrames() const;

    // Implementation of the driver functions.
    static FakeDetector* current;
    mutable std::mutex m;
    std::vector<std::string> calls_;
    std::vector<std::uint8_t> wire_;
    std::deque<std::uint8_t> queue_;
    int requests_ = 0;
    int exposureDuringFrame_ = 0;
    bool frameOpen_ = false;
    int readSinceRequest_ = 0;
};

} // namespace ccd_test
