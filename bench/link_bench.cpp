// The monochromator link's own costs, on the real clock:
//  - one query exchange ("g") against the in-process simulator with no latency;
//    goal under 20 us (0.5 % of the shortest exchange's wire time at 9600 baud);
//  - decoding a motion stream of 10,000 reports (outside the receive handler's
//    pauses); goal at least a million reports a second.
#include "platform/comm/Simulator.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/Clock.h"
#include "sim/Monochromator.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>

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
