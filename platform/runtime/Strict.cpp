#include "Strict.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace platform {

namespace {

bool blank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

std::string_view trimmed(std::string_view t) {
    while (!t.empty() && blank(t.front()))
        t.remove_prefix(1);
    while (!t.empty() && blank(t.back()))
        t.remove_suffix(1);
    return t;
}

bool digit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Sign, digits with at most one point, and an optional exponent with digits:
// the only forms accepted, so that from_chars never sees "inf", "nan" or hex.
bool plainDecimal(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool digits = false;
    while (i < t.size() && digit(t[i])) {
        ++i;
        digits = true;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && digit(t[i])) {
            ++i;
            digits = true;
        }
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (i == t.size() || !digit(t[i])) return false;
        while (i < t.size() && digit(t[i]))
            ++i;
    }
    return i == t.size();
}

template <class T> std::optional<T> whole(std::string_view text) {
    std::string_view t = trimmed(text);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-') return std::nullopt;
    }
    if (t.empty()) return std::nullopt;
    T v{};
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

} // namespace

std::optional<double> StrictDouble(std::string_view text) {
    std::string_view t = trimmed(text);
    if (!plainDecimal(t)) return std::nullopt;
    if (t.front() == '+') t.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Out of range either way (too large or below the smallest Double) is no value.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<float> StrictSingle(std::string_view text) {
    auto v = StrictDouble(text);
    if (!v) return std::nullopt;
    // Values that round to the largest Single still are Singles.
    constexpr double limit = 3.4028235677973366e38;
    if (std::fabs(*v) >= limit) return std::nullopt;
    return static_cast<float>(*v);
}

std::optional<std::int16_t> StrictInteger(std::string_view text) {
    return whole<std::int16_t>(text);
}

std::optional<std::int32_t> StrictLong(std::string_view text) {
    return whole<std::int32_t>(text);
}

} // namespace platform
