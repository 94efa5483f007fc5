/*
 * Extends the simulated main window with an acquisition unit that is reached through the
 * monochromator, and sets the module's collector settings to match. Tests start from that state,
 * may move the unit to its own port or switch both sides to ratio mode, then run a scan and read
 * the outcome from the chart's series or from the lines the monochromator received.
 */
#pragma once
// The window on the simulated monochromator with the simulated acquisition
// unit behind it (collector kind 0, connected, single channel), fake lock-in
// controls on the four sites, and a short scan table.
#include "FakeLockIn.h"
#include "SimWindowFixture.h"
#include "sim/AcquisitionUnit.h"

#include <utility>
#include <vector>

namespace testing_support {

class ScanTest : public SimWindowTest {
protected:
    using Points = std::vector<std::pair<double, double>>;

    // The base SetUp comes first because it creates mono, light and w and resets the module;
    // settings made before it would be lost.
    void SetUp() override {
        SimWindowTest::SetUp();
        unit = std::make_shared<sim::AcquisitionUnit>();
        mono->setChainedUnit(unit);
        dual = std::make_shared<FakeLockIn>(FakeLockIn::Family::Dual);
        single = std::make_shared<FakeLockIn>(FakeLockIn::Family::Dual);
        pellamy = std::make_shared<FakeLockIn>(FakeLockIn::Family::Pellamy);
        tessaro = std::make_shared<FakeLockIn>(FakeLockIn::Family::Tessaro);
        w->LockIn830.setObject(dual);
        w->LockIn810.setObject(single);
        w->Pellamy.setObject(pellamy);
        w->Tessaro.setObject(tessaro);
        auto& m = moravel::Module();
        m.IntCollecterSet = 0;
        m.IntDASerial = 0;
        m.BlnDAConnected = true;
        m.StrDAParams = {"0", "0", "0", "0", "0", "0", "0"};
        light->autoSwitch = false;
        w->TxtDelay.setText("0");
        w->CboSelectGs.setText("1");
        for (int g : {1, 2, 3})
            setRow(g, "500", "520", "10");
    }
    // Fills the three text fields of one grating's row; a g other than 1 or 2 lands in the third
    // row.
    void setRow(int g, const std::string& s, const std::string& e, const std::string& d) {
        auto& row = g == 1 ? w->TxtSamp1 : g == 2 ? w->TxtSamp2 : w->TxtSamp3;
        row[0].setText(s);
        row[1].setText(e);
        row[2].setText(d);
    }
    // The unit on its own port (COM2) instead, collector kind 5.
    void onItsOwnPort() {
        // Changes the module settings and the wiring together. The same unit object answers on
        // COM2, so settings a test made on it earlier still hold.
        moravel::Module().IntCollecterSet = 5;
        moravel::Module().IntDASerial = 1;
        platform::comm::attachSimulator(2, unit);
        w->MSComm2.setCommPort(2);
        w->MSComm2.setPortOpen(true);
    }
    // Ratio mode on both sides of the link.
    void ratio() {
        // Both sides must agree: index 5 of the program's parameters and the sixth character of
        // the unit's mode string are the same place, counted from 0 and from 1.
        moravel::Module().StrDAParams[5] = "1";
        unit->settings().mode = "0000010";
    }
    // Copies the series in its stored order, so the result stays as it was when the chart changes
    // later; an empty series gives an empty vector.
    Points points(int series) const {
        Points p;
        const auto& s = w->TChart1.Series(series);
        for (int i = 0; i < s.Count(); ++i)
            p.emplace_back(s.XValues().Value(i), s.YValues().Value(i));
        return p;
    }
    std::vector<double> xs(int series) const {
        std::vector<double> x;
        for (const auto& p : points(series))
            x.push_back(p.first);
        return x;
    }
    std::string leftTitle() const {
        return w->TChart1.Axis(platform::chart::AxisKind::Left).Title();
    }
    // Counts whole-line matches since the trace was last cleared, unlike sent(), which accepts a
    // prefix.
    int countSent(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines())
            n += l == line;
        return n;
    }

    std::shared_ptr<sim::AcquisitionUnit> unit;
    std::shared_ptr<FakeLockIn> dual, single, pellamy, tessaro;
};

} // namespace testing_support
