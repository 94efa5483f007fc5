/*
 * Reads and rewrites INI settings by scanning the whole file on each call; nothing is cached, so a
 * lookup sees what is on disk at that moment. Readers and writer alike first map the name to a
 * real path with resolveCaseInsensitive, load the text through readWhole, split it into lines and
 * classify these with sectionName and keyLine. A lookup stops at the first matching key. A write
 * edits the list of lines in memory, joins it again and passes it to writeFileAtomically, which
 * puts it in place by a rename.
 */
#include "Profile.h"

#include "../runtime/AppPath.h"
#include "../runtime/Strict.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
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
    // The size test comes first because std::equal reads as many characters from b as a has. The
    // casts matter too: std::tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

void splitLines(const std::string& text, std::vector<std::string>& lines) {
    std::size_t b = 0;
    while (b < text.size()) {
        std::size_t e = text.find('\n', b);
        if (e == std::string::npos) e = text.size();
        std::string line = text.substr(b, e - b);
        // Dropping the '\r' lets files with either line ending compare alike, and keeps
        // WritePrivateProfileString from doubling it when it adds "\r\n" again. A newline at the
        // very end adds no empty line: "a\r\nb\r\n" gives just "a" and "b".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        b = e + 1;
    }
}

enum class ReadResult { Read, Missing, Failed };

// The whole file; Missing only when there is no file of that name, Failed when
// one exists that cannot be read (permissions, a read error).
ReadResult readWhole(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal arriving before any byte was read is no error, so the read is repeated.
            if (errno == EINTR) continue;
            ::close(fd);
            return ReadResult::Failed;
        }
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Read;
}

bool readLines(const std::string& path, std::vector<std::string>& lines) {
    std::string text;
    if (readWhole(path, text) != ReadResult::Read) return false;
    splitLines(text, lines);
    return true;
}

bool writeAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than offered; the next round goes on from there.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A write killed between creating its temporary file and the rename leaves
// "<name>.tmp<pid>" behind; the next write removes those of processes that are
// gone. A live writer's file (another program writing the same file) stays.
void removeLeftovers(const fs::path& target) {
    std::error_code ec;
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string prefix = target.filename().string() + ".tmp";
    // If the folder cannot be opened, ec is set and the iterator equals the end, so the loop body
    // never runs.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const auto pid = StrictLong(std::string_view(name).substr(prefix.size()));
        // To kill, zero or a negative number means a group of processes rather than one, so such a
        // suffix must not reach the test below.
        if (!pid || *pid <= 0) continue;
        // Signal 0 delivers nothing and only tests whether the process exists. Only ESRCH proves
        // it gone; EPERM, for instance, means it is alive under another user, and its file stays.
        if (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code rm;
        fs::remove(entry.path(), rm);
    }
}

// "[name]" -> name; otherwise nothing.
bool sectionName(const std::string& line, std::string& name) {
    std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    auto close = t.find(']');
    if (close == std::string::npos) return false;
    // Text after the bracket is ignored: "[ Com1 ] x" gives "Com1".
    name = trim(t.substr(1, close - 1));
    return true;
}

bool keyLine(const std::string& line, std::string& key, std::string& value) {
    std::string t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') return false;
    // The first '=' divides the line, so "Path=a=b" has the key "Path" and the value "a=b".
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
    // An exact match wins before any folder is searched.
    if (fs::exists(p, ec)) return p;
    fs::path path(p);
    fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string want = path.filename().string();
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (iequal(entry.path().filename().string(), want)) return entry.path().string();
    }
    // With no match the native form of the name goes back, which lets a writer create the file
    // under it.
    return p;
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file,
                                    std::size_t bufferSize) {
    auto cut = [bufferSize](std::string v) {
        // Handled apart because bufferSize is unsigned: 0 - 1 would wrap to a huge limit and cut
        // nothing.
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
        // keyLine has trimmed the value before its quotes come off, so blanks inside the quotes
        // survive.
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
    // Tells a missing key, which gives the default, from a present but empty one, which gives 0.
    // Its 8 characters fit the default buffer uncut, so the comparison below holds.
    const std::string marker = "\x01missing";
    std::string v = GetPrivateProfileString(section, key, marker, file);
    if (v == marker) return defaultValue;
    std::size_t i = 0;
    bool neg = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) neg = v[i++] == '-';
    long long n = 0;
    // The bound stops the loop long before n could overflow, yet past the int range, so the clamp
    // still sees the excess: "99999999999" ends as 2147483647. "12abc" gives 12.
    while (i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])) && n < 10000000000LL)
        n = n * 10 + (v[i++] - '0');
    n = neg ? -n : n;
    return static_cast<int>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

bool writeFileAtomically(const std::string& path, const std::string& content) {
    removeLeftovers(path);
    // The file keeps its mode; a new one gets the umask's.
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    // The temporary file lies beside the target because rename cannot cross file systems.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    // O_TRUNC also empties a leftover carrying this process's own id, which removeLeftovers keeps
    // since that process is alive.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = (!existed || ::fchmod(fd, st.st_mode & 07777) == 0) && writeAll(fd, content);
    // close stands first so that it runs even after a failed write; its own failure also prevents
    // the rename.
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file) {
    if (section.empty() || key.empty()) return false;
    const std::string path = resolveCaseInsensitive(file);
    // A file that exists but cannot be read is never replaced: that would lose
    // every other setting in it.
    std::string text;
    // Missing is no failure here: text stays empty and the file is built from nothing.
    if (readWhole(path, text) == ReadResult::Failed) return false;
    std::vector<std::string> lines;
    splitLines(text, lines);
    // Value lines are single-line texts.
    std::string v = value;
    std::replace(v.begin(), v.end(), '\r', ' ');
    std::replace(v.begin(), v.end(), '\n', ' ');
    const std::string entry = key + "=" + v;

    bool inSection = false;
    // Stays -1 while the section has not been found. Blank lines don't move it, so a new key lands
    // before the gap: with "[A]", "x=1", "", "[B]", a new key in A is inserted at index 2.
    std::ptrdiff_t sectionEnd = -1; // index after the last line of the section
    bool done = false;
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name, k, val;
        if (sectionName(lines[i], name)) {
            // Only the first section of that name is edited. A key found only in a later duplicate
            // is therefore added to the first, where a lookup meets it earlier.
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
