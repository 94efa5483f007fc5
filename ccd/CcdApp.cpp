#include "CcdApp.h"

#include "CcdDlg.h"

namespace ccd {

CCcdApp::CCcdApp() : CWinApp("Lumivex") {
    // The string table of the program.
    mfc::AfxRegisterString(IDS_ABOUTBOX, "关于 本软件(&A)...");
}
CCcdApp::~CCcdApp() = default;

mfc::BOOL CCcdApp::InitInstance() {
    mfc::AfxEnableControlContainer();
    mfc::Enable3dControls();
    CCcdDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // The program ends when the dialog closes.
    return mfc::FALSE;
}

} // namespace ccd
