// Stands in for a program the main program starts: writes what it was given
// (its arguments, its working folder, its parent) into "launched.txt" beside
// itself, then ends.
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    char exe[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return 1;
    std::string folder(exe, static_cast<std::size_t>(n));
    folder.erase(folder.rfind('/'));
    char cwd[PATH_MAX] = {};
    if (!::getcwd(cwd, sizeof cwd)) return 1;
    const std::string tmp = folder + "/launched.tmp";
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return 1;
    std::fprintf(f, "argc %d\n", argc);
    for (int i = 0; i < argc; ++i)
        std::fprintf(f, "argv %s\n", argv[i]);
    std::fprintf(f, "cwd %s\nppid %d\n", cwd, static_cast<int>(::getppid()));
    std::fclose(f);
    // Whole or not at all, for the test that waits for it.
    return std::rename(tmp.c_str(), (folder + "/launched.txt").c_str()) == 0 ? 0 : 1;
}
