#include "CcdDlg.h"

#include "ParamSetDlg.h"
#include "platform/forms/Application.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace ccd {

using platform::profile::GetPrivateProfileInt;
using platform::profile::WritePrivateProfileString;

CCcdDlg* g_pMainDlg = nullptr;

namespace {

// The folder of a path, without its last component and the separator before it.
std::string parentOf(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// SystemPar.INI, which the main program writes as SystemPar.ini: one file
// whatever the case of its letters. The file there is taken in the spelling it
// has (the main program's first); a new one gets the main program's spelling,
// so that both programs go on sharing it.
std::string settingsFile(const std::string& folder) {
    namespace fs = std::filesystem;
    const std::string name = "SystemPar.ini";
    std::error_code ec;
    if (fs::exists(fs::path(folder) / name, ec)) return folder + "/" + name;
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string found = it->path().filename().string();
        if (lower(found) == lower(name)) return folder + "/" + found;
    }
    return folder + "/" + name;
}

struct LanguageText {
    int id;
    const char* en;
    const char* zh;
};

constexpr LanguageText kTexts[] = {
    {IDC_CURVES, "Curve Properties", "曲线属性"},
    {IDC_HSCALE_GROUP, "Horizontal Scale", "水平比例"},
    {IDC_VSCALE_GROUP, "Vertical Scale", "垂直比例"},
    {IDC_ACQUIRE, "Acquire/Freeze", "采集/冻结"},
    {IDC_PARAM, "Parameter Settings", "参数设置"},
    {IDC_IMPORT, "Import Data", "导入数据"},
    {IDC_SAVE, "Save Data", "保存数据"},
    {IDC_SUBTRACT_BG, "Subtract Background", "减背景"},
    {IDC_CAPTURE_BG, "Capture Background", "取背景"},
    {IDC_EXPORT_BMP, "Export Bitmaps", "导出位图"},
    {IDOK, "Exit", "退出"},
    {IDC_GRATING_LABEL, "Current Grating", "当前光栅："},
    {IDC_DENSITY_LABEL, "Grating Density", "光栅刻线"},
    {IDC_BLAZE_LABEL, "Blaze Wavelength", "闪耀波长"},
    {IDC_INSTRUMENT, "Instrument Parameters", "仪器参数"},
};

} // namespace

CAboutDlg::CAboutDlg() : CDialog(AboutDialogTemplate()) {}
void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}
void CAboutDlg::OnLButtonUp(UINT, CPoint) {
    EndDialog(IDOK);
}

CCcdDlg::CCcdDlg(CWnd* pParent) : CDialog(MainDialogTemplate(), pParent) {
    g_pMainDlg = this;
    m_hIcon = AfxLoadIcon(IDR_MAINFRAME);
    m_strExeDir = parentOf(AfxGetModuleFileName());
    m_strParentDir = parentOf(m_strExeDir);
    m_strDataDir = m_strExeDir + "/Data/";
    m_strParIniPath = settingsFile(m_strExeDir);
    // A missing data folder is not reported: the dialogs then start elsewhere.
    SetCurrentDirectory(m_strDataDir);
    MapCommand(IDC_HSCALE, EN_CHANGE, [this] { OnChangeHScale(); });
    MapCommand(IDC_VSCALE, EN_CHANGE, [this] { OnChangeVScale(); });
    MapCommand(IDC_IMPORT, BN_CLICKED, [this] { OnImportData(); });
    MapCommand(IDC_SAVE, BN_CLICKED, [this] { OnSaveData(); });
    MapCommand(IDC_EXPORT_BMP, BN_CLICKED, [this] { OnExportBitmap(); });
    MapCommand(IDC_PARAM, BN_CLICKED, [this] { OnParamSettings(); });
    MapCommand(IDC_ACQUIRE, BN_CLICKED, [this] { OnAcquire(); });
    MapCommand(IDC_CAPTURE_BG, BN_CLICKED, [this] { OnCaptureBackground(); });
    MapCommand(IDC_SUBTRACT_BG, BN_CLICKED, [this] { OnSubtractBackground(); });
}

CCcdDlg::~CCcdDlg() {
    // The worker uses this object to its last instruction.
    m_bAcquire = 0;
    m_bClosing = 1;
    m_pWorker.reset();
    if (g_pParamDlg) g_pParamDlg.reset();
    if (g_pMainDlg == this) g_pMainDlg = nullptr;
}

void CCcdDlg::DoDataExchange(CDataExchange* pDX) {
    // The worker's redraw writes the instrument texts and reads the view: the
    // exchange must not run in the middle of it.
    CSingleLock lock(&m_csState, TRUE);
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CURVES, m_ctlCurves);
    DDX_Control(pDX, IDC_PLOT, m_ctlPlot);
    DDX_Control(pDX, IDC_VSCROLL, m_ctlVScroll);
    DDX_Control(pDX, IDC_HSCROLL, m_ctlHScroll);
    DDX_Control(pDX, IDC_VSCALE_SPIN, m_ctlVSpin);
    DDX_Control(pDX, IDC_HSCALE_SPIN, m_ctlHSpin);
    DDX_Text(pDX, IDC_HSCALE, m_nHScale);
    DDX_Text(pDX, IDC_VSCALE, m_nVScale);
    int acquire = m_bAcquire, subtract = m_bSubtractBg;
    DDX_Check(pDX, IDC_ACQUIRE, acquire);
    DDX_Check(pDX, IDC_SUBTRACT_BG, subtract);
    if (pDX->m_bSaveAndValidate) {
        m_bAcquire = acquire;
        m_bSubtractBg = subtract;
    }
    DDX_Text(pDX, IDC_GRATING_DENSITY, m_strGratingDensity);
    DDX_Text(pDX, IDC_BLAZE, m_strBlazeWavelength);
    DDX_Text(pDX, IDC_GRATING, m_strCurrentGrating);
}

void CCcdDlg::SetLanguage() {
    // Control texts are English only for 1; every other value is Chinese.
    const bool english = m_nLanguage == 1;
    m_font.DeleteObject();
    m_font.CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                      english ? "Arial" : "宋体");
    for (CWnd* child = GetWindow(GW_CHILD); child; child = child->GetNextWindow())
        child->SetFont(&m_font);
    SetWindowText(english ? "Cendrix-CCD Spectrometer operating software v2.0.2"
                          : "Cendrix-CCD光谱仪应用软件 v2.0.2");
    for (const auto& t : kTexts)
        SetDlgItemText(t.id, english ? t.en : t.zh);
}

BOOL CCcdDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    // 2. The about box on the system menu.
    const std::string about = AfxLoadString(IDS_ABOUTBOX);
    if (CMenu* menu = GetSystemMenu(FALSE); menu && !about.empty()) {
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
    }
    // 3.
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // 4.
    LoadColorTable();

    // 5. The view and the settings. Out-of-range values are pulled into range:
    // the up-downs could not show them and the scales would divide by them.
    const std::string& ini = m_strParIniPath;
    m_nHScale = std::clamp(GetPrivateProfileInt("Scale", "Horizontal scale", 0, ini), 0, 5);
    m_ctlHSpin.SetBuddy(GetDlgItem(IDC_HSCALE));
    m_ctlHSpin.SetRange(0, 5);
    m_ctlHSpin.SetPos(m_nHScale);
    m_nVScale = std::clamp(GetPrivateProfileInt("Scale", "Vertical scale", 0, ini), 0, 8);
    m_ctlVSpin.SetBuddy(GetDlgItem(IDC_VSCALE));
    m_ctlVSpin.SetRange(0, 8);
    m_ctlVSpin.SetPos(m_nVScale);
    m_nHPos = std::max(0, GetPrivateProfileInt("Scale", "Horizontal position", 0, ini));
    m_nVPos = std::max(0, GetPrivateProfileInt("Scale", "Vertical position", 0, ini));
    m_nAverageCount =
        std::clamp(GetPrivateProfileInt("Average setting", "Average number", 1, ini), 1, 10000);
    m_nLanguage = GetPrivateProfileInt("Language setting", "Language", 0, ini);
    // The toolkit's buttons and file dialogs follow the boxes: Chinese for 0.
    platform::forms::setToolkitLanguage(m_nLanguage == 0);
    m_nExposureTime = GetPrivateProfileInt("CCD data", "ExposureTime", 1, ini);

    // 6.
    SetLanguage();

    // 7. The plot buffer.
    {
        CRect frame;
        m_ctlPlot.GetWindowRect(&frame);
        frame.DeflateRect(2, 2);
        m_rcPlot = frame;
        MakePlotBuffer();
    }

    // 8, 9. The driver and the device.
    LoadDriver();
    if (OpenDevice(0) != 0) {
        const int answer =
            AfxMessageBox("CCD未连接，要进入Demo模式吗？", MB_YESNO | MB_ICONQUESTION);
        if (answer == IDNO) EndDialog(IDCANCEL);
        m_bDemo = 1;
    } else {
        DevResetDevice();
        DevSetTimeouts(3000, 3000);
        DevPurge(1);
        SendExposure(m_nExposureTime);
    }

    // 10.
    LoadGratingParams();

    // 11. Plot constants and view.
    m_nFullScale = 65536;
    m_nBits = 16;
    m_nPixelCount = kPixelCount;
    m_nPlotWidth = 512;
    m_nPlotHeight = 240;
    m_nCellWidth = 16;
    m_nCellHeight = 15;
    m_nLeftMargin = 60;
    m_nAxisY = m_rcPlot.Height() - 30;
    m_clrGrid = 0x99A8AC;
    m_clrBack = 0xD8E9EC;
    m_ptCursor = CPoint(m_nLeftMargin, m_nAxisY);
    m_bReady = true;
    RecomputeScales();

    // 12. The live record, its check box, the background.
    m_pData[0] = std::make_unique<CSpectrumData>();
    m_pData[0]->Create(kPixelCount, 16, nullptr);
    m_nCurrentSlot = 0;
    CreateCurveCheck(0);
    m_pBackground = std::make_unique<CSpectrumData>();
    m_pBackground->Create(kPixelCount, 16, nullptr);

    // 13.
    UpdateData(FALSE);
    return TRUE;
}

void CCcdDlg::OnOK() {
    EndDialog(0);
}

void CCcdDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if (nID == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    CDialog::OnSysCommand(nID, lParam);
}

void CCcdDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(&rect);
        dc.DrawIcon((rect.Width() - 32 + 1) / 2, (rect.Height() - 32 + 1) / 2, m_hIcon);
        return;
    }
    if (!WorkerRunning()) RedrawPlot();
    CDialog::OnPaint();
}

void CCcdDlg::MakePlotBuffer() {
    CSingleLock lock(&m_csState, TRUE);
    CClientDC frameDc(&m_ctlPlot);
    m_dcMem.DeleteDC();
    m_bmpMem.Release();
    m_dcMem.CreateCompatibleDC(&frameDc);
    m_bmpMem.CreateCompatibleBitmap(&frameDc, std::max(1, m_rcPlot.Width()),
                                    std::max(1, m_rcPlot.Height()));
    m_dcMem.SelectObject(&m_bmpMem);
}

void CCcdDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    if (nType == SIZE_MAXIMIZED) {
        m_nWindowState = 2;
    } else if (nType == SIZE_RESTORED && m_nWindowState == 2) {
        m_nWindowState = 1;
    } else {
        return;
    }
    if (!m_bReady) return;
    const int W = cx, H = cy;
    auto rectOf = [this](int id) {
        CRect r;
        if (CWnd* w = GetDlgItem(id)) {
            w->GetWindowRect(&r);
            ScreenToClient(&r);
        }
        return r;
    };
    auto place = [this](int id, const CRect& r) {
        if (CWnd* w = GetDlgItem(id)) w->MoveWindow(r);
    };

    // 1. The instrument group to the bottom, across the width.
    const CRect oldGroup = rectOf(IDC_INSTRUMENT);
    CRect group(10, H - 10 - oldGroup.Height(), W - 10, H - 10);
    place(IDC_INSTRUMENT, group);

    // 2. The lower band follows the group.
    const double scale = oldGroup.Width() > 0 ? double(W - 20) / oldGroup.Width() : 1.0;
    static constexpr int kBand[] = {IDC_HSCALE_GROUP,    IDC_VSCALE_GROUP,
                                    IDC_HSCALE,          IDC_HSCALE_SPIN,
                                    IDC_VSCALE,          IDC_VSCALE_SPIN,
                                    IDC_ACQUIRE,         IDC_PARAM,
                                    IDC_IMPORT,          IDC_SAVE,
                                    IDC_EXPORT_BMP,      IDC_SUBTRACT_BG,
                                    IDC_CAPTURE_BG,      IDOK,
                                    IDC_GRATING_DENSITY, IDC_BLAZE};
    for (int id : kBand) {
        const CRect r = rectOf(id);
        const int left = int((r.left - oldGroup.left) * scale) + 10;
        const int top = group.top + (r.top - oldGroup.top);
        place(id, CRect(left, top, left + r.Width(), top + r.Height()));
    }
    const CRect sep = rectOf(IDC_SEPARATOR);
    const int sepTop = group.top - (oldGroup.top - sep.top);
    CRect separator(10, sepTop, W - 10, sepTop + std::max(1, sep.Height()));
    place(IDC_SEPARATOR, separator);

    // 3. The curve group to the right edge.
    const CRect oldCurves = rectOf(IDC_CURVES);
    CRect curves(W - oldCurves.Width() - 10, 4, W - 10, separator.top - 10);
    place(IDC_CURVES, curves);
    for (int slot = 0; slot < kSlotCount - 1 && m_pData[slot]; ++slot) {
        if (!m_pCurveCheck[slot] || !m_pCurveCheck[slot]->GetSafeHwnd()) continue;
        CRect r;
        m_pCurveCheck[slot]->GetWindowRect(&r);
        ScreenToClient(&r);
        r.OffsetRect(curves.left - oldCurves.left, curves.top - oldCurves.top);
        m_pCurveCheck[slot]->MoveWindow(r);
    }

    // 4. Scroll bars and the frame.
    const CRect oldH = rectOf(IDC_HSCROLL);
    const CRect oldV = rectOf(IDC_VSCROLL);
    const int h = oldH.Height(), w = oldV.Width();
    CRect hbar(h + 10, separator.top - 10 - h, curves.left - 10, separator.top - 10);
    place(IDC_HSCROLL, hbar);
    CRect vbar(10, 10, 10 + w, hbar.top);
    place(IDC_VSCROLL, vbar);
    place(IDC_PLOT, CRect(w + 10, 10, w + 10 + hbar.Width(), 10 + vbar.Height()));

    // 5. Plot geometry and a new buffer, made while the worker cannot draw.
    {
        CSingleLock lock(&m_csState, TRUE);
        CRect client;
        m_ctlPlot.GetClientRect(&client);
        client.DeflateRect(2, 2);
        m_rcPlot = client;
        const bool maximised = m_nWindowState == 2;
        m_nLeftMargin = m_rcPlot.left + (maximised ? 40 : 30);
        m_nAxisY = m_rcPlot.bottom - (maximised ? 80 : 40);
        m_nPlotHeight = m_rcPlot.Height() - (maximised ? 120 : 40);
        m_nPlotWidth = m_rcPlot.Width() - 100;
        m_nPlotWidth = std::max(32, m_nPlotWidth / 32 * 32);
        m_nPlotHeight = std::max(16, m_nPlotHeight / 16 * 16);
        m_nCellWidth = m_nPlotWidth / 32;
        m_nCellHeight = m_nPlotHeight / 16;
        MakePlotBuffer();
    }
    // 6.
    OnChangeHScale();
    OnChangeVScale();
}

BOOL CCcdDlg::DestroyWindow() {
    // The worker ends after the read under way (it never waits for this thread),
    // and only then may the device close and the members go.
    m_bAcquire = 0;
    m_bClosing = 1;
    ReapWorker(INFINITE);
    if (g_pParamDlg) g_pParamDlg.reset();
    const std::string& ini = m_strParIniPath;
    WritePrivateProfileString("Scale", "Horizontal scale", std::to_string(m_nHScale), ini);
    WritePrivateProfileString("Scale", "Vertical scale", std::to_string(m_nVScale), ini);
    WritePrivateProfileString("Scale", "Horizontal position", std::to_string(m_nHPos), ini);
    WritePrivateProfileString("Scale", "Vertical position", std::to_string(m_nVPos), ini);
    WritePrivateProfileString("Average setting", "Average number",
                              std::to_string(m_nAverageCount.load()), ini);
    DevClose();
    m_fn = D2xxFunctions{};
    m_hDriver.reset();
    return CDialog::DestroyWindow();
}

BOOL CCcdDlg::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (nCode == BN_CLICKED && nID >= IDC_CURVE_CHECK && nID < IDC_CURVE_CHECK + kSlotCount) {
        const int slot = static_cast<int>(nID - IDC_CURVE_CHECK);
        if (m_pData[slot]) OnCurveCheckClicked(slot);
    }
    return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CCcdDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN) {
        // Enter and Esc neither press Exit nor close the dialog.
        if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) return FALSE;
        {
            CSingleLock lock(&m_csState, TRUE);
            switch (pMsg->wParam) {
            case VK_LEFT:
                --m_ptCursor.x;
                break;
            case VK_UP:
                --m_ptCursor.y;
                break;
            case VK_RIGHT:
                ++m_ptCursor.x;
                break;
            case VK_DOWN:
                ++m_ptCursor.y;
                break;
            case VK_DELETE:
                RemoveCurrentCurve();
                break;
            default:
                break;
            }
        }
        if (!WorkerRunning()) RedrawPlot();
    } else if (pMsg->message == WM_RBUTTONDOWN && pMsg->hwnd) {
        const int id = pMsg->hwnd->GetDlgCtrlID();
        if (id >= IDC_CURVE_CHECK && id < IDC_CURVE_CHECK + kSlotCount) {
            const int slot = id - IDC_CURVE_CHECK;
            if (m_pData[slot] && m_pCurveCheck[slot]) OnCurveCheckRightClick(slot);
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

LRESULT CCcdDlg::OnUserMessage(UINT message, WPARAM, LPARAM) {
    if (message == WM_WORKER_ENDED) {
        ReapWorker(INFINITE);
        // A read-back of the controls while the worker was ending must not leave
        // the box down with no worker behind it.
        if (!m_pWorker) m_bAcquire = 0;
        // Members to controls only: the zoom edits' change notifications must
        // not read the box back while it still shows the run, or the run would
        // seem to go on with no worker behind it.
        m_bExchanging = true;
        UpdateData(FALSE);
        m_bExchanging = false;
    }
    return 0;
}

bool CCcdDlg::ReapWorker(DWORD waitMs) {
    if (!m_pWorker) return true;
    if (m_pWorker->Wait(waitMs) != WAIT_OBJECT_0) return false;
    m_pWorker.reset();
    FlushPendingExposure();
    return true;
}

} // namespace ccd
