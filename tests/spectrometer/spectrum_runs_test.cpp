// Whole runs on the simulated bench: one spectrum seen at the turret's
// wavelength by the unit behind the monochromator and by a dual-channel
// lock-in control on its own port. The page configures the unit, three
// gratings are scanned with either collector, and a stability run is started
// and stopped by its button.
#include "controls/lockin/dual/LockIn830Interface.h"
#include "sim/DualLockIn.h"
#include "sim/Scene.h"
#include "tests/support/ScanFixture.h"

#include "platform/activex/ControlLoader.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace moravel;
using testing_support::ScanTest;

namespace {

class BenchRuns : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        Module().IntLanguageMode = 1;
        scene = sim::Scene::create(mono);
        scene->addLine({510, 4, 1000});
        scene->setBackground(100);
        scene->couple(*unit, 20);
        amplifier = std::make_shared<sim::DualLockIn>();
        scene->couple(*amplifier, 1e-6);
        platform::comm::attachSimulator(4, amplifier);
        // The real dual-channel control in place of the stand-in.
        ASSERT_TRUE(platform::activex::registerControlLibrary(ARVENIL_LIBRARY));
        lockIn = platform::activex::createControl(w->SSTab4.page(2), controls::lockin830::ClassID);
        ASSERT_TRUE(lockIn);
        w->LockIn830.setObject(lockIn->dispatch());
        w->CboSelectGs.setText("123");
        for (int g : {1, 2, 3})
            setRow(g, "500", "520", "2");
    }
    void TearDown() override {
        w->LockIn830.setObject(nullptr);
        lockIn.reset();
        ScanTest::TearDown();
    }
    // Where a series peaks.
    double peak(int series) const {
        const auto p = points(series);
        return std::max_element(p.begin(), p.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    }

    std::shared_ptr<sim::Scene> scene;
    std::shared_ptr<sim::DualLockIn> amplifier;
    std::unique_ptr<platform::activex::LoadedControl> lockIn;
};

} // namespace

TEST_F(BenchRuns, ConfigureScanThreeGratingsWithEitherCollectorAndMeasureStability) {
    Module().BlnDAConnected = false;
    w->CmdDASet.setValue(true);
    ASSERT_TRUE(Module().BlnDAConnected);
    EXPECT_EQ(unit->settings().mode, "0000000");

    boxes_->clear();
    w->CmdSamplingStart.setValue(true);
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"Sampling scan completed."});
    for (int s : {0, 1, 2}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(points(s).size(), 11u);
        EXPECT_EQ(peak(s), 510);
        // Background 100 and the line's top 1100, 20 counts each.
        EXPECT_NEAR(points(s)[5].second, 22000, 400);
        EXPECT_NEAR(points(s)[0].second, 2000, 200);
    }
    EXPECT_EQ(mono->state().currentGrating, 3);

    // The lock-in, connected as the port dialog does.
    Module().IntCollecterSet = 1;
    Module().LngCollecterPort = 4;
    w->ConnectCollecter();
    ASSERT_TRUE(w->CollecterConnected(1));
    boxes_->clear();
    w->CmdSamplingStart.setValue(true);
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"Sampling scan completed."});
    EXPECT_EQ(leftTitle(), "Voltage(mV)");
    for (int s : {3, 4, 5}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(points(s).size(), 11u);
        EXPECT_EQ(peak(s), 510);
        EXPECT_NEAR(points(s)[5].second, 1.1, 0.05);
    }
    EXPECT_EQ(w->LngSeriesIndex, 6);

    // Stability with the unit, at the grating's last wavelength.
    Module().IntCollecterSet = 0;
    w->CmdStability.setValue(true);
    ASSERT_TRUE(pumpUntil([&] { return w->TChart1.Series(6).Count() >= 8; }, 30));
    w->CmdStability.setValue(true);
    EXPECT_FALSE(w->Timer2.Enabled());
    EXPECT_EQ(w->CmdStability.Caption(), "Start");
    EXPECT_EQ(w->LngSeriesIndex, 7);
    const auto p = points(6);
    for (std::size_t k = 0; k < p.size(); ++k)
        EXPECT_EQ(p[k].first, static_cast<double>(k));
    EXPECT_NEAR(p.back().second, 2000, 200);
    EXPECT_EQ(w->LblStabi1.Caption(), "0.000%");
}
