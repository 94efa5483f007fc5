#pragma once
// The main dialog of Lumivex: the detector link, the acquisition worker, the
// plot, the records and their files.
//
// Two threads share this object: the UI thread and the acquisition worker. The
// worker takes m_csState for each frame's processing and redraw; every UI
// handler that touches the records, the plot buffer or the view takes it too.
// m_csDevice keeps a frame request and its reads apart from an exposure
// command. The worker never waits for the UI thread (its caption, text and box
// updates are handed over), so the UI thread may wait for the worker.
#include "ccd/ColorCheckBox.h"
#include "ccd/D2xxTypes.h"
#include "ccd/FrameProtocol.h"
#include "ccd/FrameRing.h"
#include "ccd/SpectrumData.h"
#include "ccd/Wavelength.h"
#include "platform/mfc/Afx.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace ccd {

using namespace mfc;

inline constexpr int kSlotCount = 18;
inline constexpr UINT IDD_CCD_DIALOG = 102;
inline constexpr UINT IDM_ABOUTBOX = 16;
inline constexpr UINT IDS_ABOUTBOX = 101;
inline constexpr UINT IDR_MAINFRAME = 128;
// Posted by the worker when it has ended.
inline constexpr UINT WM_WORKER_ENDED = WM_USER + 1;

// Control ids of the main dialog.
enum : int {
    IDC_ACQUIRE = 1001,
    IDC_SUBTRACT_BG = 1004,
    IDC_CAPTURE_BG = 1005,
    IDC_GRATING_DENSITY = 1008,
    IDC_BLAZE = 1010,
    IDC_PLOT = 1012,
    IDC_HSCALE_SPIN = 1013,
    IDC_HSCALE = 1014,
    IDC_HSCROLL = 1015,
    IDC_VSCROLL = 1016,
    IDC_VSCALE = 1018,
    IDC_VSCALE_SPIN = 1019,
    IDC_SAVE = 1023,
    IDC_IMPORT = 1025,
    IDC_EXPORT_BMP = 1027,
    IDC_CURVES = 1029,
    IDC_PARAM = 1035,
    IDC_INSTRUMENT = 1038,
    IDC_HSCALE_GROUP = 1046,
    IDC_VSCALE_GROUP = 1047,
    IDC_SEPARATOR = 1048,
    IDC_DENSITY_LABEL = 1053,
    IDC_BLAZE_LABEL = 1054,
    IDC_GRATING = 1056,
    IDC_GRATING_LABEL = 1057,
    IDC_DENSITY_UNIT = 1090,
    IDC_BLAZE_UNIT = 1091,
    IDC_CURVE_CHECK = 9000,
};

const DialogTemplate& MainDialogTemplate();
const DialogTemplate& AboutDialogTemplate();

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    void OnLButtonUp(UINT flags, CPoint point) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CCcdDlg : public CDialog {
public:
    explicit CCcdDlg(CWnd* pParent = nullptr);
    ~CCcdDlg() override;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Message handlers.
    void OnPaint() override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    HICON__* OnQueryDragIcon() override { return m_hIcon; }
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnHelpInfo(void*) override { return FALSE; }
    LRESULT OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnChangeHScale();
    void OnChangeVScale();
    void OnImportData();
    void OnSaveData();
    void OnExportBitmap();
    void OnParamSettings();
    void OnAcquire();
    void OnCaptureBackground();
    void OnSubtractBackground();

    void SetLanguage();
    void LoadGratingParams();
    void LoadColorTable();
    void SaveColor(COLORREF color, int slot);
    void CreateCurveCheck(int slot);
    void RedrawPlot();
    void DrawGrid(CDC* pDC, const CRect& rect, int cellWidth, int cellHeight, COLORREF color);
    void DrawCurve(CDC* pDC, const CRect& rect, CSpectrumData* pData, COLORREF color);
    void DrawCursor(CDC* pDC, const CRect& rect, CPoint point, COLORREF color);

    // The detector link (each wrapper says so in a box when its entry point is
    // missing, and then returns 1).
    void LoadDriver();
    FT_STATUS OpenDevice(int index);
    FT_STATUS DevOpen(int index);
    FT_STATUS DevResetDevice();
    FT_STATUS DevSetTimeouts(ULONG readMs, ULONG writeMs);
    FT_STATUS DevPurge(ULONG mask);
    FT_STATUS DevWrite(const void* bytes, DWORD length, DWORD* written);
    FT_STATUS DevRead(void* buffer, DWORD length, DWORD* received);
    FT_STATUS DevClose();
    // Sends the exposure command; while a frame is under way it goes out right
    // after that frame.
    void SendExposure(int value);
    FrameReadResult ReadFrame(Frame& pixels);

    // The worker.
    static UINT AcquireThreadProc(LPVOID pParam);
    // One frame of the worker: average, background, redraw and caption, under
    // the state lock; false when the run is to end.
    bool ProcessFrame(FrameRing& ring, const Frame& frame, std::uint32_t& counter);
    bool WorkerRunning() const { return m_pWorker != nullptr; }
    // Waits for a worker that has ended and lets it go; false when it still runs.
    bool ReapWorker(DWORD waitMs);

    // Members (the dialog's data, in the order of the original).
    CButton m_ctlCurves;
    CStatic m_ctlPlot;
    CScrollBar m_ctlVScroll;
    CScrollBar m_ctlHScroll;
    CSpinButtonCtrl m_ctlVSpin;
    CSpinButtonCtrl m_ctlHSpin;
    int m_nHScale = -1;
    int m_nVScale = -1;
    std::atomic<int> m_bAcquire{0};
    std::atomic<int> m_bSubtractBg{0};
    std::string m_strGratingDensity;
    std::string m_strBlazeWavelength;
    std::string m_strCurrentGrating;
    double m_dEmendation[3] = {0, 0, 0};
    double m_dTheta = 0;
    std::atomic<double> m_dBaseline{0};
    int m_nCursorPixel = 0;
    double m_dBiasCoef1 = 0;
    double m_dBiasCoef2 = 0;
    int m_dReversedSwitch = 0;
    std::atomic<int> m_bDemo{0};
    int m_nWindowState = 1;
    std::atomic<int> m_nAverageCount{1};
    std::atomic<int> m_nLanguage{0};
    std::string m_strExeDir;
    std::string m_strDataDir;
    std::string m_strParIniPath;
    std::string m_strParentDir;
    int m_nBits = 16;
    int m_nFullScale = 65536;
    int m_nPixelCount = kPixelCount;
    int m_nLeftMargin = 60;
    int m_nAxisY = 0;
    int m_nPlotWidth = 512;
    int m_nPlotHeight = 240;
    int m_nCellWidth = 16;
    int m_nCellHeight = 15;
    int m_nHPos = 0;
    int m_nVPos = 0;
    int m_nHScrollMax = 0;
    int m_nVScrollMax = 0;
    double m_dPixelsPerCol = 0;
    double m_dCountsPerPx = 0;
    std::atomic<int> m_bCaptureBg{0};
    CRect m_rcPlot;
    CPoint m_ptCursor;
    CPoint m_ptLastMouse;
    COLORREF m_clrGrid = 0x99A8AC;
    COLORREF m_clrBack = 0xD8E9EC;
    CDC m_dcMem;
    CBitmap m_bmpMem;
    std::array<std::unique_ptr<CSpectrumData>, kSlotCount> m_pData;
    std::unique_ptr<CSpectrumData> m_pBackground;
    int m_nCurrentSlot = 0;
    std::array<COLORREF, kSlotCount> m_clrCurve{};
    std::array<std::unique_ptr<CColorCheckBox>, kSlotCount> m_pCurveCheck;
    std::unique_ptr<CWinThread> m_pWorker;
    D2xxFunctions m_fn; // m_pfnWrite ... m_pfnGetQueueStatus
    FT_HANDLE m_ftHandle = nullptr;
    std::unique_ptr<D2xxLibrary> m_hDriver;
    HICON__* m_hIcon = nullptr;

    // Shared state of the two threads (see the top of this file).
    CCriticalSection m_csState;
    std::mutex m_csDevice;
    std::atomic<int> m_nPendingExposure{-1};
    // Set by shut-down: the worker's frame read stops at once.
    std::atomic<int> m_bClosing{0};
    int m_nExposureTime = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // The calibration read of every redraw; the export's leaner read.
    Dispersion ReadCalibration(bool forExport);
    // The drawing of RedrawPlot, without the exchange with the controls.
    void DrawPlot(bool fromWorker);
    void RecomputeScales();
    void ApplyHScale();
    void ApplyVScale();
    void Recentre(CPoint point);
    void RemoveCurrentCurve();
    void OnCurveCheckClicked(int slot);
    void OnCurveCheckRightClick(int slot);
    std::string CurveCaption(int slot, bool shown) const;
    void MakePlotBuffer();
    void FlushPendingExposure();
    void ShowInstrumentTexts();
    // Messages are English for any language but 0.
    bool English() const { return m_nLanguage != 0; }
    CFont m_font;
    Dispersion m_lastDispersion;
    // The geometry and the plot buffer exist: the zoom's EN_CHANGE raised while
    // the dialog starts finds nothing to draw on before this.
    bool m_bReady = false;
    // The redraw writes the zoom edits back; their EN_CHANGE must not redraw again.
    bool m_bExchanging = false;
};

extern CCcdDlg* g_pMainDlg;

} // namespace ccd
