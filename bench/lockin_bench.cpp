// The dual-channel control's own cost of one reading, on the real clock:
// ReadOneValue(3) by dispatch id through the host, the control loaded from
// its library, against the in-process amplifier without latency. Goal under
// 20 us (its seven characters alone take 7 ms of wire time at 9600 baud).
#include "controls/lockin/dual/LockIn830Interface.h"
#include "platform/activex/ControlLoader.h"
#include "platform/activex/Dispatch.h"
#include "platform/comm/Simulator.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/AppPath.h"
#include "sim/DualLockIn.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

struct Host : platform::forms::Form {
    Host() : Form("Host") {}
};

void ReadOneValue(benchmark::State& state) {
    namespace fs = std::filesystem;
    namespace id = controls::lockin830::dispid;
    // The registry goes into a folder of its own.
    const fs::path folder =
        fs::temp_directory_path() / ("lockin_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    platform::setAppPath(folder.string());
    if (!platform::activex::registerControlLibrary(ARVENIL_LIBRARY)) {
        state.SkipWithError("the library does not register");
        return;
    }
    auto amplifier = std::make_shared<sim::DualLockIn>();
    amplifier->setLatency(0);
    amplifier->setRecording(false);
    platform::comm::attachSimulator(1, amplifier);
    {
        Host host;
        platform::activex::ControlSite site(host, "LockIn830", controls::lockin830::ClassID);
        std::vector<platform::activex::Variant> open{platform::activex::Variant(std::int16_t{1})};
        if (site.callRef(id::OpenCom, open).toInt() != 1) {
            state.SkipWithError("no connect");
        } else {
            site.put(id::blnContinueRefresh, false);
            for (auto _ : state) {
                std::vector<platform::activex::Variant> args{
                    platform::activex::Variant(std::int16_t{3})};
                benchmark::DoNotOptimize(site.callRef(id::ReadOneValue, args));
            }
            state.SetItemsProcessed(state.iterations());
        }
    }
    platform::comm::detachAllSimulators();
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(ReadOneValue)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    platform::forms::initApplication(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
