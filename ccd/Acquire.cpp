// The acquisition worker and the buttons that drive it.
#include "CcdDlg.h"

#include "FrameRing.h"

#include <cstdio>
#include <new>

namespace ccd {

void CCcdDlg::OnAcquire() {
    // In demo mode the check box shows its new state and nothing starts.
    if (m_bDemo) return;
    UpdateData(TRUE);
    if (!m_bAcquire) return; // the running worker ends after its current frame
    // A worker that has left its loop but not yet been let go is waited for, so
    // that two workers never share the device.
    if (m_pWorker && !ReapWorker(INFINITE)) return;
    m_bClosing = 0;
    m_pWorker = AfxBeginThread(&CCcdDlg::AcquireThreadProc, this);
}

void CCcdDlg::OnCaptureBackground() {
    m_bCaptureBg = 1;
}

void CCcdDlg::OnSubtractBackground() {
    UpdateData(TRUE);
}

bool CCcdDlg::ProcessFrame(FrameRing& ring, const Frame& frame, std::uint32_t& counter) {
    CSingleLock lock(&m_csState, TRUE);
    ring.Push(frame);
    CSpectrumData& live = *m_pData[0];
    std::uint16_t* pixels = live.Lock();
    ring.MeanReversed(pixels);
    if (m_bCaptureBg) {
        std::copy(pixels, pixels + kPixelCount, m_pBackground->Lock());
        m_bCaptureBg = 0;
    }
    if (m_bSubtractBg) SubtractBackground(pixels, m_pBackground->Lock(), kPixelCount);
    live.Unlock();
    if (!m_bAcquire) return false;
    if (m_dBaseline == 0) {
        AfxMessageBox(English() ? "CCD under the grating is not available, enter Demo mode."
                                : "CCD在该光栅下无法使用.进入Demo模式");
        m_bDemo = 1;
        return false;
    }
    DrawPlot(true);
    if (++counter > 0xFFFFFFF0u) counter = 0;
    char caption[64];
    std::snprintf(caption, sizeof caption, English() ? " Acquisition number: %d" : " 采集数：%d",
                  static_cast<int>(counter));
    SetWindowText(caption);
    return true;
}

UINT CCcdDlg::AcquireThreadProc(LPVOID pParam) {
    auto* dlg = static_cast<CCcdDlg*>(pParam);
    std::unique_ptr<FrameRing> ring;
    try {
        ring = std::make_unique<FrameRing>(dlg->m_nAverageCount.load());
    } catch (const std::bad_alloc&) {
        AfxMessageBox(dlg->English() ? "Not enough memory for the averaging count."
                                     : "内存不足，无法按此次数平均。");
    }
    if (ring) {
        std::uint32_t counter = 0;
        Frame frame;
        dlg->ReadFrame(frame);
        ring->Start(frame);
        while (dlg->m_bAcquire) {
            dlg->ReadFrame(frame);
            if (!dlg->ProcessFrame(*ring, frame, counter)) break;
        }
    }
    dlg->m_bAcquire = 0;
    // The UI thread lets this thread go and brings the check box up; this thread
    // never waits for it.
    dlg->PostMessage(WM_WORKER_ENDED);
    return 0;
}

} // namespace ccd
