// The control libraries as shipped: each exports its entry point alone, links
// no project library but libplatform, and the build registered it beside the
// program; the registry that finds them.
#include "controls/lightsource/OCXHalvoranInterface.h"
#include "controls/lockin/dsp/TessaroocxInterface.h"
#include "controls/lockin/dsp/TessineocxInterface.h"
#include "controls/lockin/dual/LockIn810Interface.h"
#include "controls/lockin/dual/LockIn830Interface.h"
#include "controls/lockin/pellamy/PellamyocxInterface.h"
#include "platform/activex/ControlAbi.h"
#include "platform/comm/Simulator.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/VbError.h"
#include "sim/DualLockIn.h"
#include "sim/LightSource.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "tests/controls/ControlHost.h"
#include "tests/support/ElfSymbols.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
// The list is one text with colons between the paths: "a:b" gives two entries and an empty text
// gives none. A path must therefore not contain a colon itself.
std::vector<std::string> controlLibraries() {
    std::vector<std::string> out;
    std::stringstream list(CONTROL_LIBRARIES);
    for (std::string item; std::getline(list, item, ':');)
        out.push_back(item);
    return out;
}
} // namespace

TEST(ControlLibraries, ExportOnlyTheEntryPointAndLinkOnlyThePlatform) {
    namespace fs = std::filesystem;
    // The project's own libraries are recognised by lying in the program folder with the extension
    // .so. Any other dependency, such as Qt or the system's libraries, is not restricted by this
    // test.
    std::vector<std::string> projectLibraries;
    for (const auto& e : fs::directory_iterator(PROGRAM_FOLDER))
        if (e.path().extension() == ".so") projectLibraries.push_back(e.path().filename());
    for (const auto& lib : controlLibraries()) {
        const auto dyn = testing_support::readElfDynamic(lib);
        // Compared as a whole list, so a second exported symbol fails the test just as a missing
        // entry point does.
        EXPECT_EQ(dyn.exported, std::vector<std::string>{MC_ENTRY_POINT}) << lib;
        for (const auto& needed : dyn.needed) {
            const bool project = std::find(projectLibraries.begin(), projectLibraries.end(),
                                           needed) != projectLibraries.end();
            // Fails only for a library that belongs to the project and is not the platform. One
            // control library therefore cannot come to depend on another.
            EXPECT_TRUE(!project || needed == PLATFORM_LIBRARY_NAME) << lib << " needs " << needed;
        }
        // The link to the platform is demanded as well as permitted: a library that had no such
        // dependency would pass the loop above but not this.
        EXPECT_NE(std::find(dyn.needed.begin(), dyn.needed.end(), PLATFORM_LIBRARY_NAME),
                  dyn.needed.end())
            << lib;
    }
}

TEST(ControlLibraries, TheBuildRegisteredThemBesideTheProgramByTheirNames) {
    std::ifstream in(std::string(PROGRAM_FOLDER) + "/Controls.reg");
    std::stringstream reg;
    reg << in.rdbuf();
    for (const auto& lib : controlLibraries()) {
        const std::string name = std::filesystem::path(lib).filename();
        // The equals sign right before the name and the line end after it make sure that the
        // recorded value is the bare file name. An entry such as "=/some/folder/libArvenil.so"
        // would not match.
        EXPECT_NE(reg.str().find("=" + name + "\r\n"), std::string::npos) << lib;
    }
    EXPECT_EQ(reg.str().find(PROGRAM_FOLDER), std::string::npos)
        << "the registry does not tie the folder to where it was built";
}

// Each library registers in a fresh program folder, and its class is created
// from the recorded class id and answers through the host; what cannot be
// loaded leaves the site empty, and the main window runs on without it.
class ControlRegistry : public testing_support::PlatformTest {};

TEST_F(ControlRegistry, EachLibraryRegistersAndIsCreatedByItsClassId) {
    struct Case {
        const char* library;
        const char* classId;
        const char* progId;
        // The id of the connection status, which each library numbers for itself; it is used as a
        // simple property to prove that the created object answers.
        std::int32_t connectStatus;
    };
    const std::vector<Case> cases = {
        {ARVENIL_LIBRARY, controls::lockin830::ClassID, controls::lockin830::ProgID,
         controls::lockin830::dispid::blnConnectStatus},
        {ARVESTO_LIBRARY, controls::lockin810::ClassID, controls::lockin810::ProgID,
         controls::lockin810::dispid::blnConnectStatus},
        {TESSARO_LIBRARY, controls::tessaro::ClassID, controls::tessaro::ProgID,
         controls::tessaro::dispid::BlnConnectStatus},
        {TESSINE_LIBRARY, controls::tessine::ClassID, controls::tessine::ProgID,
         controls::tessine::dispid::BlnConnectStatus},
        {PELLAMY_LIBRARY, controls::pellamy::ClassID, controls::pellamy::ProgID,
         controls::pellamy::dispid::BlnConnectStatus},
    };
    testing_support::HostForm form;
    for (const auto& c : cases) {
        // Tried before registering, so that the success below is due to the registration. The
        // temporary site is gone again at the end of the statement.
        EXPECT_FALSE(platform::activex::ControlSite(form, "x", c.classId).exists()) << c.progId;
        ASSERT_TRUE(platform::activex::registerControlLibrary(c.library)) << c.library;
        platform::activex::ControlSite byClass(form, "x", c.classId);
        ASSERT_TRUE(byClass.exists()) << c.progId;
        // Compared with Variant(false) instead of through toBool(), because an empty site's answer
        // also turns into false. Only a control that really exists returns a Boolean here.
        EXPECT_EQ(byClass.get(c.connectStatus), platform::activex::Variant(false)) << c.progId;
        // The registration also makes the class reachable by its program id, not just by the class
        // id.
        EXPECT_TRUE(platform::activex::ControlSite(form, "y", c.progId).exists()) << c.progId;
    }
    // These libraries lie outside the test's folder, so each is recorded by the path it was
    // registered with, unlike the bare names in the build's own registry.
    const std::string reg = readFile("Controls.reg");
    for (const auto& c : cases)
        EXPECT_NE(reg.find(std::string(c.classId) + "=" + c.library), std::string::npos);
}

TEST_F(ControlRegistry, WhatCannotBeLoadedLeavesTheSiteEmpty) {
    testing_support::HostForm form;
    // A damaged library file is no control library.
    writeFile("libDamaged.so", "\x7f"
                               "ELF but not really");
    // The file starts like an ELF file, so the loader has to get past the first bytes before it
    // turns it down. Registration must report this as false and not throw.
    EXPECT_FALSE(platform::activex::registerControlLibrary(path("libDamaged.so")));
    // A library of the program that is no control library.
    EXPECT_FALSE(platform::activex::registerControlLibrary(std::string(PROGRAM_FOLDER) + "/" +
                                                           PLATFORM_LIBRARY_NAME));
    // A registered library that is not there.
    writeFile("Controls.reg", std::string("[CLSID]\r\n") + controls::pellamy::ClassID + "=" +
                                  path("libPellamy.so") + "\r\n");
    // The class id is found in the registry and the loading fails afterwards. The result is the
    // same empty site as for an unknown class.
    EXPECT_FALSE(platform::activex::ControlSite(form, "x", controls::pellamy::ClassID).exists());
    // A damaged registry reads as nothing registered.
    ASSERT_TRUE(platform::activex::registerControlLibrary(TESSARO_LIBRARY));
    // A valid registration is overwritten here. The length is passed because the text contains a
    // zero byte, at which a plain C string would end.
    writeFile("Controls.reg", std::string("[CLSID\r\n\0\xff{F15011C4=\r\n", 20));
    platform::activex::ControlSite damaged(form, "x", controls::tessaro::ClassID);
    EXPECT_FALSE(damaged.exists());
    // Reading from an empty site gives an empty value and raises nothing, which is what lets the
    // main window use its sites without asking first.
    EXPECT_TRUE(damaged.get(controls::tessaro::dispid::BlnConnectStatus).isEmpty());
}

TEST_F(ControlRegistry, TheMainWindowCreatesTheLockInControlsOnceRegistered) {
    moravel::ResetModule();
    {
        // This window lives in its own block and is gone before the libraries are registered. The
        // later one is built afterwards, so its sites find the libraries as they are created.
        moravel::FrmSpectrograph w;
        EXPECT_FALSE(w.LockIn830.exists() || w.LockIn810.exists() || w.Tessaro.exists() ||
                     w.Pellamy.exists());
        // The window runs without them: their properties read as empty.
        EXPECT_FALSE(w.Tessaro.get(controls::tessaro::dispid::BlnConnectStatus).toBool());
    }
    for (const char* lib : {ARVENIL_LIBRARY, ARVESTO_LIBRARY, TESSARO_LIBRARY, PELLAMY_LIBRARY})
        ASSERT_TRUE(platform::activex::registerControlLibrary(lib));
    moravel::FrmSpectrograph w;
    EXPECT_TRUE(w.LockIn830.exists());
    EXPECT_TRUE(w.LockIn810.exists());
    EXPECT_TRUE(w.Tessaro.exists());
    EXPECT_TRUE(w.Pellamy.exists());
    // The port number before any connection differs between the controls, 0 here and 1 for
    // Pellamy, so neither value can serve as a general sign of being unconnected.
    EXPECT_EQ(w.LockIn830.get(controls::lockin830::dispid::ComUsed).toInt(), 0);
    EXPECT_EQ(w.Pellamy.get(controls::pellamy::dispid::IntComUsed).toInt(), 1);
}

TEST_F(ControlRegistry, TheMainWindowRefreshesAConnectedLockInOnlyWhileItHasTheFocus) {
    namespace id = controls::lockin830::dispid;
    moravel::ResetModule();
    for (const char* lib : {ARVENIL_LIBRARY, ARVESTO_LIBRARY})
        ASSERT_TRUE(platform::activex::registerControlLibrary(lib));
    // The amplifier is kept here as well as in the communication layer, since its trace is the
    // evidence of whether the control refreshes.
    auto amplifier = std::make_shared<sim::DualLockIn>();
    platform::comm::attachSimulator(5, amplifier);
    moravel::FrmSpectrograph w;
    w.Show();
    // Qt delivers focus changes only within the active window, so the window has to be made active
    // before SetFocus can have an effect.
    QApplication::setActiveWindow(w.containerWidget()->window());
    // The page with the control must be in front, since a widget on a hidden page does not receive
    // the focus.
    w.SSTab1.setTab(1);
    w.SSTab4.setTab(2);
    w.CboTarget.SetFocus();
    ASSERT_EQ(w.LockIn830.call(id::OpenCom, {testing_support::I(5)}).toInt(), 1);
    // Switched off by hand so that the test starts from a known state, and a refresh seen later
    // must come from the focus.
    w.LockIn830.put(id::blnContinueRefresh, false);
    // Counts the display queries since the last call and empties the trace. Calls that ignore the
    // result use it as a reset, so that the next count covers just the pump in between.
    auto displayQueries = [&] {
        const auto& l = amplifier->lines();
        const auto n = std::count(l.begin(), l.end(), "OUTR?1");
        amplifier->clearTrace();
        return n;
    };
    displayQueries(); // the connect's own refresh
    pump(3.0);
    // Three seconds without a query while another control has the focus, although the amplifier is
    // connected.
    EXPECT_EQ(displayQueries(), 0);
    w.LockIn830.SetFocus();
    EXPECT_TRUE(w.LockIn830.get(id::blnContinueRefresh).toBool());
    pump(3.0);
    // A lower bound, not an exact count: it proves a steady refresh without tying the test to its
    // interval.
    EXPECT_GE(displayQueries(), 5);
    w.CboTarget.SetFocus();
    EXPECT_FALSE(w.LockIn830.get(id::blnContinueRefresh).toBool());
    pump(1.0); // a refresh under way ends
    displayQueries();
    pump(3.0);
    EXPECT_EQ(displayQueries(), 0);
    // A control that is not connected keeps its refresh as it was.
    w.SSTab4.setTab(3);
    // LockIn810 was never opened, so taking the focus must not start its refresh, as it did for
    // the connected LockIn830.
    w.LockIn810.SetFocus();
    EXPECT_FALSE(w.LockIn810.get(controls::lockin810::dispid::blnContinueRefresh).toBool());
}

TEST_F(ControlRegistry, TheLibrariesReturnTheirCallersErrorsByNumber) {
    using platform::activex::InvokeKind;
    using platform::activex::Variant;
    for (const char* lib : {ARVENIL_LIBRARY, TESSARO_LIBRARY, PELLAMY_LIBRARY})
        ASSERT_TRUE(platform::activex::registerControlLibrary(lib));
    testing_support::HostForm form;
    platform::activex::ControlSite dual(form, "a", controls::lockin830::ClassID);
    platform::activex::ControlSite dsp(form, "b", controls::tessaro::ClassID);
    platform::activex::ControlSite pellamy(form, "c", controls::pellamy::ClassID);
    // The site is held by reference, so the three sites above must outlive the table.
    struct Case {
        const char* what;
        platform::activex::ControlSite& site;
        std::int32_t dispid;
        InvokeKind kind;
        std::vector<Variant> args;
        int error;
    };
    namespace dsp_id = controls::tessaro::dispid;
    namespace pel_id = controls::pellamy::dispid;
    // Each row expects the run-time error number that Visual Basic gives for the same mistake. The
    // 70000 is a valid Long but exceeds 32767, the largest Integer, hence overflow, error 6; "two"
    // is no number at all, hence type mismatch, error 13.
    const std::vector<Case> cases = {
        {"unknown dispatch id", dual, 0x60030099, InvokeKind::Method, {}, 438},
        {"a Long too large for an Integer",
         dsp,
         dsp_id::SetSEN,
         InvokeKind::Method,
         {static_cast<std::int32_t>(70000)},
         6},
        {"a text that is no number",
         dual,
         controls::lockin830::dispid::SetSlope,
         InvokeKind::Method,
         {Variant("two")},
         13},
        {"required argument left out", pellamy, pel_id::GetCom, InvokeKind::Method, {}, 449},
        {"too many arguments",
         pellamy,
         pel_id::ReadResult,
         InvokeKind::Method,
         {Variant(std::int16_t{1}), Variant(std::int16_t{2})},
         450},
        {"let of a read-only property",
         dsp,
         dsp_id::BlnBusy,
         InvokeKind::PropertyPut,
         {Variant(true)},
         383},
        {"get of a write-only property",
         pellamy,
         pel_id::IntLanguage,
         InvokeKind::PropertyGet,
         {},
         394},
    };
    for (auto c : cases) {
        try {
            // The object is invoked directly, so the error arrives here as an exception carrying
            // its number.
            c.site.object()->invoke(c.dispid, c.kind, c.args);
            // Reached only if the call returned normally, which is a failure for every row.
            ADD_FAILURE() << c.what;
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.Number(), c.error) << c.what;
        }
    }
    // Each still answers afterwards.
    EXPECT_EQ(dual.get(controls::lockin830::dispid::ComUsed).toInt(), 0);
    // A refused call must leave its control usable and unchanged: both port numbers are still the
    // ones of a new control.
    EXPECT_EQ(dsp.get(dsp_id::IntComUsed).toInt(), 1);
    EXPECT_EQ(pellamy.get(pel_id::IntComUsed).toInt(), 1);
}

// A program folder copied elsewhere, with the registry the build wrote or
// with one of the older kind naming the libraries by absolute path into the
// build: the copy runs on the libraries beside it, and the light-source
// control reads and writes its Parameter.ini there.
TEST_F(ControlRegistry, AProgramFolderCopiedElsewhereRunsOnTheLibrariesBesideIt) {
    namespace fs = std::filesystem;
    namespace ls = controls::halvoran;
    const std::string built = std::string(PROGRAM_FOLDER) + "/Controls.reg";
    const std::string builtIni = std::string(PROGRAM_FOLDER) + "/Parameter.ini";
    // Existence is remembered apart from the contents, because a missing file and an empty one
    // would otherwise look the same in the comparison at the end.
    const bool builtIniThere = fs::exists(builtIni);
    // The lambda is called on the spot and reads the file in binary, so that its line ends are
    // compared too.
    const std::string builtIniBefore = builtIniThere ? [&] {
        std::ifstream in(builtIni, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }()
                                                     : std::string();
    struct Case {
        const char* name;
        const char* folder;
        bool absoluteRegistry;
    };
    for (const Case& k : {Case{"the registry as built", "copy", false},
                          Case{"an older registry of absolute paths", "old", true}}) {
        // Each case gets a folder of its own, so the second cannot succeed on libraries or
        // settings left by the first.
        const fs::path copy = fs::path(folder_) / k.folder;
        fs::create_directories(copy);
        for (const auto& lib : controlLibraries())
            fs::copy_file(lib, copy / fs::path(lib).filename());
        // This registry points every class at the library in the build folder. Those files still
        // exist, so loading them would work and only the check of the mapped files reveals which
        // one was taken.
        if (k.absoluteRegistry) {
            std::ofstream reg(copy / "Controls.reg", std::ios::binary);
            reg << "[CLSID]\r\n";
            for (const auto& lib : controlLibraries()) {
                std::string name = fs::path(lib).filename();
                // The last branch takes whatever name was not matched for Pellamy. A library added
                // to the build needs its own branch here, or it would be written under the wrong
                // class id.
                const char* id = name == "libHalvoran.so"  ? ls::ClassID
                                 : name == "libArvenil.so" ? controls::lockin830::ClassID
                                 : name == "libArvesto.so" ? controls::lockin810::ClassID
                                 : name == "libTessaro.so" ? controls::tessaro::ClassID
                                 : name == "libTessine.so" ? controls::tessine::ClassID
                                                           : controls::pellamy::ClassID;
                reg << id << "=" << lib << "\r\n";
            }
        } else {
            fs::copy_file(built, copy / "Controls.reg");
        }
        std::string ports = "[Ports]\r\n";
        for (int n = 1; n <= 16; ++n)
            ports += "COM" + std::to_string(n) + "=/nonexistent/tty" + std::to_string(n) + "\r\n";
        // The temporary streams close at the end of their statements, so both files are complete
        // before a control reads them.
        std::ofstream(copy / "Ports.ini", std::ios::binary) << ports;
        std::ofstream(copy / "Parameter.ini", std::ios::binary)
            << "[Par]\r\nShowAutoSwitch=1\r\nAutoSwitch=1\r\nWaveLen=345\r\n";
        // From here on the copy is the program's folder. It has to be set before the sites are
        // created, since they look up the registry there.
        platform::setAppPath(copy.string());

        auto source = std::make_shared<sim::LightSource>();
        platform::comm::attachSimulator(3, source);
        testing_support::HostForm form;
        // The light-source control gets a form to itself, so that the search for its button by
        // name below cannot find one of another panel.
        testing_support::HostForm lampForm;
        std::vector<std::unique_ptr<platform::activex::ControlSite>> sites;
        // The light source must remain last in this list, because sites.back() is taken as the
        // lamp further down.
        for (const char* id : {controls::lockin830::ClassID, controls::lockin810::ClassID,
                               controls::tessaro::ClassID, controls::tessine::ClassID,
                               controls::pellamy::ClassID, ls::ClassID}) {
            sites.push_back(std::make_unique<platform::activex::ControlSite>(
                id == ls::ClassID ? lampForm : form, "x", id));
            EXPECT_TRUE(sites.back()->exists()) << k.name << ": " << id;
        }
        // Every library the process mapped from this folder is the copy's.
        std::ifstream maps("/proc/self/maps");
        // On Linux this file lists what the process has mapped, with full paths. The check asks
        // only that the copy's file is there, as libraries loaded from the build by other tests
        // may be listed too.
        std::stringstream mapped;
        mapped << maps.rdbuf();
        for (const auto& lib : controlLibraries()) {
            const std::string name = fs::path(lib).filename();
            EXPECT_NE(mapped.str().find((copy / name).string()), std::string::npos)
                << k.name << ": " << name;
        }

        platform::activex::ControlSite& lamp = *sites.back();
        EXPECT_EQ(lamp.get(ls::dispid::AutoSwitchWaveLen).toInt(), 345) << k.name;
        // The control stores its settings only while connected, so the save below would be refused
        // without this search.
        ASSERT_TRUE(lamp.call(ls::dispid::FindDev, {false}).toBool()) << k.name;
        // Setting the property changes the value in the control but not the file; the click on the
        // button writes it. That is why the file can show 420 in place of 345 only after both
        // steps.
        lamp.put(ls::dispid::AutoSwitchWaveLen, static_cast<std::int16_t>(420));
        auto* save = lampForm.containerWidget()->findChild<QPushButton*>("CmdSave");
        ASSERT_NE(save, nullptr);
        save->click();
        std::ifstream written(copy / "Parameter.ini", std::ios::binary);
        std::stringstream ini;
        ini << written.rdbuf();
        EXPECT_EQ(ini.str(), "[Par]\r\nShowAutoSwitch=1\r\nAutoSwitch=1\r\nWaveLen=420\r\n")
            << k.name;
        // The controls go before the simulator is detached, so none still holds COM3 open. The
        // next case attaches a new one to the same port.
        sites.clear();
        platform::comm::detachSimulator(3);
    }
    // Nothing was read or written in the build's folder.
    EXPECT_EQ(fs::exists(builtIni), builtIniThere);
    // Compared only if the file was there at the start; if it was not, the check above has already
    // shown that none was created.
    if (builtIniThere) {
        std::ifstream in(builtIni, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        EXPECT_EQ(s.str(), builtIniBefore);
    }
}

// A page that holds more than it shows scrolls, and what lies past its edge
// (a hosted amplifier panel's OK button) is cut until the user scrolls: at the
// window's own size every page shows all it holds, the hosted panels included.
TEST_F(ControlRegistry, EveryPageOfTheMainWindowShowsAllItHoldsWithItsControlsInstalled) {
    moravel::ResetModule();
    // All five are registered before the window is built, since the hosted panels are part of what
    // each page must have room for.
    for (const char* lib :
         {ARVENIL_LIBRARY, ARVESTO_LIBRARY, TESSARO_LIBRARY, PELLAMY_LIBRARY, HALVORAN_LIBRARY})
        ASSERT_TRUE(platform::activex::registerControlLibrary(lib));
    moravel::FrmSpectrograph w;
    ASSERT_TRUE(w.Tessaro.exists() && w.Pellamy.exists() && w.OCXHalvoran.exists());
    w.LanguageConversion();
    QWidget* top = w.window();
    top->show();
    // Pages that are too small are collected rather than reported one by one, so a single run
    // names all of them.
    std::vector<std::string> cut;
    for (QTabWidget* tabs : top->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i) {
            // Bring the page to the front, and the pages it lies on.
            for (QWidget* w = tabs; w && w != top; w = w->parentWidget())
                if (auto* outer = qobject_cast<QTabWidget*>(w->parentWidget()))
                    for (int k = 0; k < outer->count(); ++k)
                        if (outer->widget(k)->isAncestorOf(w)) outer->setCurrentIndex(k);
            tabs->setCurrentIndex(i);
            // Pending layout and resize events are handled first; otherwise the sizes below could
            // still be those from before the page came to the front.
            QCoreApplication::processEvents();
            auto* area = qobject_cast<QScrollArea*>(tabs->widget(i));
            QWidget* page = area ? area->widget() : nullptr;
            // A page that is not a scroll area, or has nothing in it, cannot cut anything off in
            // this way and is passed over.
            if (!page) continue;
            const QSize holds = page->sizeHint();
            // This is the size the view would have without scroll bars. Using the present size
            // instead would count a bar that is already shown as lost space and could make a page
            // that fits look too small.
            const QSize shows = area->maximumViewportSize();
            // Equal sizes fit; both directions have to, since either one alone would make the page
            // scroll.
            if (holds.width() <= shows.width() && holds.height() <= shows.height()) continue;
            std::string names;
            // Names the visible direct children that reach past the edge. QRect counts its right
            // edge as x + width - 1, so with a view 100 wide a child from 90 to 99 still fits and
            // one reaching 100 is named.
            for (const QObject* o : page->children())
                if (const auto* c = qobject_cast<const QWidget*>(o);
                    c && !c->isHidden() &&
                    (c->geometry().right() >= shows.width() ||
                     c->geometry().bottom() >= shows.height()))
                    names += " " + c->objectName().toStdString();
            // One entry reads like "SSTab1(2) holds 800x620, shows 800x600: CmdSave", giving the
            // tab widget, the page index, both sizes and the children that are cut.
            cut.push_back(tabs->objectName().toStdString() + "(" + std::to_string(i) + ") holds " +
                          std::to_string(holds.width()) + "x" + std::to_string(holds.height()) +
                          ", shows " + std::to_string(shows.width()) + "x" +
                          std::to_string(shows.height()) + ":" + names);
        }
    top->hide();
    // The message is built only when the check fails, since the streamed part of an expectation is
    // not evaluated on success.
    EXPECT_TRUE(cut.empty()) << [&] {
        std::string s;
        for (const auto& c : cut)
            s += c + "\n";
        return s;
    }();
}
