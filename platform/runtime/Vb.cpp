#include "Vb.h"

#include "VbError.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {

double Val(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char ch : text)
        if (ch != ' ' && ch != '\t' && ch != '\n') s.push_back(ch);
    std::size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        num.push_back(s[i++]);
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        num.push_back(s[i++]);
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            num.push_back(s[i++]);
            digits = true;
        }
    }
    if (!digits) return 0.0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string ex = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ex.push_back(s[j++]);
        bool exDigits = false;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            ex.push_back(s[j++]);
            exDigits = true;
        }
        if (exDigits) num += ex;
    }
    double v = std::strtod(num.c_str(), nullptr);
    if (!std::isfinite(v)) return 0.0;
    return v;
}

std::optional<double> ParseNumber(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
    if (b == e) return std::nullopt;
    std::string s(text.substr(b, e - b));
    // Only plain decimal forms: no hex floats, no inf/nan.
    for (char ch : s)
        if (!(std::isdigit(static_cast<unsigned char>(ch)) || ch == '+' || ch == '-' || ch == '.' ||
              ch == 'e' || ch == 'E'))
            return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

namespace {
double roundEven(double v) {
    if (!std::isfinite(v)) throw VbError(vberr::Overflow, "Overflow");
    double r = std::nearbyint(v); // the default rounding mode is to nearest, ties to even
    return r;
}
template <class T> T whole(double v) {
    double r = roundEven(v);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        throw VbError(vberr::Overflow, "Overflow");
    return static_cast<T>(r);
}
double number(std::string_view text) {
    auto v = ParseNumber(text);
    if (!v) throw VbError(vberr::TypeMismatch, "Type mismatch");
    return *v;
}
} // namespace

std::int16_t CInt(double v) { return whole<std::int16_t>(v); }
std::int32_t CLng(double v) { return whole<std::int32_t>(v); }
std::uint8_t CByte(double v) { return whole<std::uint8_t>(v); }
float CSng(double v) {
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
        throw VbError(vberr::Overflow, "Overflow");
    return static_cast<float>(v);
}
std::int16_t CInt(std::string_view text) { return CInt(number(text)); }
std::int32_t CLng(std::string_view text) { return CLng(number(text)); }

namespace {
// Round the decimal digits of |v| (taken at 15 significant digits, as VB sees a
// Double) to `decimals` places, halves away from zero. Returns integer and
// fraction digit strings.
void decimalRound(double v, int decimals, std::string& intPart, std::string& fracPart) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    // buf: d.dddddddddddddde[+-]xx
    std::string mant;
    mant.push_back(buf[0]);
    const char* p = buf + 2;
    while (*p && *p != 'e') mant.push_back(*p++);
    int exp10 = std::atoi(p + 1);
    // digits of mant represent d.ddd * 10^exp10; point after (exp10+1) digits
    int pointPos = exp10 + 1;
    std::string digits = mant;
    if (pointPos <= 0) {
        digits = std::string(static_cast<std::size_t>(-pointPos), '0') + digits;
        pointPos = 0;
    }
    while (static_cast<int>(digits.size()) < pointPos + decimals + 1) digits.push_back('0');
    int keep = pointPos + decimals;
    bool up = digits[static_cast<std::size_t>(keep)] >= '5';
    digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0) {
            if (digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            } else {
                ++digits[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++pointPos;
        }
    }
    intPart = digits.substr(0, static_cast<std::size_t>(pointPos));
    fracPart = digits.substr(static_cast<std::size_t>(pointPos));
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
}
} // namespace

std::string Format(double v, std::string_view pattern) {
    auto dot = pattern.find('.');
    std::string_view ip = pattern.substr(0, dot);
    int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);
    int minInt = 0;
    for (char ch : ip)
        if (ch == '0') ++minInt;
    std::string intPart, fracPart;
    decimalRound(v, decimals, intPart, fracPart);
    while (static_cast<int>(intPart.size()) < minInt) intPart.insert(intPart.begin(), '0');
    bool zero = intPart.find_first_not_of('0') == std::string::npos &&
                fracPart.find_first_not_of('0') == std::string::npos;
    std::string out = (v < 0 && !zero) ? "-" : "";
    out += intPart;
    if (decimals > 0) out += "." + fracPart;
    return out;
}

namespace {
std::string shortest(double v, int significant) {
    if (v == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", significant, v);
    std::string s = buf;
    auto e = s.find('e');
    std::string mant = e == std::string::npos ? s : s.substr(0, e);
    std::string ex = e == std::string::npos ? "" : s.substr(e);
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0') mant.pop_back();
        if (!mant.empty() && mant.back() == '.') mant.pop_back();
    }
    if (!ex.empty()) {
        // VB writes 1E+20 and 1E-05
        int x = std::atoi(ex.c_str() + 1);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", x < 0 ? '-' : '+', x < 0 ? -x : x);
        ex = eb;
    }
    return mant + ex;
}
} // namespace

std::string StrSingle(float v) { return shortest(static_cast<double>(v), 7); }
std::string StrDouble(double v) { return shortest(v, 15); }
std::string Str(long long v) { return std::to_string(v); }

double Round2(double v) { return Val(Format(v, "0.00")); }

} // namespace platform
