#pragma once
// A program of the build run as a child with its standard input and output on
// pipes (its errors discarded): instrument-sim, for the tests that reach the
// bench through pseudo-terminals as a real port is reached.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct Child {
    pid_t pid = -1;
    int in = -1;  // its standard input
    int out = -1; // its standard output
    explicit Child(const std::vector<std::string>& args) {
        int toChild[2], fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&fa, fromChild[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (::posix_spawn(&pid, args[0].c_str(), &fa, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in = toChild[1];
        out = fromChild[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    // Its input closing ends instrument-sim; one that does not end is killed.
    ~Child() {
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Its output up to its end or `lines` lines.
    std::string read(int lines) const {
        std::string text;
        char c;
        while (std::count(text.begin(), text.end(), '\n') < lines && ::read(out, &c, 1) == 1)
            text += c;
        return text;
    }
    // Its exit status once it has ended by itself within `seconds`; -1 if not.
    int exitWithin(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100); ++i) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(10000);
        }
        return -1;
    }
};

// The "NAME=/dev/pts/N" lines instrument-sim prints, by name.
inline std::map<std::string, std::string> devicePaths(const std::string& listed) {
    std::map<std::string, std::string> paths;
    std::size_t at = 0;
    while (at < listed.size()) {
        const auto end = listed.find('\n', at);
        const auto line = listed.substr(at, end - at);
        if (const auto eq = line.find('='); eq != std::string::npos)
            paths[line.substr(0, eq)] = line.substr(eq + 1);
        at = end == std::string::npos ? listed.size() : end + 1;
    }
    return paths;
}

} // namespace testing_support
