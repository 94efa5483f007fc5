/*
 * Answers the amplifier's commands from a table of handlers that the constructor registers with
 * the line instrument base. Setting handlers check a value and store it in s_, query handlers
 * compute their text from s_ and the signal callback, and an empty optional means that nothing is
 * sent back. The handlers capture this and references into s_, so they rely on the object staying
 * where it was constructed.
 */
#include "TessaroLockIn.h"

#include <cmath>
#include <optional>

namespace sim {

namespace {

std::string trimmed(const std::string& text) {
    const std::size_t b = text.find_first_not_of(' ');
    // Text of blanks alone has to leave here, since substr would throw on a start of npos.
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

const std::optional<std::string> none;

} // namespace

double TessaroLockIn::timeConstant(int code) {
    // The codes double from 10 µs to 640 µs, then go on from 5 ms in 1-2-5 steps; code 11 is 0.1
    // s.
    static const double table[30] = {10e-6, 20e-6, 40e-6, 80e-6, 160e-6, 320e-6, 640e-6, 5e-3,
                                     10e-3, 20e-3, 50e-3, 0.1,   0.2,    0.5,    1,      2,
                                     5,     10,    20,    50,    100,    200,    500,    1e3,
                                     2e3,   5e3,   10e3,  20e3,  50e3,   100e3};
    return code >= 0 && code < 30 ? table[code] : 0.0;
}

double TessaroLockIn::fullScale(int code) {
    if (code < 1 || code > 27) return 0.0;
    static const double mantissa[3] = {2, 5, 10};
    // The remainder picks the mantissa and the integer quotient the decade: code 24 gives 10 ×
    // 10^7 × 1e-9 = 0.1 V, code 27 gives 1 V.
    return mantissa[(code - 1) % 3] * std::pow(10.0, (code - 1) / 3) * 1e-9;
}

std::string TessaroLockIn::pair(double a, double b) const {
    // With the default code 13 the two values are split by the same CR that ends a reply, so a
    // reader by lines gets two of them; code 44 puts a comma there.
    return formatNumber(a) + static_cast<char>(s_.delimiter) + formatNumber(b);
}

void TessaroLockIn::setting(const std::string& name, int& field, int lo, int hi) {
    on(name, [this, name, &field, lo, hi](const std::string& arg) -> std::optional<std::string> {
        const std::string value = trimmed(arg);
        if (value.empty()) return std::to_string(field);
        // Logged before the check, so writes() also shows values that are then refused, such as
        // 5.5 or one out of range.
        writes_.emplace_back(name, value);
        const auto v = parseNumber(value);
        if (v && *v == std::floor(*v) && *v >= lo && *v <= hi) field = static_cast<int>(*v);
        return none;
    });
}

TessaroLockIn::TessaroLockIn(int model) : identity_(std::to_string(model)) {
    setLineSettings("9600,E,7,1");
    setReplyTerminator("\r");
    setPacing(0.005);
    setting("IE", s_.referenceInput, 0, 2);
    setting("IMODE", s_.imode, 0, 2);
    setting("VMODE", s_.vmode, 0, 3);
    setting("SEN", s_.sen, 1, 27);
    setting("TC", s_.tc, 0, 29);
    setting("DD", s_.delimiter, 0, 127);
    setting("AUTOMATIC", s_.automatic, 0, 1);
    on("ID", [this](const std::string& arg) -> std::optional<std::string> {
        if (!trimmed(arg).empty()) return none;
        return identity_;
    });
    on("RS", [this](const std::string& arg) {
        writes_.emplace_back("RS", trimmed(arg));
        return none;
    });
    on("LF", [this](const std::string& arg) -> std::optional<std::string> {
        const std::string value = trimmed(arg);
        if (value.empty()) return std::to_string(s_.lineMode) + " " + std::to_string(s_.line50);
        writes_.emplace_back("LF", value);
        const std::size_t blank = value.find(' ');
        // A single number is logged but changes nothing; the two are taken together or not at all.
        if (blank == std::string::npos) return none;
        const auto mode = parseNumber(value.substr(0, blank));
        const auto freq = parseNumber(value.substr(blank + 1));
        if (mode && freq && *mode >= 0 && *mode <= 3 && (*freq == 0 || *freq == 1)) {
            s_.lineMode = static_cast<int>(*mode);
            s_.line50 = static_cast<int>(*freq);
        }
        return none;
    });
    on("ADF", [this](const std::string& arg) {
        writes_.emplace_back("ADF", trimmed(arg));
        const int delimiter = s_.delimiter;
        // Assigned in place, so the field references held by the setting handlers stay valid.
        // Identity, signal source and the log of writes lie outside s_ and survive.
        s_ = TessaroSettings{};
        s_.delimiter = delimiter; // the link keeps working as set
        return none;
    });
    const double pi = 4.0 * std::atan(1.0);
    // Wraps a function as a read-only command: with an argument it stays silent, and it is not
    // logged in writes().
    const auto query = [this](std::function<std::string()> f) {
        return [f](const std::string& arg) -> std::optional<std::string> {
            if (!trimmed(arg).empty()) return none;
            return f();
        };
    };
    on("TC.", query([this] { return formatNumber(timeConstant(s_.tc)); }));
    on("SEN.", query([this] { return formatNumber(fullScale(s_.sen)); }));
    on("MAG.", query([this] { return formatNumber(std::fabs(signal())); }));
    on("PHA.", query([this] { return formatNumber(s_.phase); }));
    on("FRQ.", query([this] { return formatNumber(s_.frequency); }));
    const auto x = [this, pi] { return signal() * std::cos(s_.phase * pi / 180.0); };
    const auto y = [this, pi] { return signal() * std::sin(s_.phase * pi / 180.0); };
    on("X.", query([x] { return formatNumber(x()); }));
    on("Y.", query([y] { return formatNumber(y()); }));
    // Each component asks the signal source for itself, so one XY. takes two readings from a
    // coupled scene.
    on("XY.", query([this, x, y] { return pair(x(), y()); }));
    on("MP.", query([this] { return pair(std::fabs(signal()), s_.phase); }));
}

} // namespace sim
