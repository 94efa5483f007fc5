#include "Vb.h"

#include "Strict.h"
#include "VbError.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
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
    // A number too large or too small for a Double reads as none.
    return StrictDouble(num).value_or(0.0);
}

std::optional<double> ParseNumber(std::string_view text) {
    return StrictDouble(text);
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

std::int16_t CInt(double v) {
    return whole<std::int16_t>(v);
}
std::int32_t CLng(double v) {
    return whole<std::int32_t>(v);
}
std::uint8_t CByte(double v) {
    return whole<std::uint8_t>(v);
}
float CSng(double v) {
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
        throw VbError(vberr::Overflow, "Overflow");
    return static_cast<float>(v);
}
float SingleOrInfinity(double v) {
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
        return v > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}
std::int16_t CInt(std::string_view text) {
    return CInt(number(text));
}
std::int32_t CLng(std::string_view text) {
    return CLng(number(text));
}

namespace {
// Formats |v| rounded to `decimals` places, halves away from zero, on the
// decimal value of v taken at 15 significant digits (as VB sees a Double).
// Writes the digits without sign and returns the length of the integer part.
// Everything stays in fixed buffers: this runs for every motion report.
struct Rounded {
    char digits[400];
    int length = 0;    // number of digits
    int intDigits = 0; // of which before the point
};

void decimalRound(double v, int decimals, Rounded& r) {
    char buf[64];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    // buf: d.dddddddddddddde[+-]xx
    const char* e = std::find(buf, res.ptr, 'e');
    int exp10 = 0;
    std::from_chars(e + 1 + (e[1] == '+'), res.ptr, exp10);
    char mant[20];
    int m = 0;
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') mant[m++] = *p;
    // The value is 0.mant * 10^(exp10 + 1).
    int pointPos = exp10 + 1;
    decimals = std::clamp(decimals, 0, 30);
    pointPos = std::clamp(pointPos, -340, 340);
    // digits = leading zeros (when the point lies before mant) + mant + zeros.
    int lead = pointPos < 0 ? -pointPos : 0;
    int intDigits = pointPos < 0 ? 0 : pointPos;
    int need = intDigits + decimals; // digits kept
    int total = std::max(lead + m, need + 1);
    if (total > static_cast<int>(sizeof r.digits) - 2) {
        // Beyond what a Double shows anyway: no decimals at all.
        decimals = 0;
        need = intDigits;
        total = std::min<int>(std::max(lead + m, need + 1), static_cast<int>(sizeof r.digits) - 2);
    }
    char* d = r.digits + 1; // room for a carry
    for (int i = 0; i < total; ++i) {
        int j = i - lead;
        d[i] = j >= 0 && j < m ? mant[j] : '0';
    }
    bool up = d[need] >= '5';
    int i = need - 1;
    while (up && i >= 0) {
        if (d[i] == '9') {
            d[i] = '0';
            --i;
        } else {
            ++d[i];
            up = false;
        }
    }
    char* first = d;
    if (up) {
        *--first = '1';
        ++intDigits;
        ++need;
    }
    // Drop leading zeros of the integer part.
    int skip = 0;
    while (skip < intDigits && first[skip] == '0')
        ++skip;
    std::memmove(r.digits, first + skip, static_cast<std::size_t>(need - skip));
    r.length = need - skip;
    r.intDigits = intDigits - skip;
}
} // namespace

std::string Format(double v, std::string_view pattern) {
    auto dot = pattern.find('.');
    std::string_view ip = pattern.substr(0, dot);
    int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(pattern.size() - dot - 1);
    int minInt = 0;
    for (char ch : ip)
        if (ch == '0') ++minInt;
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
    Rounded r;
    decimalRound(v, decimals, r);
    bool zero = true;
    for (int i = 0; i < r.length; ++i)
        if (r.digits[i] != '0') zero = false;
    char out[512];
    int n = 0;
    if (v < 0 && !zero) out[n++] = '-';
    for (int i = r.intDigits; i < minInt && n < 100; ++i)
        out[n++] = '0';
    for (int i = 0; i < r.intDigits; ++i)
        out[n++] = r.digits[i];
    if (decimals > 0) {
        out[n++] = '.';
        for (int i = r.intDigits; i < r.length; ++i)
            out[n++] = r.digits[i];
    }
    return std::string(out, static_cast<std::size_t>(n));
}

namespace {
// The %g form at that many significant digits, trailing zeros dropped, the
// exponent written as VB does (1E+20, 1E-05).
template <class T> std::string shortest(T v, int significant) {
    if (v == 0) return "0";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, significant);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    auto e = s.find('e');
    std::string mant(e == std::string_view::npos ? s : s.substr(0, e));
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0')
            mant.pop_back();
        if (!mant.empty() && mant.back() == '.') mant.pop_back();
    }
    if (e == std::string_view::npos) return mant;
    std::string_view ex = s.substr(e + 1);
    const bool negative = !ex.empty() && ex.front() == '-';
    if (!ex.empty() && (ex.front() == '-' || ex.front() == '+')) ex.remove_prefix(1);
    while (ex.size() > 2 && ex.front() == '0')
        ex.remove_prefix(1);
    mant += negative ? "E-" : "E+";
    if (ex.size() < 2) mant += '0';
    mant += ex;
    return mant;
}
} // namespace

std::string StrSingle(float v) {
    return shortest(static_cast<double>(v), 7);
}
std::string StrDouble(double v) {
    return shortest(v, 15);
}
std::string Str(long long v) {
    return std::to_string(v);
}

double Round2(double v) {
    const std::string t = Format(v, "0.00");
    double out = 0;
    std::from_chars(t.data(), t.data() + t.size(), out);
    return out;
}

} // namespace platform
