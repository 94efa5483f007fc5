// The monochromator link's own costs, on the real clock:
//  - one query exchange ("g") against the in-process simulator with no latency;
//    goal under 20 us (0.5 % of the shortest exchange's wire time at 9600 baud);
//  - the same exchange over a pseudo-terminal against monochromator-sim (no
//    latency), beside the same exchange made by a python3-serial script on a
//    pseudo-terminal of its own in the same run: the program's cost per
//    exchange against what a lab script pays for it;
//  - decoding a motion stream of 10,000 reports (outside the receive handler's
//    pauses); goal at least a million reports a second.
#include "platform/comm/Simulator.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Vb.h"
#include "sim/Monochromator.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Bench {
    Bench() {
        moravel::ResetModule();
        mono = std::make_shared<sim::Monochromator>(sim::standardMonochromator(3));
        mono->setLatency(0);
        platform::comm::attachSimulator(1, mono);
        w = std::make_unique<moravel::FrmSpectrograph>();
        w->DblPI = 4 * std::atan(1.0);
        w->LngSpecTotalSteps = 36000;
        w->LngSpecGratingCounts = 3;
        for (int g = 1; g <= 3; ++g) {
            w->LngZeroPos[g] = (g - 1) * 12000;
            w->SngEmendation[g] = 1666.667f;
        }
        w->MSComm1.setCommPort(1);
        w->MSComm1.setPortOpen(true);
    }
    ~Bench() {
        w.reset();
        platform::comm::detachAllSimulators();
    }
    std::shared_ptr<sim::Monochromator> mono;
    std::unique_ptr<moravel::FrmSpectrograph> w;
};

void QueryExchange(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        b.w->QuerySpec("g");
        benchmark::DoNotOptimize(b.w->StrReceiver);
        b.mono->clearTrace();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(QueryExchange)->Unit(benchmark::kMicrosecond);

// A program run beside the benchmark with its standard input and output on
// pipes; it ends when its input closes.
class Child {
public:
    explicit Child(std::vector<std::string> args) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        stdout_ = ::fdopen(out[0], "r");
    }
    ~Child() {
        if (stdin_ >= 0) ::close(stdin_);
        if (stdout_) std::fclose(stdout_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    // One line of its output, without the newline; empty at its end.
    std::string line() {
        char buf[512];
        if (!stdout_ || !std::fgets(buf, sizeof buf, stdout_)) return {};
        std::string s(buf);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        return s;
    }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    std::FILE* stdout_ = nullptr;
};

std::string besideThisProgram(const std::string& name) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? name : (exe.parent_path() / name).string();
}

// The lab script: the same "g" exchange with pyserial, reading up to the
// reply's "OK" CR; prints the seconds one exchange took on average.
constexpr const char* kSerialScript = R"(
import sys, time, serial
port = serial.Serial(sys.argv[1], 9600, timeout=2)
n = int(sys.argv[2])
def exchange():
    port.write(b"g\r")
    reply = b""
    while not reply.endswith(b"OK\r"):
        got = port.read(1)
        if not got:
            raise SystemExit("no reply")
        reply += got
exchange()
start = time.perf_counter()
for _ in range(n):
    exchange()
print((time.perf_counter() - start) / n, flush=True)
)";

// A Python with pyserial: Debian's own first (a Python of another
// installation earlier in PATH may lack the module).
std::string pythonWithSerial() {
    for (const char* p : {"/usr/bin/python3", "python3"}) {
        const std::string cmd = std::string(p) + " -c 'import serial' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) return p;
    }
    return {};
}

void QueryExchangeOverPty(benchmark::State& state) {
    moravel::ResetModule();
    const std::string sim = besideThisProgram("monochromator-sim");
    Child ours({sim, "--latency-ms", "0"});
    const std::string device = ours.line();
    if (device.empty()) {
        state.SkipWithError("monochromator-sim did not start");
        return;
    }
    const auto folder =
        std::filesystem::temp_directory_path() / ("moravel-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Ports.ini") << "[Ports]\nCOM1=" << device << "\n";
    platform::setAppPath(folder.string());
    {
        auto w = std::make_unique<moravel::FrmSpectrograph>();
        w->MSComm1.setCommPort(1);
        w->MSComm1.setSettings("9600,N,8,1");
        w->MSComm1.setPortOpen(true);
        w->QuerySpec("g");
        for (auto _ : state) {
            w->QuerySpec("g");
            benchmark::DoNotOptimize(w->StrReceiver);
        }
        if (w->StrReceiver.find("OK") == std::string::npos)
            state.SkipWithError("no reply over the pseudo-terminal");
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove_all(folder);

    // The script, on a simulator and pseudo-terminal of its own.
    const std::string python = pythonWithSerial();
    if (python.empty()) {
        state.counters["python3-serial us"] = -1; // no pyserial here
        return;
    }
    Child theirs({sim, "--latency-ms", "0"});
    const std::string other = theirs.line();
    const auto n = std::to_string(std::max<std::int64_t>(20, state.iterations()));
    Child script({python, "-c", kSerialScript, other, n});
    const std::string seconds = script.line();
    // Read with the point whatever the locale.
    state.counters["python3-serial us"] = seconds.empty() ? -1 : platform::Val(seconds) * 1e6;
}
BENCHMARK(QueryExchangeOverPty)->Unit(benchmark::kMicrosecond)->UseRealTime();

void DecodeMotionStream(benchmark::State& state) {
    Bench b;
    std::string stream;
    for (int i = 0; i < 10000; ++i)
        stream.push_back(static_cast<char>(i % 2 ? 3 : 64 + 2)); // +3, -2
    stream += std::string(1, '\0') + "OK\r";
    for (auto _ : state) {
        b.w->LngCurrentPos = 5000;
        b.w->LngCom_Mode = 1;
        b.w->StrMoveBuffer = stream;
        b.w->Delay(1000);
        benchmark::DoNotOptimize(b.w->LngCurrentPos);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    state.counters["reports/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 10000, benchmark::Counter::kIsRate);
}
BENCHMARK(DecodeMotionStream)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::forms::initApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
