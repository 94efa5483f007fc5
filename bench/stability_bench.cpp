// The cost of one stability tick on the real clock, as a run of 8 hours at
// 4 Hz spends it: one "I" exchange with the simulated acquisition unit on its
// own port without latency, the point, the data grid, the run's figures, the
// labels and the axis fit; the window is not shown, so nothing is painted.
// Measured with the run's series at 1,000, 10,000 and 115,000 points (the
// series is refilled to its size every kWindow ticks, outside the timing, so
// each figure belongs to its size). One iteration is one tick.
//
// Goal: the tick at 115,000 points within 1.2 times its cost at 1,000, and
// under 100 us (2 % of an "I" exchange on the wire at 9600 baud).
#include "platform/comm/Simulator.h"
#include "platform/forms/Forms.h"
#include "sim/AcquisitionUnit.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kWindow = 1000;

struct Bench {
    Bench() {
        moravel::ResetModule();
        unit = std::make_shared<sim::AcquisitionUnit>();
        unit->setLatency(0);
        unit->setSampleSource([](int n) { return std::make_pair(1000L + n % 97, 0L); });
        platform::comm::attachSimulator(2, unit);
        w = std::make_unique<moravel::FrmSpectrograph>();
        auto& m = moravel::Module();
        m.IntCollecterSet = 5;
        m.IntDASerial = 1;
        m.BlnDAConnected = true;
        m.StrDAParams = {"0", "0", "1", "0", "0", "0", "0"};
        w->MSComm2.setCommPort(2);
        w->MSComm2.setPortOpen(true);
        w->CmdStability_Click();
    }
    ~Bench() {
        w->CmdStability_Click();
        w.reset();
        platform::comm::detachAllSimulators();
    }
    // The run's series refilled to n points, its figures brought up to them.
    void refill(int n) {
        auto& s = w->TChart1.Series(0);
        s.Clear();
        for (int k = 0; k < n; ++k)
            s.AddXY(k, 1000.0 + k % 97 + 0.25 * std::sin(k));
        w->LngStabCount = n;
        w->Timer2_Timer();
        unit->clearTrace();
    }
    std::shared_ptr<sim::AcquisitionUnit> unit;
    std::unique_ptr<moravel::FrmSpectrograph> w;
};

void StabilityTick(benchmark::State& state) {
    Bench b;
    const int size = static_cast<int>(state.range(0));
    b.refill(size);
    int sinceRefill = 0;
    for (auto _ : state) {
        if (sinceRefill == kWindow) {
            state.PauseTiming();
            b.refill(size);
            sinceRefill = 0;
            state.ResumeTiming();
        }
        b.w->Timer2_Timer();
        ++sinceRefill;
        benchmark::DoNotOptimize(b.w->LngStabCount);
    }
    // Every tick since the last refill added its point.
    if (b.w->TChart1.Series(0).Count() != size + 1 + sinceRefill)
        state.SkipWithError(
            ("a tick added no point: " + std::to_string(b.w->TChart1.Series(0).Count() - size - 1) +
             " of " + std::to_string(sinceRefill))
                .c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(StabilityTick)->Arg(1000)->Arg(10000)->Arg(115000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::forms::initApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
