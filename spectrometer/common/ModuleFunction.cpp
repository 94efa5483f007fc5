/*
 * Holds the program's one set of shared variables and the helpers that turn text into numbers and
 * move text to and from files. LeadingWhole and its two wrappers take the number Val finds at the
 * start of a text, while CheckDataRange has ParseNumber judge the value and reports a refusal in a
 * box. INI names are resolved against the program's folder; the text file helpers take the
 * caller's path and only convert it to native form.
 */
#include "ModuleFunction.h"

#include "platform/forms/MsgBox.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/Vb.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace moravel {

ModuleFunction& Module() {
    // Built on the first call and kept; ResetModule assigns over this same object, so references
    // held to it stay valid.
    static ModuleFunction m;
    return m;
}

void ResetModule() {
    Module() = ModuleFunction{};
}

std::optional<long> LeadingWhole(const std::string& text, bool sixteenBit) {
    // The range is tested after rounding: for 16 bits 32767.4 becomes 32767 and fits, while
    // 32767.5 goes to the even 32768 and gives nothing. The test has to stay ahead of the cast,
    // which is undefined for a double that long cannot hold.
    const double v = std::nearbyint(platform::Val(text));
    const double lo = sixteenBit ? -32768.0 : -2147483648.0;
    const double hi = sixteenBit ? 32767.0 : 2147483647.0;
    if (!std::isfinite(v) || v < lo || v > hi) return std::nullopt;
    return static_cast<long>(v);
}

int LeadingInteger(const std::string& text) {
    return static_cast<int>(LeadingWhole(text, true).value_or(0));
}
long LeadingLong(const std::string& text) {
    return LeadingWhole(text, false).value_or(0);
}

bool CheckDataRange(const std::string& MinText, const std::string& MaxText,
                    const std::string& ValueText, int DataType) {
    if (DataType < 1 || DataType > 5) return false;
    const double lo = platform::Val(MinText);
    const double hi = platform::Val(MaxText);
    auto fail = [] {
        platform::MsgBox("The data is not correct. Please confirm.", platform::vbOKOnly,
                         std::string());
        return false;
    };
    auto parsed = platform::ParseNumber(ValueText);
    if (!parsed) return fail();
    double v = *parsed;
    switch (DataType) {
    case 1:
    case 2:
    case 3: {
        // The rounded value is what meets the caller's limits below: with a maximum of 10, an
        // entry of 10.5 becomes 10 and passes.
        v = std::nearbyint(v); // halves to even, as CByte/CInt/CLng do
        const double tmin = DataType == 1 ? 0 : DataType == 2 ? -32768 : -2147483648.0;
        const double tmax = DataType == 1 ? 255 : DataType == 2 ? 32767 : 2147483647.0;
        if (v < tmin || v > tmax) return fail();
        break;
    }
    case 4: {
        if (std::fabs(v) > std::numeric_limits<float>::max()) return fail();
        // The limits are narrowed like the value, or an entry equal to its limit could fail: 0.1
        // as a float is slightly above 0.1 as a double.
        const float f = static_cast<float>(v);
        if (f < static_cast<float>(lo) || f > static_cast<float>(hi)) return fail();
        return true;
    }
    default:
        break;
    }
    if (v < lo || v > hi) return fail();
    return true;
}

namespace {
std::string inProgramFolder(const std::string& name) {
    return platform::joinPath(platform::AppPath(), name);
}
} // namespace

bool WriteIni(const std::string& Section, const std::string& Key, const std::string& Value,
              const std::string& FileName) {
    return platform::profile::WritePrivateProfileString(Section, Key, Value,
                                                        inProgramFolder(FileName));
}

std::string ReadIni(const std::string& Section, const std::string& Key,
                    const std::string& FileName) {
    return platform::profile::GetPrivateProfileString(Section, Key, "", inProgramFolder(FileName),
                                                      255);
}

bool WriteCcdIni(const std::string& Section, const std::string& Key, const std::string& Value,
                 const std::string& FileName) {
    return platform::profile::WritePrivateProfileString(Section, Key, Value,
                                                        inProgramFolder("Lumivex\\" + FileName));
}

std::string FilterChars(const std::string& Text, const std::string& Allowed) {
    std::string out;
    for (char ch : Text)
        if (Allowed.find(ch) != std::string::npos) out.push_back(ch);
    return out;
}

std::string ReadTextFile(const std::string& Path) {
    // Binary mode keeps each CR LF as stored, which ParseParameterBackup needs to cut its lines.
    std::ifstream in(platform::toNativePath(Path), std::ios::binary);
    if (!in) return "";
    std::ostringstream s;
    s << in.rdbuf();
    return in.bad() ? "" : s.str();
}

bool WriteTextFile(const std::string& Text, const std::string& Path, bool Append) {
    if (!Append)
        return platform::profile::writeFileAtomically(platform::toNativePath(Path), Text + "\r\n");
    std::ofstream out(platform::toNativePath(Path), std::ios::binary | std::ios::app);
    if (!out) return false;
    out << Text << "\r\n";
    // Flushed before the state is read, so that a failed write shows in the result.
    out.flush();
    return static_cast<bool>(out);
}

} // namespace moravel
