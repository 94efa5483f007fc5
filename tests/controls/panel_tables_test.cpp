// The panels of the control libraries agree with their tables: every control
// in the table's order, of its kind, in its container, with both texts.
#include "controls/lightsource/OCXHalvoran.h"
#include "controls/lockin/dsp/DspLockIn.h"
#include "controls/lockin/dual/DualLockIn.h"
#include "controls/lockin/pellamy/PellamyLockIn.h"
#include "platform/forms/FormTable.h"
#include "tests/controls/PanelFixture.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

using PanelTables = testing_support::PanelTest;

using Mismatches = std::vector<std::string>;

} // namespace

TEST_F(PanelTables, EachBuildOfTheDspPanelAgreesWithItsTable) {
    for (const controls::dsp::Build* b : {&controls::dsp::Tessaro, &controls::dsp::Tessine}) {
        controls::dsp::DspLockIn panel(host.get(), *b);
        EXPECT_EQ(platform::forms::tableMismatches(panel.surface, controls::dsp::panelTable(*b)),
                  Mismatches{})
            << b->model;
    }
}

TEST_F(PanelTables, ThePellamyPanelAgreesWithItsTable) {
    controls::pellamy::PellamyLockIn panel(host.get());
    EXPECT_EQ(platform::forms::tableMismatches(panel.surface, controls::pellamy::panelTable()),
              Mismatches{});
}

TEST_F(PanelTables, BothBuildsOfTheDualPanelAgreeWithTheirTables) {
    for (bool single : {false, true}) {
        controls::dual::DualLockIn panel(host.get(), single);
        EXPECT_EQ(
            platform::forms::tableMismatches(panel.surface, controls::dual::panelTable(single)),
            Mismatches{})
            << (single ? "single channel" : "two channels");
    }
}

TEST_F(PanelTables, TheLightSourcePanelAndItsToolWindowAgreeWithTheirTables) {
    controls::lightsource::OCXHalvoran control(host.get());
    EXPECT_EQ(
        platform::forms::tableMismatches(control.surface, controls::lightsource::panelTable()),
        Mismatches{});
    EXPECT_EQ(platform::forms::tableMismatches(control.ParSetWindow,
                                               controls::lightsource::parSetWindowTable()),
              Mismatches{});
}
