/*
 * Reads the delivered INI file as a stream, remembers the current section, and looks each key up
 * in the target through the profile calls, writing those that come back as the sentinel default.
 */
#include "IniMerge.h"

#include "platform/profile/Profile.h"

#include <fstream>
#include <string>

namespace controls {

namespace {
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
} // namespace

int mergeMissingKeys(const std::string& delivered, const std::string& target) {
    std::ifstream in(delivered, std::ios::binary);
    if (!in) return -1;
    // A value no file holds: a key that reads back as it is absent.
    const std::string absent("\x01\x02 absent \x02\x01");
    std::string section, line;
    int added = 0;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (t.empty() || t.front() == ';') continue;
        if (t.front() == '[') {
            const auto close = t.find(']');
            // A header without its closing bracket clears the section, so the keys below it are
            // skipped until the next complete header.
            section = close == std::string::npos ? std::string() : trim(t.substr(1, close - 1));
            continue;
        }
        const auto eq = t.find('=');
        if (section.empty() || eq == std::string::npos) continue;
        const std::string key = trim(t.substr(0, eq));
        if (key.empty()) continue;
        if (platform::profile::GetPrivateProfileString(section, key, absent, target, 4096) !=
            absent)
            continue;
        // The first equals sign splits the line: A=b=c gives the key A and the value b=c.
        if (!platform::profile::WritePrivateProfileString(section, key, trim(t.substr(eq + 1)),
                                                          target))
            return -1;
        ++added;
    }
    return added;
}

} // namespace controls
