#include "Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

ProgramStarter& installed() {
    static ProgramStarter s;
    return s;
}

// Writes the errno of a failed step into the pipe and ends the process. Only
// async-signal-safe calls between fork and exec: the program has threads.
[[noreturn]] void failTo(int fd) {
    const int e = errno;
    (void)!::write(fd, &e, sizeof e);
    ::_exit(127);
}

bool startReal(const ProgramStart& what, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (::access(what.path.c_str(), X_OK) != 0)
        return fail(what.path + ": " + std::strerror(errno));
    // Everything the children need is made before the fork.
    std::vector<std::string> argvText;
    argvText.push_back(what.path);
    argvText.insert(argvText.end(), what.args.begin(), what.args.end());
    std::vector<char*> argv;
    for (auto& a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const char* folder = what.workingFolder.empty() ? nullptr : what.workingFolder.c_str();

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return fail(std::strerror(errno));
    const pid_t middle = ::fork();
    if (middle < 0) {
        const int e = errno;
        ::close(report[0]);
        ::close(report[1]);
        return fail(std::strerror(e));
    }
    if (middle == 0) {
        ::close(report[0]);
        ::setsid(); // its own session: not ended with our terminal
        const pid_t program = ::fork();
        if (program < 0) failTo(report[1]);
        if (program > 0) ::_exit(0);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if (folder && ::chdir(folder) != 0) failTo(report[1]);
        ::execv(argv[0], argv.data());
        failTo(report[1]);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // The pipe closes without a word when exec succeeds (close-on-exec).
    int childErrno = 0;
    ssize_t n;
    while ((n = ::read(report[0], &childErrno, sizeof childErrno)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (n == static_cast<ssize_t>(sizeof childErrno))
        return fail(what.path + ": " + std::strerror(childErrno));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("the program could not start");
    return true;
}

} // namespace

bool StartProgram(const ProgramStart& what, std::string* error) {
    if (installed()) return installed()(what, error);
    return startReal(what, error);
}

ProgramStarter setProgramStarter(ProgramStarter starter) {
    ProgramStarter old = std::move(installed());
    installed() = std::move(starter);
    return old;
}

} // namespace platform
