// The cost of one frame in Lumivex, as the acquisition worker spends it: the
// frame is decoded from the wire bytes, pushed into the averaging ring, the
// mean stored reversed into the live record, the background subtracted, and
// the plot drawn into its image with the wavelength labels (two calibration
// reads of System.ini and SystemPar.INI each) and the caption. At about 1 MB/s
// a 7296-byte frame takes some 7.3 ms to arrive; the pipeline must take under
// a tenth of that, 0.73 ms, and must not grow with the averaging count N (1,
// 100, 10000): only the ring's memory grows with N. One iteration is one frame.
#include "ccd/CcdApp.h"
#include "ccd/CcdDlg.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/AppPath.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

std::vector<std::uint8_t> wireFrame() {
    std::vector<std::uint8_t> bytes(ccd::kReceiveBufferSize, 0);
    for (int i = 0; i < ccd::kPixelCount; ++i) {
        const bool marker = i < 4 || i >= ccd::kPixelCount - 4;
        const int v = 2000 + (i * 53) % 40000;
        bytes[2 * i] = marker ? 'a' : static_cast<std::uint8_t>(v >> 8);
        bytes[2 * i + 1] = marker ? 'b' : static_cast<std::uint8_t>(v & 0xFF);
    }
    return bytes;
}

struct Scene {
    std::string folder;
    std::unique_ptr<ccd::CCcdApp> app;
    std::unique_ptr<ccd::CCcdDlg> dlg;

    Scene() {
        char tmpl[] = "/tmp/lumivex-bench-XXXXXX";
        folder = ::mkdtemp(tmpl);
        std::filesystem::create_directories(folder + "/Lumivex/Data");
        platform::setAppPath(folder + "/Lumivex");
        using platform::profile::WritePrivateProfileString;
        const std::string sys = folder + "/System.ini", par = folder + "/Lumivex/SystemPar.INI";
        WritePrivateProfileString("Spectrometer operating", "CurrentGrating", "1", sys);
        WritePrivateProfileString("Spectrometer operating", "Currentwavelength", "500.00", sys);
        WritePrivateProfileString("Spectrometer operating", "Emendation1", "1200", sys);
        WritePrivateProfileString("CCD data", "Baseline1", "3000", par);
        WritePrivateProfileString("CCD data", "CenterPixel1", "1824", par);
        WritePrivateProfileString("CCD data", "ReversedSwitch", "1", par);
        // No driver here: the start-up's boxes are answered, demo mode follows,
        // and the frames come from the bench itself.
        platform::setMsgBoxService(std::make_shared<platform::ScriptedMsgBox>());
        app = std::make_unique<ccd::CCcdApp>();
        dlg = std::make_unique<ccd::CCcdDlg>();
        dlg->Create();
        dlg->m_bSubtractBg = 1;
        dlg->m_bAcquire = 1;
    }
    ~Scene() {
        dlg->m_bAcquire = 0;
        dlg->DestroyWindow();
        dlg.reset();
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

std::unique_ptr<Scene> gScene;

void BM_Frame(benchmark::State& state) {
    const auto wire = wireFrame();
    ccd::FrameRing ring(static_cast<int>(state.range(0)));
    ccd::Frame frame;
    ccd::DecodeFrame(wire.data(), frame);
    ring.Start(frame);
    std::uint32_t counter = 0;
    for (auto _ : state) {
        ccd::DecodeFrame(wire.data(), frame);
        benchmark::DoNotOptimize(gScene->dlg->ProcessFrame(ring, frame, counter));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(100)->Arg(10000)->ArgName("N")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    platform::forms::initApplication(argc, argv);
    gScene = std::make_unique<Scene>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gScene.reset();
    return 0;
}
