// monochromator-sim: the simulated monochromator behind a pseudo-terminal, on
// the real clock. It prints the device path to open (one line) and serves
// until it is killed or its standard input (a pipe or file) closes. Put the path into Ports.ini
// beside the program ([Ports] COM1=/dev/pts/N) to drive it like a real one.
#include "Monochromator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

void usage(const char* argv0) {
    std::fprintf(stderr,
                 "usage: %s [--gratings 1|2|3] [--group N] [--filter-wheel] [--dual-exit] "
                 "[--latency-ms N]\n",
                 argv0);
}

} // namespace

int main(int argc, char** argv) {
    int gratings = 3;
    int group = 0;
    bool filterWheel = false;
    bool dualExit = false;
    double latencyMs = 5.0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--gratings" && hasValue) {
            gratings = std::atoi(argv[++i]);
            if (gratings < 1 || gratings > 3) {
                usage(argv[0]);
                return 2;
            }
        } else if (a == "--group" && hasValue) {
            char* end = nullptr;
            const long v = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || v < 0 || v > 9) {
                usage(argv[0]);
                return 2;
            }
            group = static_cast<int>(v);
        } else if (a == "--filter-wheel") {
            filterWheel = true;
        } else if (a == "--dual-exit") {
            dualExit = true;
        } else if (a == "--latency-ms" && hasValue) {
            char* end = nullptr;
            latencyMs = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || latencyMs < 0) {
                usage(argv[0]);
                return 2;
            }
        } else {
            usage(argv[0]);
            return 2;
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    try {
        auto config = sim::standardMonochromator(gratings, filterWheel, dualExit);
        config.gratingGroup = group;
        auto mono = std::make_shared<sim::Monochromator>(config);
        mono->setLatency(latencyMs / 1000.0);
        mono->setRecording(false);
        sim::PtyServer server(mono);
        std::printf("%s\n", server.slavePath().c_str());
        std::fflush(stdout);
        // A terminal is left alone (a job in the background would be stopped
        // for reading it); a pipe or file ends the program when it closes.
        server.run(::isatty(STDIN_FILENO) ? -1 : STDIN_FILENO);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "monochromator-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
