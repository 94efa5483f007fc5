#include "DualLockIn.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

namespace sim {

namespace {

struct Range {
    const char* name;
    double lo, hi;
    bool whole;
    double initial;
};

// Every single-valued setting, its range and its value after a reset.
constexpr Range Scalars[] = {
    {"SENS", 0, 26, true, 22},     {"OFLT", 0, 19, true, 10},
    {"OFSL", 0, 3, true, 1},       {"SYNC", 0, 1, true, 0},
    {"RMOD", 0, 2, true, 1},       {"ISRC", 0, 3, true, 0},
    {"IGND", 0, 1, true, 0},       {"ICPL", 0, 1, true, 0},
    {"ILIN", 0, 3, true, 0},       {"FMOD", 0, 1, true, 1},
    {"RSLP", 0, 2, true, 0},       {"HARM", 1, 19999, true, 1},
    {"KCLK", 0, 1, true, 0},       {"ALRM", 0, 1, true, 1},
    {"SRAT", 0, 14, true, 4},      {"SEND", 0, 1, true, 0},
    {"TSTR", 0, 1, true, 0},       {"OUTX", 0, 1, true, 0},
    {"PHAS", -360, 730, false, 0}, {"FREQ", 0.001, 102000, false, 1000},
    {"SLVL", 0.004, 5, false, 1},
};

std::optional<double> parse(const std::string& text) {
    return parseNumber(text);
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// n arguments, each a whole number in [lo, hi].
std::optional<std::vector<int>> wholes(const std::string& text, std::size_t n, int lo, int hi) {
    const auto parts = split(text);
    if (parts.size() != n) return std::nullopt;
    std::vector<int> out;
    for (const auto& p : parts) {
        const auto v = parse(p);
        if (!v || *v != std::floor(*v) || *v < lo || *v > hi) return std::nullopt;
        out.push_back(static_cast<int>(*v));
    }
    return out;
}

double sensitivityVolts(int code) {
    static const double mantissa[3] = {2, 5, 10};
    return mantissa[code % 3] * std::pow(10.0, code / 3) * 1e-9;
}

const std::optional<std::string> none;

} // namespace

DualLockInSettings defaultDualLockInSettings() {
    DualLockInSettings s;
    for (const Range& r : Scalars)
        s.values[r.name] = r.initial;
    return s;
}

std::string DualLockIn::number(double v) {
    return formatNumber(v);
}

double DualLockIn::setting(const std::string& mnemonic) const {
    const auto it = s_.values.find(mnemonic);
    return it == s_.values.end() ? 0.0 : it->second;
}

// A query's text goes back only while the serial link is the reply interface.
std::optional<std::string> DualLockIn::answer(std::optional<std::string> text) const {
    if (setting("OUTX") != 0) return std::nullopt;
    return text;
}

double DualLockIn::reading(int index) const {
    const double pi = 4.0 * std::atan(1.0);
    const double r = signal();
    const double phase = -setting("PHAS") * pi / 180.0;
    // A quarter turn gives a clean zero, as the amplifier's own display does.
    const auto clean = [r](double v) { return std::fabs(v) < 1e-12 * std::fabs(r) ? 0.0 : v; };
    switch (index) {
    case 1:
        return clean(r * std::cos(phase));
    case 2:
        return clean(r * std::sin(phase));
    case 3:
        return std::fabs(r);
    case 4:
        return std::remainder(-setting("PHAS"), 360.0);
    case 5:
    case 6:
    case 7:
    case 8:
        return s_.auxIn[static_cast<std::size_t>(index - 5)];
    case 9:
        return setting("FREQ");
    default:
        return 0.0;
    }
}

void DualLockIn::setScalar(const std::string& name, double lo, double hi, bool whole) {
    on(name + "?", [this, name](const std::string&) { return answer(number(setting(name))); });
    on(name, [this, name, lo, hi, whole](const std::string& arg) {
        writes_.emplace_back(name, arg);
        const auto v = parse(arg);
        if (v && *v >= lo && *v <= hi && (!whole || *v == std::floor(*v))) s_.values[name] = *v;
        return none;
    });
}

DualLockIn::DualLockIn(Model model)
    : model_(model), s_(defaultDualLockInSettings()),
      identity_(model == Model::Dual830 ? "Arvenil,830,s/n10830,ver1.07"
                                        : "Arvesto,810,s/n10810,ver1.07") {
    setLineSettings("9600,N,8,1");
    setReplyTerminator("\r");
    for (const Range& r : Scalars)
        setScalar(r.name, r.lo, r.hi, r.whole);

    const bool dual = model == Model::Dual830;
    // A channel argument (830) or the only channel (810), then the rest.
    const auto channelAnd = [dual](const std::string& arg, std::size_t rest, int lo,
                                   int hi) -> std::optional<std::pair<int, std::vector<int>>> {
        if (!dual) {
            if (rest == 0)
                return arg.empty() ? std::optional(std::pair(1, std::vector<int>{})) : std::nullopt;
            const auto v = wholes(arg, rest, lo, hi);
            if (!v) return std::nullopt;
            return std::pair(1, *v);
        }
        const auto parts = split(arg);
        if (parts.size() != rest + 1) return std::nullopt;
        const auto ch = wholes(parts[0], 1, 1, 2);
        if (!ch) return std::nullopt;
        std::vector<int> values;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const auto v = wholes(parts[i], 1, lo, hi);
            if (!v) return std::nullopt;
            values.push_back((*v)[0]);
        }
        return std::pair((*ch)[0], values);
    };

    on("DDEF?", [this, channelAnd](const std::string& arg) {
        const auto c = channelAnd(arg, 0, 0, 0);
        if (!c) return none;
        const auto& d = s_.display[static_cast<std::size_t>(c->first - 1)];
        return answer(std::to_string(d.first) + "," + std::to_string(d.second));
    });
    on("DDEF", [this, channelAnd](const std::string& arg) {
        writes_.emplace_back("DDEF", arg);
        const auto c = channelAnd(arg, 2, 0, 4);
        if (c && c->second[1] <= 2)
            s_.display[static_cast<std::size_t>(c->first - 1)] = {c->second[0], c->second[1]};
        return none;
    });
    on("FPOP?", [this, channelAnd](const std::string& arg) {
        const auto c = channelAnd(arg, 0, 0, 0);
        if (!c) return none;
        return answer(std::to_string(s_.frontOutput[static_cast<std::size_t>(c->first - 1)]));
    });
    on("FPOP", [this, channelAnd](const std::string& arg) {
        writes_.emplace_back("FPOP", arg);
        if (const auto c = channelAnd(arg, 1, 0, 1))
            s_.frontOutput[static_cast<std::size_t>(c->first - 1)] = c->second[0];
        return none;
    });
    on("OEXP?", [this](const std::string& arg) {
        const auto w = wholes(arg, 1, 1, 3);
        if (!w) return none;
        const auto& e = s_.offsetExpand[static_cast<std::size_t>((*w)[0] - 1)];
        return answer(number(e.first) + "," + std::to_string(e.second));
    });
    on("OEXP", [this](const std::string& arg) {
        writes_.emplace_back("OEXP", arg);
        const auto parts = split(arg);
        if (parts.size() != 3) return none;
        const auto w = wholes(parts[0], 1, 1, 3);
        const auto off = parse(parts[1]);
        const auto ex = wholes(parts[2], 1, 0, 2);
        if (w && off && ex && std::fabs(*off) <= 105)
            s_.offsetExpand[static_cast<std::size_t>((*w)[0] - 1)] = {*off, (*ex)[0]};
        return none;
    });
    on("AUXV?", [this](const std::string& arg) {
        const auto w = wholes(arg, 1, 1, 4);
        if (!w) return none;
        return answer(number(s_.auxOut[static_cast<std::size_t>((*w)[0] - 1)]));
    });
    on("AUXV", [this](const std::string& arg) {
        writes_.emplace_back("AUXV", arg);
        const auto parts = split(arg);
        if (parts.size() != 2) return none;
        const auto w = wholes(parts[0], 1, 1, 4);
        const auto v = parse(parts[1]);
        // The output resolves to a millivolt.
        if (w && v && std::fabs(*v) <= 10.5)
            s_.auxOut[static_cast<std::size_t>((*w)[0] - 1)] = std::round(*v * 1000.0) / 1000.0;
        return none;
    });
    on("OAUX?", [this](const std::string& arg) {
        const auto w = wholes(arg, 1, 1, 4);
        if (!w) return none;
        return answer(number(s_.auxIn[static_cast<std::size_t>((*w)[0] - 1)]));
    });
    on("OUTP?", [this](const std::string& arg) {
        const auto w = wholes(arg, 1, 1, 4);
        if (!w) return none;
        return answer(number(reading((*w)[0])));
    });
    on("OUTR?", [this, channelAnd](const std::string& arg) {
        const auto c = channelAnd(arg, 0, 0, 0);
        if (!c) return none;
        const int ch = c->first;
        const int d = s_.display[static_cast<std::size_t>(ch - 1)].first;
        // Channel one: X, R, X noise, aux 1, aux 2; channel two: Y, theta, Y noise, aux 3, 4.
        const int index[2][5] = {{1, 3, 0, 5, 6}, {2, 4, 0, 7, 8}};
        return answer(number(reading(index[ch - 1][d])));
    });
    on("SNAP?", [this](const std::string& arg) {
        const auto parts = split(arg);
        if (parts.size() < 2 || parts.size() > 6) return none;
        std::string out;
        for (const auto& p : parts) {
            const auto w = wholes(p, 1, 1, 11);
            if (!w) return none;
            const int i = (*w)[0];
            const double v = i == 10   ? reading(s_.display[0].first == 1 ? 3 : 1)
                             : i == 11 ? reading(s_.display[1].first == 1 ? 4 : 2)
                                       : reading(i);
            out += (out.empty() ? "" : ",") + number(v);
        }
        return answer(out);
    });
    on("SPTS?", [this](const std::string&) { return answer(std::to_string(s_.bufferPoints)); });
    on("TRCA?", [this](const std::string& arg) {
        const auto parts = split(arg);
        if (parts.size() != 3) return none;
        const auto ch = wholes(parts[0], 1, 1, 2);
        const auto start = wholes(parts[1], 1, 0, 16383);
        const auto count = wholes(parts[2], 1, 0, 16383);
        if (!ch || !start || !count || (*start)[0] + (*count)[0] > s_.bufferPoints) return none;
        std::string out;
        for (int k = 0; k < (*count)[0]; ++k)
            out += number(reading((*ch)[0])) + ",";
        return answer(out);
    });
    on("LIAS?", [this](const std::string& arg) {
        const auto v = parse(arg);
        s_.lastStatusQuery = v ? static_cast<int>(*v) : 0;
        return answer("0");
    });
    on("*IDN?", [this](const std::string&) { return answer(identity_); });
    on("*RST", [this](const std::string&) {
        writes_.emplace_back("*RST", "");
        const double outx = setting("OUTX");
        const auto aux = s_.auxIn;
        s_ = defaultDualLockInSettings();
        s_.values["OUTX"] = outx; // the interface stays as it is
        s_.auxIn = aux;
        return none;
    });
    on("AGAN", [this](const std::string&) {
        writes_.emplace_back("AGAN", "");
        int code = 0;
        while (code < 26 && sensitivityVolts(code) < std::fabs(signal()))
            ++code;
        s_.values["SENS"] = code;
        return none;
    });
    on("APHS", [this](const std::string&) {
        writes_.emplace_back("APHS", "");
        s_.values["PHAS"] = 0;
        return none;
    });
    for (const char* action : {"ARSV", "AOFF", "SSET", "RSET", "TRIG", "STRT", "PAUS", "REST"})
        on(action, [this, name = std::string(action)](const std::string& arg) {
            writes_.emplace_back(name, arg);
            if (name == "REST") s_.bufferPoints = 0;
            return none;
        });
}

} // namespace sim
