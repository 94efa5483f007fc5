// The scene that couples the collector simulators to the simulated turret:
// the wavelength the turret stands at, the spectrum seen there through each
// collector, and the drift, noise and outliers on top, on the virtual clock.
#include "platform/comm/MSComm.h"
#include "platform/comm/Simulator.h"
#include "sim/AcquisitionUnit.h"
#include "sim/DualLockIn.h"
#include "sim/LineInstrument.h"
#include "sim/Monochromator.h"
#include "sim/PellamyLockIn.h"
#include "sim/Registry.h"
#include "sim/Scene.h"
#include "sim/TessaroLockIn.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using platform::comm::MSComm;
using sim::AcquisitionUnit;
using sim::Monochromator;
using sim::Scene;
using sim::SpectralLine;

namespace {

class SceneTest : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        mono = std::make_shared<Monochromator>(sim::standardMonochromator(3));
        scene = Scene::create(mono);
        created = now();
    }
    void TearDown() override {
        com.reset();
        PlatformTest::TearDown();
    }
    void open(int port, std::shared_ptr<platform::comm::SimPeer> peer,
              const std::string& settings = "9600,N,8,1") {
        com.reset();
        if (peer) platform::comm::attachSimulator(port, std::move(peer));
        com = std::make_unique<MSComm>();
        com->setCommPort(port);
        com->setSettings(settings);
        com->OnComm = [this] { in += com->Input(); };
        com->setPortOpen(true);
    }
    // Writes the command a character every `gap` seconds, then `end`, and
    // collects what comes back within half a second.
    std::string ask(const std::string& command, const std::string& end = "\r", double gap = 0.0) {
        in.clear();
        if (gap > 0) {
            for (char c : command) {
                com->setOutput(std::string(1, c));
                pump(gap);
            }
            com->setOutput(end);
        } else {
            com->setOutput(command + end);
        }
        pump(0.5);
        return in;
    }
    // Puts the turret of grating g at the step nearest `nm`.
    void standAt(int g, double nm) {
        auto& s = mono->state();
        const auto& d = s.gratings[static_cast<std::size_t>(g - 1)];
        const double pi = 4.0 * std::atan(1.0);
        s.position = d.zeroStep +
                     static_cast<std::int32_t>(std::lround(
                         std::asin(nm / (d.rawEmendation / 1000.0)) * s.stepsPerTurn / (2.0 * pi)));
        if (s.position < 0) s.position += s.stepsPerTurn;
    }

    std::shared_ptr<Monochromator> mono;
    std::shared_ptr<Scene> scene;
    double created = 0;
    std::unique_ptr<MSComm> com;
    std::string in;
};

long decode(const std::string& s, std::size_t at = 0) {
    long v = static_cast<unsigned char>(s[at]) + 128L * static_cast<unsigned char>(s[at + 1]) +
             16384L * static_cast<unsigned char>(s[at + 2]);
    return v > 32767 ? v - 65536 : v;
}

// A reply's number, read with a point whatever the locale.
double number(std::string reply) {
    while (!reply.empty() && (reply.back() == '\r' || reply.back() == '\n'))
        reply.pop_back();
    return sim::parseNumber(reply).value_or(-1.0);
}

} // namespace

TEST_F(SceneTest, WavelengthIsWhereTheTurretStandsOnTheGratingInTheBeam) {
    // Steps of 2 pi / 36000: within a third of a nanometre on grating 1,
    // under two on grating 3.
    const struct {
        int grating;
        double nm;
        double within;
    } cases[] = {{1, 500, 0.3},  {1, 0, 0},      {1, -300, 0.3},
                 {2, 1200, 0.6}, {3, 4000, 1.2}, {3, -800, 1.2}};
    for (const auto& c : cases) {
        standAt(c.grating, c.nm);
        EXPECT_EQ(mono->gratingInBeam(), c.grating) << c.nm;
        EXPECT_NEAR(mono->wavelength(), c.nm, c.within) << c.grating << " " << c.nm;
        EXPECT_NEAR(scene->wavelength(), mono->wavelength(), 1e-12);
    }

    // Midway through a motion the turret is where its reports have taken it.
    open(1, mono);
    standAt(1, 500);
    const std::int32_t start = mono->state().position;
    com->setOutput("B" + std::to_string(start + 5200) + "\r"); // one second at speed 255
    pump(0.5);
    const std::int32_t halfway = mono->positionNow();
    EXPECT_GT(halfway, start + 2000);
    EXPECT_LT(halfway, start + 3200);
    EXPECT_GT(mono->wavelength(), 500.0);
    pump(1.0);
    EXPECT_EQ(mono->positionNow(), start + 5200);

    // A turret with no grating fitted sees nothing.
    sim::MonochromatorConfig none = sim::standardMonochromator(1);
    none.gratings[0].present = false;
    EXPECT_EQ(Monochromator(none).wavelength(), 0.0);
}

TEST_F(SceneTest, EveryCoupledCollectorSeesTheSpectrumAtTheTurretInItsOwnUnit) {
    scene->addLine({546.1, 2.0, 1.0});
    scene->setBackground(0.05);
    scene->setReference(0.5);
    EXPECT_NEAR(scene->spectrum(546.1), 1.05, 1e-12);
    EXPECT_NEAR(scene->spectrum(547.1), 0.05 + 0.5, 1e-12) << "half height at half the width";
    EXPECT_NEAR(scene->spectrum(400), 0.05, 1e-12);

    auto unit = std::make_shared<AcquisitionUnit>();
    scene->couple(*unit, 20000);
    auto dual = std::make_shared<sim::DualLockIn>();
    scene->couple(*dual, 1e-3);
    auto tessaro = std::make_shared<sim::TessaroLockIn>();
    scene->couple(*tessaro, 1e-3);
    auto pellamy = std::make_shared<sim::PellamyLockIn>();
    scene->couple(*pellamy, 1e-4);

    for (double nm : {546.1, 400.0}) {
        SCOPED_TRACE(nm);
        standAt(1, nm);
        const double seen = scene->spectrum(mono->wavelength());
        open(2, unit);
        unit->settings().mode = "0000010"; // ratio, A then B
        const std::string sample = ask("I");
        ASSERT_EQ(sample.size(), 9u);
        EXPECT_EQ(decode(sample), std::lround(seen * 20000));
        EXPECT_EQ(decode(sample, 3), 10000) << "the reference has no lines";

        open(3, dual);
        EXPECT_NEAR(number(ask("OUTP?3")), seen * 1e-3, 1e-8);
        open(4, tessaro, "9600,E,7,1");
        EXPECT_NEAR(number(ask("MAG.", "\r", 0.01)), seen * 1e-3, 1e-8);
        // Pellamy: ten-thousandths of the 1 mV full scale of SEN 8.
        open(5, pellamy);
        EXPECT_EQ(ask("MAG", "\r\n", 0.1),
                  std::to_string(std::lround(seen * 1e-4 / 1e-3 * 1e4)) + "\r\n");
    }
    EXPECT_EQ(scene->readings(), 8);

    // The unit holds its counts to its signed 16-bit range.
    scene->addLine({546.1, 2.0, 5.0});
    standAt(1, 546.1);
    unit->settings().mode = "0000000";
    open(2, unit);
    EXPECT_EQ(decode(ask("I")), 32767);
}

TEST_F(SceneTest, DriftNoiseAndOutliersOnTopOfTheSpectrum) {
    scene->setBackground(1.0);
    standAt(1, 500);

    // Drift: a fraction an hour on the program's clock.
    scene->setDrift(0.02);
    EXPECT_NEAR(scene->read(), 1.0, 1e-12);
    pump(1800);
    EXPECT_NEAR(scene->read(), 1.0 + 0.02 * (now() - created) / 3600.0, 1e-12);
    EXPECT_NEAR(scene->read(), 1.01, 1e-6);
    scene->setDrift(0.0);

    // Outliers: every n-th reading, counted from the first.
    const int before = scene->readings();
    scene->setOutliers(3, 0.5);
    std::vector<double> got;
    for (int i = 0; i < 6; ++i)
        got.push_back(scene->read());
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[static_cast<std::size_t>(i)], (before + i + 1) % 3 == 0 ? 1.5 : 1.0, 1e-12)
            << i;
    scene->setOutliers(0, 0.0);

    // Noise: of its size, centred, and the same again from the same seed.
    scene->setNoise(0.01, 42);
    std::vector<double> first;
    double sum = 0, squares = 0;
    for (int i = 0; i < 4000; ++i) {
        const double v = scene->read() - 1.0;
        first.push_back(v);
        sum += v;
        squares += v * v;
    }
    const double mean = sum / 4000;
    EXPECT_NEAR(mean, 0.0, 0.001);
    EXPECT_NEAR(std::sqrt(squares / 4000 - mean * mean), 0.01, 0.001);
    scene->setNoise(0.01, 42);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(scene->read() - 1.0, first[static_cast<std::size_t>(i)]);
}

TEST_F(SceneTest, NamedSimulatorsShareOneBench) {
    // The monochromator of Ports.ini and a lock-in on another port: the
    // lock-in's reading follows what the turret does.
    sim::registerAll();
    writeFile("Ports.ini", "[Ports]\nCOM1=sim:monochromator\nCOM7=sim:pellamy\n");
    open(1, nullptr);
    in.clear();
    ASSERT_EQ(ask("b"), std::to_string(mono->state().position) + "\rOK\r")
        << "the bench turret starts where the standard instrument stands";
    MSComm lockIn;
    std::string got;
    lockIn.OnComm = [&] { got += lockIn.Input(); };
    lockIn.setCommPort(7);
    lockIn.setPortOpen(true);
    auto mag = [&] {
        got.clear();
        for (char c : std::string("MAG")) {
            lockIn.setOutput(std::string(1, c));
            pump(0.1);
        }
        lockIn.setOutput("\r\n");
        pump(0.5);
        return std::stol(got);
    };
    const long at500 = mag();
    // To 546.1 nm on grating 1: the strongest line of the bench lamp.
    standAt(1, 546.1);
    ask("B" + std::to_string(mono->state().position));
    pump(5.0);
    const long atLine = mag();
    EXPECT_GT(atLine, 20 * at500) << at500 << " " << atLine;
    // The acquisition unit behind that monochromator reads the same light.
    const std::string sample = ask("I");
    ASSERT_GE(sample.size(), 3u);
    EXPECT_GT(decode(sample), 15000);
}
