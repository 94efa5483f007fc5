// instrument-sim: simulated instruments of one lab bench behind
// pseudo-terminals, on the real clock. Each name given gets a device of its
// own, printed as "NAME=/dev/pts/N", one a line; every collector among them
// sees the light through the bench's monochromator. Put the paths into
// Ports.ini beside the program ([Ports] COM1=/dev/pts/N) to drive them like
// real ones. It serves until it is killed or its standard input (a pipe or
// file) closes.
#include "LineInstrument.h"
#include "PtyServer.h"
#include "Registry.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

int usage(const char* argv0) {
    std::string names;
    for (const auto& s : sim::benchSimulators())
        names += " " + s.name;
    std::fprintf(stderr, "usage: %s [--latency-ms N] NAME...\nnames:%s\n", argv0, names.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    auto bench = sim::benchSimulators();
    std::vector<std::shared_ptr<platform::comm::SimPeer>> peers;
    std::vector<std::string> names;
    double latencyMs = -1.0; // the bench's own
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--latency-ms" && i + 1 < argc) {
            char* end = nullptr;
            latencyMs = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || latencyMs < 0) return usage(argv[0]);
            continue;
        }
        auto it =
            std::find_if(bench.begin(), bench.end(), [&](const auto& s) { return s.name == a; });
        if (it == bench.end()) return usage(argv[0]);
        peers.push_back(it->make());
        names.push_back(a);
    }
    if (peers.empty()) return usage(argv[0]);
    std::signal(SIGPIPE, SIG_IGN);
    try {
        auto lock = std::make_shared<std::mutex>();
        std::vector<std::unique_ptr<sim::PtyServer>> servers;
        for (std::size_t k = 0; k < peers.size(); ++k) {
            std::string settings = "9600,N,8,1";
            if (auto* line = dynamic_cast<sim::LineInstrument*>(peers[k].get())) {
                line->setRecording(false);
                if (latencyMs >= 0) line->setLatency(latencyMs / 1000.0);
                if (!line->lineSettings().empty()) settings = line->lineSettings();
            }
            servers.push_back(std::make_unique<sim::PtyServer>(peers[k], settings));
            servers.back()->shareLock(lock);
            std::printf("%s=%s\n", names[k].c_str(), servers.back()->slavePath().c_str());
        }
        std::fflush(stdout);
        for (auto& s : servers)
            s->start();
        // A terminal is left alone (a job in the background would be stopped
        // for reading it); a pipe or file ends the program when it closes.
        if (::isatty(STDIN_FILENO)) {
            for (;;)
                ::pause();
        }
        char buf[256];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR)) break;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "instrument-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
