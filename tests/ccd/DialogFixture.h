#pragma once
// A Lumivex main dialog on the fake detector, in a fresh program folder laid
// out as installed: <folder>/System.ini of the main program, and Lumivex's own
// folder <folder>/Lumivex with SystemPar.INI and Data/.
#include "FakeDetector.h"
#include "ccd/CcdApp.h"
#include "ccd/CcdDlg.h"
#include "ccd/D2xxTypes.h"
#include "platform/forms/FileDialog.h"
#include "platform/mfc/Testing.h"
#include "sim/ccd/CcdSim.h"
#include "tests/support/Fixture.h"

#include <memory>
#include <string>

namespace ccd_test {

class CcdDialogTest : public testing_support::PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The main program's System.ini and Lumivex's SystemPar.INI.
    void writeSystemIni(const std::string& content);
    void writeParIni(const std::string& content);
    std::string parIni() const;

    // Creates the dialog and runs its start-up.
    ccd::CCcdDlg& open();
    // The user's Exit.
    void exit();
    // Pumps the UI thread until the predicate holds (real time: the worker runs).
    bool waitFor(const std::function<bool()>& done);
    // The live record's pixel at a record index.
    int live(int index);

    FakeDetector device_;
    std::unique_ptr<ccd::CCcdApp> app_;
    std::unique_ptr<ccd::CCcdDlg> dlg_;
    std::shared_ptr<platform::forms::ScriptedFileDialog> files_;
    std::shared_ptr<mfc::ScriptedColorDialog> colors_;
    std::shared_ptr<mfc::RecordingClipboard> clipboard_;
    std::string exeDir_;
};

// The dialog on the simulated detector library, bound by name through
// Drivers.ini as the program binds a driver, in place of the fake.
class SimDetectorDialogTest : public CcdDialogTest {
protected:
    void SetUp() override {
        CcdDialogTest::SetUp();
        SimCcd_Reset();
        ccd::SetD2xxLoader({});
        writeFile("Lumivex/Drivers.ini", std::string("[D2XX]\nLibrary=") + CCDSIM_LIBRARY + "\n");
    }
    void TearDown() override {
        CcdDialogTest::TearDown();
        SimCcd_Reset();
    }
};

} // namespace ccd_test
