#include "Profile.h"

#include "../runtime/AppPath.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace platform::profile {

namespace fs = std::filesystem;

namespace {

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool iequal(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool readLines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// "[name]" -> name; otherwise nothing.
bool sectionName(const std::string& line, std::string& name) {
    std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    auto close = t.find(']');
    if (close == std::string::npos) return false;
    name = trim(t.substr(1, close - 1));
    return true;
}

bool keyLine(const std::string& line, std::string& key, std::string& value) {
    std::string t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') return false;
    auto eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    return true;
}

} // namespace

std::string resolveCaseInsensitive(const std::string& file) {
    std::string p = toNativePath(file);
    std::error_code ec;
    if (fs::exists(p, ec)) return p;
    fs::path path(p);
    fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string want = path.filename().string();
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (iequal(entry.path().filename().string(), want)) return entry.path().string();
    }
    return p;
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file,
                                    std::size_t bufferSize) {
    auto cut = [bufferSize](std::string v) {
        if (bufferSize == 0) return std::string();
        if (v.size() > bufferSize - 1) v.resize(bufferSize - 1);
        return v;
    };
    std::vector<std::string> lines;
    if (!readLines(resolveCaseInsensitive(file), lines)) return cut(defaultValue);
    bool inSection = false;
    for (const auto& line : lines) {
        std::string name, k, v;
        if (sectionName(line, name)) {
            inSection = iequal(name, section);
            continue;
        }
        if (inSection && keyLine(line, k, v) && iequal(k, key)) {
            // Windows drops one pair of quotes around a value.
            if (v.size() >= 2 &&
                ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
                v = v.substr(1, v.size() - 2);
            return cut(v);
        }
    }
    return cut(defaultValue);
}

int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& file) {
    const std::string marker = "\x01missing";
    std::string v = GetPrivateProfileString(section, key, marker, file);
    if (v == marker) return defaultValue;
    std::size_t i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
    long long n = 0;
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])) && n < 10000000000LL)
        n = n * 10 + (v[i++] - '0');
    n = neg ? -n : n;
    return static_cast<int>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

bool writeFileAtomically(const std::string& path, const std::string& content) {
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << content;
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file) {
    if (section.empty() || key.empty()) return false;
    const std::string path = resolveCaseInsensitive(file);
    std::vector<std::string> lines;
    readLines(path, lines);
    // Value lines are single-line texts.
    std::string v = value;
    std::replace(v.begin(), v.end(), '\r', ' ');
    std::replace(v.begin(), v.end(), '\n', ' ');
    const std::string entry = key + "=" + v;

    bool inSection = false;
    std::ptrdiff_t sectionEnd = -1; // index after the last line of the section
    bool done = false;
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name, k, val;
        if (sectionName(lines[i], name)) {
            if (inSection) break;
            inSection = iequal(name, section);
            if (inSection) sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
            continue;
        }
        if (!inSection) continue;
        if (keyLine(lines[i], k, val) && iequal(k, key)) {
            lines[i] = entry;
            done = true;
        } else if (!trim(lines[i]).empty()) {
            sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
        }
    }
    if (!done) {
        if (sectionEnd >= 0) {
            lines.insert(lines.begin() + sectionEnd, entry);
        } else {
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        }
    }
    std::ostringstream out;
    for (const auto& l : lines)
        out << l << "\r\n";
    return writeFileAtomically(path, out.str());
}

} // namespace platform::profile
