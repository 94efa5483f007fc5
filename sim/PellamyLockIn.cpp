/*
 * Answers a lock-in's serial commands from handlers keyed by mnemonic. The constructor registers
 * them, two through setting(), which reads or writes a field of s_. MAG depends on SEN: it scales
 * the current signal by fullScale() of the stored code.
 */
#include "PellamyLockIn.h"

#include <cmath>
#include <optional>

namespace sim {

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

} // namespace

// Even codes give 1, odd codes 3, times a decade that rises every second code through the integer
// division: code 8 is 1 x 10^4 x 100 nV = 1 mV, code 15 is 3 V.
double PellamyLockIn::fullScale(int code) {
    if (code < 0 || code > 15) return 0.0;
    const double mantissa = code % 2 == 0 ? 1.0 : 3.0;
    return mantissa * std::pow(10.0, code / 2) * 100e-9;
}

void PellamyLockIn::setting(const std::string& name, int& field, int lo, int hi) {
    on(name, [this, name, &field, lo, hi](const std::string& arg) -> std::optional<std::string> {
        const std::string value = trimmed(arg);
        if (value.empty()) return std::to_string(field);
        // Recorded before the check, so writes_ also holds values that are then refused.
        writes_.emplace_back(name, value);
        const auto v = parseNumber(value);
        if (v && *v == std::floor(*v) && *v >= lo && *v <= hi) field = static_cast<int>(*v);
        return std::string();
    });
}

PellamyLockIn::PellamyLockIn() {
    setLineSettings("9600,N,8,1");
    setReplyTerminator("\r\n");
    setPacing(0.05);
    setting("TC", s_.tc, 0, 13);
    setting("SEN", s_.sen, 0, 15);
    on("ID", [this](const std::string&) { return std::optional<std::string>(identity_); });
    on("MAG", [this](const std::string&) {
        const double fs = fullScale(s_.sen);
        const double v = fs > 0 ? std::fabs(signal()) / fs * 10000.0 : 0.0;
        return std::optional<std::string>(std::to_string(std::lround(v)));
    });
}

std::optional<std::string> PellamyLockIn::unknown(const std::string&) {
    return std::string();
}

} // namespace sim
