/*
 * Builds the window around a simulated instrument and copies the instrument's own state into the
 * window's fields instead of running a connect. The port is then opened, the position refreshed
 * over the link and the trace cleared, so a test sees just the traffic it causes itself.
 */
#pragma once
// A main window connected to the simulated monochromator on COM1, its
// description filled in as a connect would, standing on grating 1 at 500 nm.
#include "FakeLightSource.h"
#include "Fixture.h"
#include "sim/Monochromator.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include <cmath>
#include <memory>

namespace testing_support {

class SimWindowTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        moravel::ResetModule();
        mono = std::make_shared<sim::Monochromator>(sim::standardMonochromator(3));
        platform::comm::attachSimulator(1, mono);
        light = std::make_shared<FakeLightSource>();
        w = std::make_unique<moravel::FrmSpectrograph>();
        w->OCXHalvoran.setObject(light);
        w->DblPI = 4 * std::atan(1.0);
        const auto& s = mono->state();
        w->LngSpecTotalSteps = s.stepsPerTurn;
        w->LngSpecGratingCounts = s.gratingCount;
        // The window's arrays count gratings from 1, the simulator's from 0: grating 1 is read
        // from gratings[0].
        for (int g = 1; g <= 3; ++g) {
            const auto& gr = s.gratings[static_cast<std::size_t>(g - 1)];
            w->LngZeroPos[g] = gr.zeroStep;
            w->LngReticleCounts[g] = gr.linesPerMm;
            // The divisor depends on the line density: at 600 lines/mm a raw 1666667 becomes
            // 1666.667, while below 150 the raw value is divided by 100. Exactly 150 still takes
            // 1000.
            w->SngEmendation[g] =
                static_cast<float>(gr.rawEmendation / (gr.linesPerMm < 150 ? 100.0 : 1000.0));
            w->LngBlazeWaveL[g] = gr.blazeNm;
        }
        w->MSComm1.setCommPort(1);
        w->MSComm1.setPortOpen(true);
        moravel::Module().BlnSpecConnected = true;
        w->RefreshPosition();
        // Must stay last, or the lines sent by RefreshPosition would count as the test's own.
        mono->clearTrace();
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down, while mono and light are still
        // held here.
        w.reset();
        PlatformTest::TearDown();
    }
    // The lines the program sent since the last clearTrace.
    std::vector<std::string> lines() const { return mono->lines(); }
    bool sent(const std::string& prefix) const {
        // Matches at the start of a line; an empty prefix is true as soon as one line was sent.
        for (const auto& l : mono->lines())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::shared_ptr<sim::Monochromator> mono;
    std::shared_ptr<FakeLightSource> light;
    std::unique_ptr<moravel::FrmSpectrograph> w;
};

} // namespace testing_support
