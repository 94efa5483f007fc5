// Each lock-in family connects and reads over a pseudo-terminal at its own
// line settings, on the real clock, as it would on a serial device.
#include "controls/lockin/dsp/TessaroocxInterface.h"
#include "controls/lockin/dual/LockIn830Interface.h"
#include "controls/lockin/pellamy/PellamyocxInterface.h"
#include "platform/comm/MSComm.h"
#include "platform/runtime/Clock.h"
#include "sim/DualLockIn.h"
#include "sim/PellamyLockIn.h"
#include "sim/PtyServer.h"
#include "sim/TessaroLockIn.h"
#include "tests/controls/ControlHost.h"
#include "tests/support/ChildProcess.h"

#include <algorithm>
#include <map>

using platform::activex::Variant;
using testing_support::I;

namespace {

struct Family {
    const char* library;
    const char* classId;
    const char* settings;
    std::shared_ptr<platform::comm::SimPeer> (*instrument)();
    std::int32_t open, connected, read;
    std::vector<Variant> readArgs;
    double expected;
};

// instrument-sim serving the named instruments; their device paths by name.
struct InstrumentSim {
    // Must stay declared before paths: members are initialised in declaration order, and paths is
    // built from what the child prints.
    testing_support::Child child;
    std::map<std::string, std::string> paths;
    explicit InstrumentSim(const std::vector<std::string>& names)
        : child([&] {
              std::vector<std::string> args{INSTRUMENT_SIM};
              args.insert(args.end(), names.begin(), names.end());
              return args;
          }()),
          paths(testing_support::devicePaths(child.read(static_cast<int>(names.size())))) {}
};

} // namespace

class ControlOverPty : public testing_support::PlatformTest {};

TEST_F(ControlOverPty, EachFamilyConnectsAndReadsAtItsLineSettings) {
    namespace dual = controls::lockin830::dispid;
    namespace dsp = controls::tessaro::dispid;
    namespace pel = controls::pellamy::dispid;
    const std::vector<Family> families = {
        {ARVENIL_LIBRARY,
         controls::lockin830::ClassID,
         "9600,N,8,1",
         []() -> std::shared_ptr<platform::comm::SimPeer> {
             auto a = std::make_shared<sim::DualLockIn>();
             a->setSignal([] { return 2.5e-6; });
             return a;
         },
         dual::OpenCom,
         dual::blnConnectStatus,
         dual::ReadOneValue,
         {I(3)},
         2.5e-6},
        {TESSARO_LIBRARY,
         controls::tessaro::ClassID,
         "9600,E,7,1",
         []() -> std::shared_ptr<platform::comm::SimPeer> {
             auto a = std::make_shared<sim::TessaroLockIn>();
             a->setSignal([] { return 0.25; });
             return a;
         },
         dsp::OpenCom,
         dsp::BlnConnectStatus,
         dsp::ReadResult,
         {},
         0.25},
        {PELLAMY_LIBRARY,
         controls::pellamy::ClassID,
         "9600,N,8,1",
         []() -> std::shared_ptr<platform::comm::SimPeer> {
             auto a = std::make_shared<sim::PellamyLockIn>();
             a->settings().sen = 8;
             a->setSignal([] { return 0.0005; });
             return a;
         },
         pel::OpenCom,
         pel::BlnConnectStatus,
         pel::ReadResult,
         {},
         0.0005},
    };
    // setClock hands back the clock it replaces, and the destructor reinstates it even when an
    // ASSERT leaves the test early. Declared ahead of the form, servers and sites, this object is
    // destroyed after them, so they spend their whole life on the real clock.
    struct RealTime {
        std::shared_ptr<platform::Clock> previous =
            platform::setClock(std::make_shared<platform::RealClock>());
        ~RealTime() { platform::setClock(previous); }
    } realTime;
    testing_support::HostForm form;
    for (const auto& f : families) {
        ASSERT_TRUE(platform::activex::registerControlLibrary(f.library));
        auto instrument = f.instrument();
        // Server and site live for one pass. The site is declared later and so is destroyed first,
        // while the instrument is still being served.
        sim::PtyServer server(instrument, f.settings);
        server.start();
        writeFile("Ports.ini", "[Ports]\nCOM2=" + server.slavePath() + "\n");
        platform::activex::ControlSite site(form, "Control", f.classId);
        ASSERT_TRUE(site.exists()) << f.library;
        // The 2 selects the COM2 entry written above.
        std::vector<Variant> port{I(2)};
        site.callRef(f.open, port);
        EXPECT_TRUE(site.get(f.connected).toBool()) << f.library;
        // callRef can write back into its arguments and the table is const, so each call gets a
        // copy.
        auto args = f.readArgs;
        // The tolerance is a thousandth of the expected value: 2.5e-9 for the 2.5e-6 signal,
        // 2.5e-4 for 0.25.
        EXPECT_NEAR(site.callRef(f.read, args).toDouble(), f.expected, f.expected * 1e-3)
            << f.library;
    }
}

TEST_F(ControlOverPty, The7225ControlConnectsAgainAndAgainAfterAnotherProgramHadItsPort) {
    struct RealTime {
        std::shared_ptr<platform::Clock> previous =
            platform::setClock(std::make_shared<platform::RealClock>());
        ~RealTime() { platform::setClock(previous); }
    } realTime;
    namespace dsp = controls::tessaro::dispid;
    InstrumentSim bench({"tessaro"});
    // Checked first because operator[] below would insert an empty path for an absent name.
    ASSERT_EQ(bench.paths.count("tessaro"), 1u);
    writeFile("Ports.ini", "[Ports]\nCOM2=" + bench.paths["tessaro"] + "\n");
    // The light source's search at start-up opens every port at its own
    // settings and closes it again.
    {
        // These settings differ from the 9600,E,7,1 this family uses in the table above, so the
        // control takes over a port last opened with another parity and word length.
        platform::comm::MSComm search;
        search.setCommPort(2);
        search.setSettings("9600,N,8,1");
        search.setPortOpen(true);
        search.setOutput("$?\r");
        search.setPortOpen(false);
    }
    ASSERT_TRUE(platform::activex::registerControlLibrary(TESSARO_LIBRARY));
    testing_support::HostForm form;
    platform::activex::ControlSite site(form, "Control", controls::tessaro::ClassID);
    ASSERT_TRUE(site.exists());
    // The second round can only connect if CloseCom in the first really gave the port up.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        std::vector<Variant> port{I(2)};
        site.callRef(dsp::OpenCom, port);
        EXPECT_TRUE(site.get(dsp::BlnConnectStatus).toBool());
        std::vector<Variant> none;
        site.callRef(dsp::CloseCom, none);
        EXPECT_FALSE(site.get(dsp::BlnConnectStatus).toBool());
    }
}
