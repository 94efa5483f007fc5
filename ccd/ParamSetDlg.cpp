/*
 * Runs the modeless settings dialog, where each value has an edit box, a spin button and a slider
 * that are kept in step. A change in a box or a slider ends in the same handler, which clamps the
 * value and writes it back to the controls. m_bReady is lowered around these writes so that they
 * do not start the handlers again. Nothing leaves the dialog until OK, which sends the exposure,
 * stores the average count and saves the exposure to the settings file.
 */
#include "ParamSetDlg.h"

#include "CcdDlg.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cstdio>

namespace ccd {

// Owns the dialog object, which outlives its window: after OK or Cancel it stays here until the
// next dialog replaces it.
std::unique_ptr<CParamSetDlg> g_pParamDlg;

// The average starts from the shared count in use, whereas OnInitDialog takes the exposure from
// the settings file.
CParamSetDlg::CParamSetDlg(CWnd* pParent, std::atomic<int>* pAverageCount)
    : CDialog(ParamDialogTemplate(), pParent), m_nAverage(pAverageCount->load()),
      m_pAverageCount(pAverageCount) {
    MapCommand(IDC_EXPOSURE, EN_CHANGE, [this] { OnChangeExposure(); });
    MapCommand(IDC_AVERAGE, EN_CHANGE, [this] { OnChangeAverage(); });
}

// The window may still exist when the object is replaced, for instance if it was merely hidden.
CParamSetDlg::~CParamSetDlg() {
    if (GetSafeHwnd()) CDialog::DestroyWindow();
}

void CParamSetDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EXPOSURE_SPIN, m_ctlExposureSpin);
    DDX_Control(pDX, IDC_AVERAGE_SPIN, m_ctlAverageSpin);
    DDX_Control(pDX, IDC_EXPOSURE_SLIDER, m_ctlExposureSlider);
    DDX_Control(pDX, IDC_AVERAGE_SLIDER, m_ctlAverageSlider);
    DDX_Text(pDX, IDC_EXPOSURE, m_nExposure);
    DDX_Text(pDX, IDC_EXPOSURE_MS, m_strExposureMs);
    DDX_Text(pDX, IDC_AVERAGE, m_nAverage);
    DDX_Text(pDX, IDC_AVERAGE_COUNT, m_strAverage);
}

// Without a main dialog the texts are Chinese. The old font is released first, so the method can
// be called again to switch language.
void CParamSetDlg::SetLanguage() {
    const bool english = g_pMainDlg && g_pMainDlg->m_nLanguage == 1;
    m_font.DeleteObject();
    m_font.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                      english ? "Arial" : "宋体");
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetNextWindow())
        child->SetFont(&m_font);
    SetDlgItemText(IDC_EXPOSURE_LABEL, english ? "Exposure Time:" : "曝 光 时 间：");
    SetDlgItemText(IDC_AVERAGE_LABEL, english ? "Average Number:" : "平 均 次 数：");
    SetDlgItemText(IDOK, english ? "OK" : "确定");
    SetDlgItemText(IDCANCEL, english ? "Cancel" : "取消");
}

namespace {

// An exposure of 7 gives 140 hundredths and the text "(1.40 ms)"; 100 gives "(20.00 ms)".
std::string msText(int exposure) {
    char text[32];
    // The value is a whole number times 0.2: no locale can change its digits
    // but the point, and "%d.%02d" keeps the point.
    const int hundredths = exposure * 20;
    std::snprintf(text, sizeof text, "(%d.%02d ms)", hundredths / 100, hundredths % 100);
    return text;
}

} // namespace

BOOL CParamSetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetLanguage();
    m_nExposure = platform::profile::GetPrivateProfileInt("CCD data", "ExposureTime", 1,
                                                          g_pMainDlg->m_strParIniPath);
    m_nExposure = std::clamp(m_nExposure, 1, 100);
    m_ctlExposureSlider.SetRange(1, 100);
    m_ctlExposureSlider.SetPos(m_nExposure);
    m_strExposureMs = msText(m_nExposure);
    UpdateData(FALSE);
    m_ctlExposureSpin.SetBuddy(GetDlgItem(IDC_EXPOSURE));
    m_ctlExposureSpin.SetRange32(1, 100);
    m_ctlExposureSpin.SetPos(m_nExposure);
    m_ctlAverageSpin.SetBuddy(GetDlgItem(IDC_AVERAGE));
    m_ctlAverageSpin.SetRange32(1, 10000);
    m_ctlAverageSpin.SetPos(m_nAverage);
    // The range comes before the position, because a slider holds its position within the range it
    // has at that moment.
    m_ctlAverageSlider.SetRange(1, 10000);
    m_ctlAverageSlider.SetPos(m_nAverage);
    UpdateData(FALSE);
    // Raised last, so the change messages caused by filling the controls above are ignored.
    m_bReady = true;
    return TRUE;
}

// Typing 250 leaves 100 in the box, the slider at 100 and "(20.00 ms)" beside it.
void CParamSetDlg::OnChangeExposure() {
    if (!m_bReady) return;
    m_bReady = false; // the write-back below raises this handler again
    UpdateData(TRUE);
    m_nExposure = std::clamp(m_nExposure, 1, 100);
    m_ctlExposureSlider.SetPos(m_nExposure);
    m_strExposureMs = msText(m_nExposure);
    UpdateData(FALSE);
    m_bReady = true;
}

void CParamSetDlg::OnChangeAverage() {
    if (!m_bReady) return;
    m_bReady = false;
    UpdateData(TRUE);
    m_nAverage = std::clamp(m_nAverage, 1, 10000);
    m_ctlAverageSlider.SetPos(m_nAverage);
    m_strAverage = "(" + std::to_string(m_nAverage) + ")";
    UpdateData(FALSE);
    m_bReady = true;
}

// Finds the slider that moved by comparing both positions with the values just read from the
// boxes, so pScrollBar is not consulted. If both differ, the exposure is taken first and the
// average waits for a later scroll message.
void CParamSetDlg::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) {
    m_bReady = false;
    UpdateData(TRUE);
    m_bReady = true;
    if (m_ctlExposureSlider.GetPos() != m_nExposure) {
        m_nExposure = m_ctlExposureSlider.GetPos();
        m_bReady = false;
        // The box has to hold the new value before OnChangeExposure runs, since that handler reads
        // the box back. It is called directly because the guard has swallowed the box's own change
        // message.
        UpdateData(FALSE);
        m_bReady = true;
        OnChangeExposure();
    } else if (m_ctlAverageSlider.GetPos() != m_nAverage) {
        m_nAverage = m_ctlAverageSlider.GetPos();
        m_bReady = false;
        UpdateData(FALSE);
        m_bReady = true;
        OnChangeAverage();
    }
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CParamSetDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    BeginMoveWithMouse();
    CDialog::OnLButtonDown(nFlags, point);
}

// Returning FALSE keeps Enter and Escape from the dialog's default handling, so Enter in a box
// does not apply the settings and Escape does not close the window.
BOOL CParamSetDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return FALSE;
    return CDialog::PreTranslateMessage(pMsg);
}

// If a box cannot be read, the dialog stays open and nothing is sent or stored. While a frame is
// being read, SendExposure just notes the value, and it goes out around a frame read instead.
void CParamSetDlg::OnOK() {
    m_bReady = false;
    const BOOL ok = UpdateData(TRUE);
    m_bReady = true;
    if (!ok) return;
    m_nExposure = std::clamp(m_nExposure, 1, 100);
    m_nAverage = std::clamp(m_nAverage, 1, 10000);
    g_pMainDlg->SendExposure(m_nExposure);
    *m_pAverageCount = m_nAverage;
    platform::profile::WritePrivateProfileString(
        "CCD data", "ExposureTime", std::to_string(m_nExposure), g_pMainDlg->m_strParIniPath);
    // The dialog was made with Create, so it is closed by destroying its window; the base OnOK
    // would end a modal loop that does not exist.
    DestroyWindow();
}

// Edits have so far changed only this dialog's members, so closing the window discards them.
void CParamSetDlg::OnCancel() {
    DestroyWindow();
}

void CCcdDlg::OnParamSettings() {
    // One settings dialog at a time.
    if (g_pParamDlg && g_pParamDlg->GetSafeHwnd() && g_pParamDlg->IsWindowVisible()) return;
    // Create returns at once, so the object needs an owner beyond this call. It keeps the address
    // of m_nAverageCount, which must therefore outlive it.
    g_pParamDlg = std::make_unique<CParamSetDlg>(this, &m_nAverageCount);
    g_pParamDlg->Create(this);
}

} // namespace ccd
