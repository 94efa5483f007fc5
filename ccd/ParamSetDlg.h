/*
 * Declares the settings dialog, its control numbers and the global pointer that owns it. The
 * dialog edits its own copies of exposure and average, and passes them on when OK is pressed.
 */
#pragma once
// The settings dialog: exposure and averaging count.
#include "platform/mfc/Afx.h"

#include <atomic>
#include <string>

namespace ccd {

using namespace mfc;

enum : int {
    IDC_EXPOSURE_SLIDER = 4001,
    IDC_EXPOSURE = 4002,
    IDC_EXPOSURE_SPIN = 4003,
    IDC_EXPOSURE_MS = 4007,
    IDC_AVERAGE_COUNT = 4013,
    IDC_AVERAGE = 4014,
    IDC_AVERAGE_SLIDER = 4015,
    IDC_AVERAGE_SPIN = 4016,
    IDC_EXPOSURE_LABEL = 1059,
    IDC_AVERAGE_LABEL = 1061,
    IDC_PARAM_FRAME = 1063,
};

const DialogTemplate& ParamDialogTemplate();

class CParamSetDlg : public CDialog {
public:
    CParamSetDlg(CWnd* pParent, std::atomic<int>* pAverageCount);
    ~CParamSetDlg() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    void OnChangeExposure();
    void OnChangeAverage();
    void SetLanguage();

    CSpinButtonCtrl m_ctlExposureSpin;
    CSpinButtonCtrl m_ctlAverageSpin;
    CSliderCtrl m_ctlExposureSlider;
    CSliderCtrl m_ctlAverageSlider;
    // Exposure in steps of 0.2 ms, held to 1..100 by the handlers and again on OK.
    int m_nExposure = 0;
    std::string m_strExposureMs;
    int m_nAverage = 0;
    std::string m_strAverage;
    // Not owned. The constructor reads the count through it and OnOK writes it, atomically, as
    // another thread may be using it.
    std::atomic<int>* m_pAverageCount;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CFont m_font;
    // False during set-up and while the code itself moves data between controls and members; the
    // change handlers then return at once.
    bool m_bReady = false;
};

extern std::unique_ptr<CParamSetDlg> g_pParamDlg;

} // namespace ccd
