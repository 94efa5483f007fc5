/*
 * Runs a Python script that dumps the spreadsheet as text, then parses that text into sheets. A
 * "#sheet " line opens a sheet and each other line becomes a row of the latest one, with
 * tab-separated cells tagged "n:" for numbers and "s:" for text.
 */
#include "XlsRead.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace testing_support {

namespace {
// The reader writes "." whatever the locale; so does this.
double number(const std::string& s) {
    // Stays 0 when the text does not start with a number.
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}
// The dump escapes what would break its lines and cells.
std::string unescape(const std::string& s) {
    std::string out;
    // One pass from left to right, so an escaped backslash followed by t gives a backslash and a
    // t, not a tab. A lone backslash at the end is kept.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n;
        } else {
            out += s[i];
        }
    }
    return out;
}
} // namespace

std::optional<std::vector<ReadSheet>> readXls(const std::string& path) {
    const std::string cmd =
        std::string("/usr/bin/python3 '") + XLS_DUMP_SCRIPT + "' '" + path + "' 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    // The output is read to its end before this, so the script cannot block on a full pipe; a
    // non-zero exit discards what was read.
    if (::pclose(p) != 0) return std::nullopt;
    std::vector<ReadSheet> sheets;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("#sheet ", 0) == 0) {
            std::istringstream h(line.substr(7));
            ReadSheet s;
            h >> s.name;
            sheets.push_back(std::move(s));
            continue;
        }
        // Error output is merged into the dump, so a message ahead of the first sheet header ends
        // up here and fails the read.
        if (sheets.empty()) return std::nullopt;
        std::vector<ReadCell> row;
        std::size_t start = 0;
        // Splits before unescaping, so tabs inside a text cell do not divide it. Untagged cells
        // become empty ones: "n:1.5", tab, tab, "s:a" gives 1.5, an empty cell and "a", and a
        // blank line gives one empty cell.
        for (;;) {
            const auto tab = line.find('\t', start);
            const std::string c =
                line.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
            if (c.rfind("n:", 0) == 0)
                row.emplace_back(number(c.substr(2)));
            else if (c.rfind("s:", 0) == 0)
                row.emplace_back(unescape(c.substr(2)));
            else
                row.emplace_back(std::monostate{});
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        sheets.back().rows.push_back(std::move(row));
    }
    return sheets;
}

} // namespace testing_support
