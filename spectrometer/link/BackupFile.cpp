#include "BackupFile.h"

#include "platform/runtime/Strict.h"
#include "platform/runtime/Vb.h"

#include <cmath>
#include <limits>

namespace moravel {

namespace {

constexpr char TAB = '\t';
const std::string CRLF = "\r\n";

std::string whole(long v) {
    return std::to_string(v);
}

std::vector<std::string> cut(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t i = text.find(at, from);
        if (i == std::string::npos) {
            parts.push_back(text.substr(from));
            return parts;
        }
        parts.push_back(text.substr(from, i - from));
        from = i + 1;
    }
}

// A field as a number, white space around it (the LF that begins a line, the
// LF that ends line 7) ignored; nothing when it is not a number as a whole.
std::optional<double> number(const std::string& field) {
    return platform::StrictDouble(field);
}

// A whole-number field rounded (halves to even) that fits 16 or 32 bits.
std::optional<long> wholeField(const std::string& field, bool sixteenBit) {
    const auto v = number(field);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);
    const double lo = sixteenBit ? -32768.0 : -2147483648.0;
    const double hi = sixteenBit ? 32767.0 : 2147483647.0;
    if (r < lo || r > hi) return std::nullopt;
    return static_cast<long>(r);
}

// Reads the fields of one line in order; the first failure sticks.
class Fields {
public:
    explicit Fields(std::vector<std::string> f) : f_(std::move(f)) {}
    std::size_t size() const { return f_.size(); }
    const std::string& text(std::size_t i) {
        static const std::string none;
        if (i >= f_.size()) {
            ok_ = false;
            return none;
        }
        return f_[i];
    }
    long integer(std::size_t i) { return take(wholeField(text(i), true)); }
    long lng(std::size_t i) { return take(wholeField(text(i), false)); }
    double dbl(std::size_t i) {
        const auto v = number(text(i));
        if (!v) ok_ = false;
        return v.value_or(0);
    }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

private:
    long take(std::optional<long> v) {
        if (!v) ok_ = false;
        return v.value_or(0);
    }
    std::vector<std::string> f_;
    bool ok_ = true;
};

// A start wavelength goes into the file as typed, but a TAB, CR or LF in it
// would break the file's lines and fields apart.
std::string fieldSafe(std::string text) {
    std::string out;
    for (char ch : text)
        if (ch != TAB && ch != '\r' && ch != '\n') out.push_back(ch);
    return out;
}

} // namespace

long RawEmendation(float K, long linesPerMm) {
    return static_cast<long>(
        std::nearbyint(static_cast<double>(K) * (linesPerMm < 150 ? 100.0 : 1000.0)));
}

std::array<long, 8> EvenFilterPositions(long count, long steps) {
    std::array<long, 8> p{};
    for (long i = 0; i < count && i < 8; ++i) {
        const auto product = static_cast<std::int32_t>(i * steps);
        p[static_cast<std::size_t>(i)] = static_cast<long>(
            std::nearbyint(static_cast<double>(product) / static_cast<double>(count)));
    }
    return p;
}

std::string FormatParameterBackup(const ParameterBackup& b) {
    std::string s;
    auto field = [&s](const std::string& text, bool last = false) {
        s += text;
        if (!last) s += TAB;
    };
    field(whole(b.gratingDesk));
    field(platform::Format(static_cast<double>(b.specNo), "0000000"));
    field(whole(b.gratingCounts));
    field(whole(b.totalSteps));
    field(whole(b.specModel));
    field(whole(b.doubleOutType), true);
    s += CRLF;
    for (const auto& g : b.gratings) {
        field(g.present ? "True" : "False");
        field(whole(g.zeroStep));
        field(platform::StrSingle(g.emendation));
        field(whole(g.linesPerMm));
        field(whole(g.blazeNm), true);
        s += CRLF;
    }
    field(whole(b.powerOnMode));
    for (long step : b.switchSteps)
        field(whole(step));
    field(whole(b.powerOnStep), true);
    s += CRLF;
    // Every field of the wheel's line is followed by its TAB.
    for (long v : {b.wheelState, b.filterCount, b.firstFilterPos, b.wheelSteps,
                   static_cast<long>(b.filterStarts.size())})
        s += whole(v) + TAB;
    for (const auto& start : b.filterStarts)
        s += fieldSafe(start) + TAB;
    s += CRLF;
    field(whole(b.mirrorAnchor));
    field(platform::StrDouble(b.switchWavelength.value_or(0)), true);
    s += '\n';
    return s;
}

std::optional<ParameterBackup> ParseParameterBackup(const std::string& file) {
    const auto pieces = cut(file, '\r');
    if (pieces.size() < 7) return std::nullopt;
    ParameterBackup b;
    bool ok = true;
    auto line = [&pieces](int k) {
        return Fields(cut(pieces[static_cast<std::size_t>(k - 1)], TAB));
    };

    Fields l1 = line(1);
    b.gratingDesk = l1.integer(0);
    b.specNo = l1.lng(1);
    b.gratingCounts = l1.integer(2);
    b.totalSteps = l1.lng(3);
    b.specModel = l1.lng(4);
    b.doubleOutType = l1.integer(5);
    ok = ok && l1.ok() && b.gratingCounts >= 0 && b.gratingCounts <= 3 && b.doubleOutType >= 0 &&
         b.doubleOutType <= 2;

    for (int g = 0; g < 3; ++g) {
        Fields l = line(g + 2);
        auto& r = b.gratings[static_cast<std::size_t>(g)];
        // A line of the file begins with the LF of the line before: a file
        // whose lines end in CR alone (or were retyped) is not taken.
        const std::string& flag = l.text(0);
        if (flag == "\nTrue")
            r.present = true;
        else if (flag != "\nFalse")
            l.fail();
        r.zeroStep = l.lng(1);
        const double K = l.dbl(2);
        if (std::fabs(K) > std::numeric_limits<float>::max()) l.fail();
        r.emendation = static_cast<float>(K);
        r.linesPerMm = l.integer(3);
        r.blazeNm = l.lng(4);
        const double raw = std::nearbyint(static_cast<double>(r.emendation) *
                                          (r.linesPerMm < 150 ? 100.0 : 1000.0));
        if (std::fabs(raw) > 2147483647.0) l.fail();
        ok = ok && l.ok();
    }

    Fields l5 = line(5);
    b.powerOnMode = l5.integer(0);
    for (std::size_t i = 0; i < 3; ++i)
        b.switchSteps[i] = l5.lng(i + 1);
    b.powerOnStep = l5.lng(4);
    ok = ok && l5.ok() && (b.powerOnMode == 0 || b.powerOnMode == 1);

    Fields l6 = line(6);
    b.wheelState = l6.integer(0);
    b.filterCount = l6.integer(1);
    b.firstFilterPos = l6.lng(2);
    b.wheelSteps = l6.lng(3);
    const long inUse = l6.integer(4);
    ok = ok && l6.ok() && b.filterCount >= 0 && b.filterCount <= 8 && inUse >= 0 && inUse <= 5;
    if (ok) {
        // The wheel's turn is shared by the count of filters.
        if (b.wheelState != 2 && b.filterCount > 0 &&
            std::fabs(static_cast<double>(b.filterCount - 1) * static_cast<double>(b.wheelSteps)) >
                2147483647.0)
            ok = false;
        for (long i = 1; i <= inUse; ++i)
            b.filterStarts.push_back(l6.text(static_cast<std::size_t>(4 + i)));
        ok = ok && l6.ok();
    }

    Fields l7 = line(7);
    b.mirrorAnchor = l7.lng(0);
    const std::string& wl = l7.text(1);
    if (wl != "\n") b.switchWavelength = l7.dbl(1);
    ok = ok && l7.ok();

    if (!ok) return std::nullopt;
    return b;
}

} // namespace moravel
