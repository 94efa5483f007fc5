/*
 * Builds a throwaway program folder, points the application path at it and replaces the file,
 * colour and clipboard services with scripted ones before a dialog exists. A test may rewrite the
 * two ini files after SetUp, but before open() if the start-up is to see them. TearDown removes
 * the windows first, then the services and the application object.
 */
#include "DialogFixture.h"

#include "ccd/ParamSetDlg.h"
#include "platform/runtime/AppPath.h"

#include <filesystem>

namespace ccd_test {

void CcdDialogTest::SetUp() {
    PlatformTest::SetUp();
    exeDir_ = folder_ + "/Lumivex";
    std::filesystem::create_directories(exeDir_ + "/Data");
    platform::setAppPath(exeDir_);
    app_ = std::make_unique<ccd::CCcdApp>();
    files_ = std::make_shared<platform::forms::ScriptedFileDialog>();
    platform::forms::setFileDialogService(files_);
    colors_ = std::make_shared<mfc::ScriptedColorDialog>();
    mfc::setColorDialogService(colors_);
    clipboard_ = std::make_shared<mfc::RecordingClipboard>();
    mfc::setClipboardService(clipboard_);
    // Grating 1 of 1200 lines set to 500 nm; its CCD centred on record index 1824.
    writeSystemIni("[Spectrometer operating]\nCurrentGrating=1\nCurrentwavelength=500.00\n"
                   "Emendation1=1200\nReticleCounts1=1200\nBlazeWaveLengh1=500\n");
    writeParIni("[CCD data]\nBaseline1=3000\nCenterPixel1=1824\nBiasCoefficient1.1=1\n"
                "BiasCoefficient1.2=0\nReversedSwitch=0\n");
}

void CcdDialogTest::TearDown() {
    // A test that called exit() has already destroyed the window, so the handle is checked first.
    if (dlg_ && dlg_->GetSafeHwnd()) dlg_->DestroyWindow();
    dlg_.reset();
    ccd::g_pParamDlg.reset();
    platform::forms::setFileDialogService(nullptr);
    mfc::setColorDialogService(nullptr);
    mfc::setClipboardService(nullptr);
    app_.reset();
    PlatformTest::TearDown();
}

void CcdDialogTest::writeSystemIni(const std::string& content) {
    writeFile("System.ini", content);
}

void CcdDialogTest::writeParIni(const std::string& content) {
    writeFile("Lumivex/SystemPar.INI", content);
}

std::string CcdDialogTest::parIni() const {
    return readFile("Lumivex/SystemPar.INI");
}

ccd::CCcdDlg& CcdDialogTest::open() {
    // The new dialog is constructed before the old one is released, so a test that opens twice
    // resets dlg_ in between.
    dlg_ = std::make_unique<ccd::CCcdDlg>();
    dlg_->Create();
    return *dlg_;
}

void CcdDialogTest::exit() {
    dlg_->DestroyWindow();
}

bool CcdDialogTest::waitFor(const std::function<bool()>& done) {
    return mfc::test::pumpUntil(done);
}

int CcdDialogTest::live(int index) {
    // The lock lasts until the pixel has been read for the return value.
    mfc::CSingleLock lock(&dlg_->m_csState, mfc::TRUE);
    return dlg_->m_pData[0]->Lock()[index];
}

} // namespace ccd_test
