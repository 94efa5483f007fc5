/*
 * Holds the program's folder in one static string and builds paths with "/" from names written
 * with either separator. The folder is the working directory at first use until setAppPath
 * replaces it; initAppPathFromExecutable goes through that too, and changes nothing if the link
 * cannot be read.
 */
#include "AppPath.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {
std::string& folder() {
    static std::string f = std::filesystem::current_path().string();
    return f;
}
} // namespace

std::string AppPath() {
    return folder();
}

void setAppPath(std::string f) {
    // Stops at one character so that the root "/" survives.
    while (f.size() > 1 && (f.back() == '/' || f.back() == '\\'))
        f.pop_back();
    folder() = toNativePath(std::move(f));
}

void initAppPathFromExecutable() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) setAppPath(exe.parent_path().string());
}

std::string toNativePath(std::string path) {
    for (char& ch : path)
        if (ch == '\\') ch = '/';
    return path;
}

std::string joinPath(const std::string& f, const std::string& name) {
    std::string n = toNativePath(name);
    std::string base = toNativePath(f);
    if (base.empty()) return n;
    if (base.back() != '/') base.push_back('/');
    while (!n.empty() && n.front() == '/')
        n.erase(n.begin());
    return base + n;
}

} // namespace platform
