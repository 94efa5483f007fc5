/*
 * Keeps one spectrum as 16-bit values and turns it into text and back. LoadLcd reads a whole .lcd
 * file, parseLcd sorts its lines into two key maps, and leadingInt takes width, bits, colour and
 * each pixel from them; LcdText writes the same sections, and both saves build their full text
 * before one atomic write. Create fills a record from memory instead. The buffer and m_nWidth are
 * separate state, so HasPixels tells whether there is anything to read. Nothing here locks, so
 * callers sharing a record between threads have to.
 */
#include "SpectrumData.h"

#include "Wavelength.h"
#include "platform/forms/MsgBox.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <new>
#include <string_view>
#include <unordered_map>

namespace ccd {

namespace {

// The file's section and key names are GBK bytes; they stay bytes here.
constexpr std::string_view kParamSection = "CCD\xB2\xCE\xCA\xFD";
constexpr std::string_view kDataSection = "CCD\xCA\xFD\xBE\xDD";
constexpr std::string_view kWidthKey = "\xBF\xED\xB6\xC8";
constexpr std::string_view kBitsKey = "\xCE\xBB\xCA\xFD";
constexpr std::string_view kColorKey = "\xD1\xD5\xC9\xAB";
constexpr char kLockError[] = "内存锁定错误 !";
constexpr char kAllocError[] = "装入*.LCD时内存分配错误 !";

std::string trim(std::string_view s) {
    // The carriage return counts as blank here, so files with CR LF and with LF line ends parse
    // alike.
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Names match without regard to the case of ASCII letters; GBK bytes match as
// they are.
std::string fold(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// The two sections of an .lcd file, key -> value, first occurrence kept, as a
// profile lookup would find them. Read in one pass: a record has thousands of keys.
struct LcdSections {
    std::unordered_map<std::string, std::string> param, data;
};

LcdSections parseLcd(const std::string& content) {
    LcdSections out;
    std::unordered_map<std::string, std::string>* current = nullptr;
    std::size_t pos = 0;
    const std::string param = fold(std::string(kParamSection));
    const std::string data = fold(std::string(kDataSection));
    // Only the first section of each name counts.
    bool seenParam = false, seenData = false;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string::npos) end = content.size();
        const std::string line = trim(std::string_view(content).substr(pos, end - pos));
        // Without a final line break, end is the size of the text, and this step past it ends the
        // loop.
        pos = end + 1;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            if (close == std::string::npos) continue;
            const std::string name = fold(trim(std::string_view(line).substr(1, close - 1)));
            // Keys are dropped until a wanted section opens, so an unknown or repeated section
            // adds nothing.
            current = nullptr;
            if (name == param && !seenParam) {
                current = &out.param;
                seenParam = true;
            } else if (name == data && !seenData) {
                current = &out.data;
                seenData = true;
            }
            continue;
        }
        const auto eq = line.find('=');
        if (!current || eq == std::string::npos) continue;
        // emplace leaves an existing key alone: after D[5]=1 a later d[5]=2 is ignored. Only the
        // first equals sign splits the line.
        current->emplace(fold(trim(std::string_view(line).substr(0, eq))),
                         trim(std::string_view(line).substr(eq + 1)));
    }
    return out;
}

// The leading whole number of a value, as a profile lookup of an integer reads
// it; the default when the key is missing.
long long leadingInt(const std::unordered_map<std::string, std::string>& section,
                     std::string_view key, long long defaultValue) {
    const auto it = section.find(fold(std::string(key)));
    if (it == section.end()) return defaultValue;
    // A key that is present but has no leading digits gives 0, not the default; 12abc gives 12.
    const std::string& v = it->second;
    std::size_t i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
    long long n = 0;
    // Digits are taken only while n is below 10000000000, which keeps the product far inside long
    // long; 99999999999 is then cut to INT_MAX by the clamp.
    while (i < v.size() && v[i] >= '0' && v[i] <= '9' && n < 10000000000LL)
        n = n * 10 + (v[i++] - '0');
    n = neg ? -n : n;
    return std::clamp<long long>(n, INT_MIN, INT_MAX);
}

bool readAll(const std::string& path, std::string& content) {
    std::ifstream in(platform::profile::resolveCaseInsensitive(path), std::ios::binary);
    if (!in) return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

CSpectrumData::CSpectrumData(const std::string& path) {
    Free();
    LoadLcd(path);
}

CSpectrumData::~CSpectrumData() {
    Free();
}

bool CSpectrumData::Create(int width, int bits, const std::uint16_t* source) {
    // Releases the old pixels before the copy, so source must not point into this record, and it
    // must hold width values. Free also marks the record as shown again.
    Free();
    m_nBits = bits;
    m_nWidth = width;
    m_clrLine = 0;
    try {
        // 256 words of zeros after the last pixel, as the drawing expects room there.
        m_hPixels.assign(static_cast<std::size_t>(std::max(width, 0)) + 256, 0);
    } catch (const std::bad_alloc&) {
        // Width and bits keep the requested values here, so a failed record is recognised by
        // HasPixels, not by its width.
        m_hPixels.clear();
        platform::MsgBox(kLockError);
        return false;
    }
    for (int i = 0; i < width; ++i)
        m_hPixels[i] = source ? source[i] : 3648;
    return true;
}

void CSpectrumData::Free() {
    // clear would keep the memory; swapping with an empty vector releases it. Pointers got from
    // Lock are invalid afterwards.
    std::vector<std::uint16_t>().swap(m_hPixels);
    m_nBits = 0;
    m_nWidth = 0;
    m_clrLine = 0;
    m_bShown = 1;
}

bool CSpectrumData::LoadLcd(const std::string& path) {
    std::string content;
    // With both maps empty each lookup falls back to its default, so the result is true and the
    // record has 3648 pixels of 1024.
    readAll(path, content); // a missing file reads as one without sections
    const LcdSections s = parseLcd(content);
    const long long width = leadingInt(s.param, kWidthKey, kLcdDefaultWidth);
    m_nBits = static_cast<int>(leadingInt(s.param, kBitsKey, kLcdDefaultBits));
    m_clrLine = static_cast<COLORREF>(leadingInt(s.param, kColorKey, kLcdDefaultColor));
    if (width < 0 || width > kLcdMaxWidth) {
        m_nWidth = 0;
        platform::MsgBox(kAllocError);
        return false;
    }
    m_nWidth = static_cast<int>(width);
    m_hPixels.assign(static_cast<std::size_t>(width), 0);
    std::string key;
    for (int i = 0; i < m_nWidth; ++i) {
        key = "d[" + std::to_string(i) + "]";
        // The mask wraps instead of limiting: 65537 becomes 1 and -1 becomes 65535.
        m_hPixels[i] =
            static_cast<std::uint16_t>(leadingInt(s.data, key, kLcdDefaultPixel) & 0xFFFF);
    }
    return true;
}

std::string CSpectrumData::LcdText() const {
    std::string out;
    // A line such as D[3647]=16383 with its line end takes 15 bytes, so 16 per pixel usually
    // avoids regrowing.
    out.reserve(64 + static_cast<std::size_t>(m_nWidth) * 16);
    out += "[";
    out += kParamSection;
    out += "]\r\n";
    out += std::string(kWidthKey) + "=" + std::to_string(m_nWidth) + "\r\n";
    out += std::string(kBitsKey) + "=" + std::to_string(m_nBits) + "\r\n";
    out += std::string(kColorKey) + "=" + std::to_string(m_clrLine) + "\r\n";
    out += "[";
    out += kDataSection;
    out += "]\r\n";
    for (int i = 0; i < m_nWidth; ++i)
        out += "D[" + std::to_string(i) + "]=" + std::to_string(m_hPixels[i]) + "\r\n";
    return out;
}

bool CSpectrumData::SaveLcd(const std::string& path) const {
    // True here means nothing had to be written; a file already at the path stays as it was.
    if (!HasPixels()) return true;
    return platform::profile::writeFileAtomically(path, LcdText());
}

std::string CSpectrumData::TableText(double lambdaC, double L, double r, double theta, double c,
                                     double k1, double k2) const {
    // The fields of Dispersion come in another order than the parameters, with L after c. All are
    // doubles, so a swapped pair would compile without a word.
    const Dispersion d{lambdaC, r, theta, c, L, k1, k2};
    std::string out = "Counts = " + std::to_string(m_nWidth) + "\r\n\r\n";
    for (int i = 0; i < m_nWidth && HasPixels(); ++i)
        out +=
            FormatWavelength(Wavelength(d, i, true)) + "\t" + std::to_string(m_hPixels[i]) + "\r\n";
    return out;
}

bool CSpectrumData::SaveTable(const std::string& path, double lambdaC, double L, double r,
                              double theta, double c, double k1, double k2) const {
    return platform::profile::writeFileAtomically(path, TableText(lambdaC, L, r, theta, c, k1, k2));
}

} // namespace ccd
