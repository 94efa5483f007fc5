#pragma once
// A main window on the virtual clock with a scripted instrument on COM1 and a
// fake light source, for the link and motion procedures.
#include "FakeLightSource.h"
#include "Fixture.h"
#include "ScriptPeer.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"

#include <cmath>
#include <memory>

namespace testing_support {

class MainWindowTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        moravel::ResetModule();
        peer = std::make_shared<ScriptPeer>();
        platform::comm::attachSimulator(1, peer);
        light = std::make_shared<FakeLightSource>();
        w = std::make_unique<moravel::FrmSpectrograph>();
        w->OCXHalvoran.setObject(light);
        w->DblPI = 4 * std::atan(1.0);
        w->MSComm1.setCommPort(1);
        w->MSComm1.setPortOpen(true);
    }
    void TearDown() override {
        w.reset();
        PlatformTest::TearDown();
    }
    // A three-grating turret of 36000 steps, 100 steps a degree, gratings
    // of 600 lines/mm (K = 1666.667 nm) with their zero orders 120 degrees apart.
    void describeInstrument(long N = 36000, long gratings = 3) {
        w->LngSpecTotalSteps = N;
        w->LngSpecGratingCounts = gratings;
        for (int g = 1; g <= 3; ++g) {
            w->LngZeroPos[g] = (g - 1) * N / 3;
            w->SngEmendation[g] = 1666.667f;
            w->LngReticleCounts[g] = 600;
            w->LngBlazeWaveL[g] = 500;
        }
    }
    // The motion stream from one step to another, in reports of at most
    // `perReport` steps, sent in chunks `every` seconds apart, ended by the
    // end mark 0 "OK" CR. Empties the motion buffer first, as every motion
    // sender does.
    void streamMotion(long from, long to, int perReport = 40, double every = 0.15,
                      int reportsPerChunk = 3, bool endMark = true) {
        w->StrMoveBuffer.clear();
        std::string chunk;
        double at = 0.01;
        int inChunk = 0;
        long pos = from;
        while (pos != to) {
            long d = to - pos;
            long s = std::min<long>(std::abs(d), perReport);
            chunk.push_back(static_cast<char>(d > 0 ? s : 64 + s));
            pos += d > 0 ? s : -s;
            if (++inChunk == reportsPerChunk) {
                peer->send(chunk, at);
                chunk.clear();
                inChunk = 0;
                at += every;
            }
        }
        if (endMark) chunk += std::string(1, '\0') + "OK\r";
        if (!chunk.empty()) peer->send(chunk, at);
    }

    std::shared_ptr<ScriptPeer> peer;
    std::shared_ptr<FakeLightSource> light;
    std::unique_ptr<moravel::FrmSpectrograph> w;
};

} // namespace testing_support
