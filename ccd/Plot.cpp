// The spectrum plot: grid, curves, cursor, zoom, scrolling and the mouse.
#include "CcdDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ccd {

namespace {

std::string intText(int v) {
    return std::to_string(v);
}

} // namespace

// On the UI thread the controls are read into the members first, so that the exchange back at the
// end of DrawPlot does not overwrite fresh input with old values. On another thread both exchanges
// are left out.
void CCcdDlg::RedrawPlot() {
    if (!AfxIsUiThread()) {
        DrawPlot(true);
        return;
    }
    // UpdateData can raise change notifications; while this flag is up OnChangeHScale and
    // OnChangeVScale return at once instead of starting another exchange inside this one.
    m_bExchanging = true;
    UpdateData(TRUE);
    m_bExchanging = false;
    DrawPlot(false);
}

void CCcdDlg::DrawPlot(bool fromWorker) {
    {
        // Held from the state check to the copy onto the screen, so scales, positions and curves
        // stay the same for the whole picture. The block ends before ShowInstrumentTexts, which
        // takes the lock itself.
        CSingleLock lock(&m_csState, TRUE);
        if (m_nHScale < 0 || m_nVScale < 0 || !m_bReady) return;
        const CRect rect(0, 0, m_rcPlot.Width(), m_rcPlot.Height());
        m_dcMem.FillSolidRect(rect, m_clrBack);
        DrawGrid(&m_dcMem, rect, m_nCellWidth, m_nCellHeight, m_clrGrid);
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (m_pData[slot] && m_pData[slot]->IsShown())
                DrawCurve(&m_dcMem, rect, m_pData[slot].get(), m_clrCurve[slot]);
        DrawCursor(&m_dcMem, rect, m_ptCursor, 0x646464);
        CClientDC frame(&m_ctlPlot);
        frame.BitBlt(1, 1, rect.Width(), rect.Height(), &m_dcMem, 0, 0, SRCCOPY);
    }
    if (fromWorker) {
        ShowInstrumentTexts();
        return;
    }
    m_bExchanging = true;
    UpdateData(FALSE);
    m_bExchanging = false;
}

void CCcdDlg::ShowInstrumentTexts() {
    // From the worker: only the instrument texts, never the whole exchange (it
    // would write the zoom edits and the Acquire/Freeze box behind the user).
    std::string grating, density, blaze;
    {
        // Only the copying is done under the lock. Writing a control's text from a worker can wait
        // for the UI thread, and that thread takes the same lock when it draws or scrolls.
        CSingleLock lock(&m_csState, TRUE);
        grating = m_strCurrentGrating;
        density = m_strGratingDensity;
        blaze = m_strBlazeWavelength;
    }
    if (GetDlgItemText(IDC_GRATING) != grating) SetDlgItemText(IDC_GRATING, grating);
    if (GetDlgItemText(IDC_GRATING_DENSITY) != density)
        SetDlgItemText(IDC_GRATING_DENSITY, density);
    if (GetDlgItemText(IDC_BLAZE) != blaze) SetDlgItemText(IDC_BLAZE, blaze);
}

void CCcdDlg::DrawGrid(CDC* pDC, const CRect&, int cellWidth, int cellHeight, COLORREF color) {
    if (cellWidth <= 0 || cellHeight <= 0) return;
    const Dispersion d = ReadCalibration(false);
    const bool corrected = m_dReversedSwitch == 1;
    CPen pen(PS_SOLID, 1, color);
    CPen* oldPen = pDC->SelectObject(&pen);
    const int axis = m_nAxisY, left = m_nLeftMargin, x0 = left - 4;
    pDC->MoveTo(x0, axis + 4);
    pDC->LineTo(x0, axis - m_nPlotHeight);
    pDC->MoveTo(x0, axis + 4);
    pDC->LineTo(x0 + m_nPlotWidth + 4, axis + 4);

    const COLORREF oldText = pDC->SetTextColor(0x000000);
    const COLORREF oldBack = pDC->SetBkColor(m_clrBack);
    char title[64];
    std::snprintf(title, sizeof title, "Y: %d Gray/Grid   ",
                  static_cast<int>(cellHeight * m_dCountsPerPx));
    pDC->TextOut(left + (m_nPlotWidth - pDC->GetTextExtent(title).cx) / 2, 4, title);

    const int n = static_cast<int>(double(m_nPlotWidth) / cellWidth + 0.5);
    for (int i = 0; i <= n; ++i) {
        const int x = left + i * cellWidth;
        pDC->MoveTo(x, axis + 4);
        pDC->LineTo(x, axis + 9);
        pDC->MoveTo(x, axis);
        pDC->LineTo(x, axis - m_nPlotHeight);
        if (i % 4 == 0) {
            const int p = static_cast<int>(i * cellWidth * m_dPixelsPerCol + m_nHPos);
            const std::string label = FormatWavelength(Wavelength(d, p, corrected));
            pDC->TextOut(x - pDC->GetTextExtent(label).cx / 2, axis + 12, label);
        }
        if (i == n / 2) {
            // Short ticks along the middle line. The lower limit of 1 matters for cells under 4
            // wide, where the division gives 0 and the loop would never end.
            for (int y = axis; y > axis - m_nPlotHeight; y -= std::max(1, cellWidth / 4)) {
                pDC->MoveTo(x - 2, y);
                pDC->LineTo(x + 3, y);
            }
        }
    }
    const int m = static_cast<int>(double(m_nPlotHeight) / cellHeight + 0.5);
    for (int j = 0; j <= m; ++j) {
        const int y = axis - j * cellHeight;
        pDC->MoveTo(x0, y);
        pDC->LineTo(x0 - 5, y);
        pDC->MoveTo(left, y);
        pDC->LineTo(left + m_nPlotWidth, y);
        if (j % 2 == 0) {
            const std::string label =
                intText(static_cast<int>(j * cellHeight * m_dCountsPerPx + m_nVPos));
            pDC->TextOut(x0 - pDC->GetTextExtent(label).cx - 6, y - 8, label);
        }
        if (j == m / 2) {
            for (int x = left; x < left + m_nPlotWidth; x += std::max(1, cellHeight / 4)) {
                pDC->MoveTo(x, y - 2);
                pDC->LineTo(x, y + 3);
            }
        }
    }
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBack);
    // The old pen has to be back before the local one goes out of scope, since GDI does not delete
    // an object that is still selected.
    pDC->SelectObject(oldPen);
}

void CCcdDlg::DrawCurve(CDC* pDC, const CRect&, CSpectrumData* pData, COLORREF color) {
    const std::uint16_t* pixels = pData->Lock();
    if (!pixels) return;
    CPen pen(PS_SOLID, 1, color);
    CPen* oldPen = pDC->SelectObject(&pen);
    const int axis = m_nAxisY, top = axis - m_nPlotHeight - 1;
    // Count to screen row, where rows grow downwards. With the axis at 300, scroll position 0 and
    // 256 counts per row, 25600 gives 300 - 100 + 0.5, cut to 200, then 201. Values outside the
    // visible band are held at its edges.
    auto yOf = [&](double value) {
        const int y = static_cast<int>(axis - (value - m_nVPos) / m_dCountsPerPx + 0.5) + 1;
        return std::clamp(y, top, axis);
    };
    const int n = static_cast<int>(m_nPlotWidth * m_dPixelsPerCol + 0.5);
    // The loop counts record pixels, not columns. At 4 pixels per column, pixels 0 to 3 share one
    // x and join into a vertical stroke, so a narrow peak is not lost; at 0.5, pixel 3 lands on
    // column 6.
    for (int i = 0; i <= n; ++i) {
        const int index = m_nHPos + i;
        const int x = m_nLeftMargin + static_cast<int>(i / m_dPixelsPerCol);
        // Tested before the read below, which has no other upper bound. A record that ends inside
        // the view is closed with a small circle at the level of count 0.
        if (index > pData->m_nWidth - 1) {
            const int y = yOf(0);
            pDC->Ellipse(x - 2, y - 2, x + 2, y + 2);
            break;
        }
        const int y = yOf(pixels[index]);
        if (i == 0)
            pDC->MoveTo(m_nLeftMargin, y);
        else
            pDC->LineTo(x, y);
    }
    pData->Unlock();
    pDC->SelectObject(oldPen);
}

// The point passed in is not used: m_ptCursor is read, limited and written back, and
// m_nCursorPixel is set from it. The caller therefore has to hold m_csState, as DrawPlot does.
void CCcdDlg::DrawCursor(CDC* pDC, const CRect&, CPoint, COLORREF color) {
    const Dispersion d = ReadCalibration(false);
    CPen pen(PS_SOLID, 1, color);
    CPen* oldPen = pDC->SelectObject(&pen);
    const COLORREF oldText = pDC->SetTextColor(color);
    const COLORREF oldBack = pDC->SetBkColor(m_clrBack);
    const int axis = m_nAxisY, left = m_nLeftMargin;

    // OnMouseMove adds the raw mouse movement without a limit, so this is where the cursor is
    // brought back into the plot.
    const int x = m_ptCursor.x = std::clamp(m_ptCursor.x, left, left + m_nPlotWidth);
    pDC->MoveTo(x, axis + 4);
    pDC->LineTo(x, axis - m_nPlotHeight);
    const int t = axis - m_nPlotHeight - 2;
    const CPoint down[] = {{x, t}, {x - 3, t - 6}, {x + 3, t - 6}};
    pDC->Polygon(down, 3);
    // At the right edge, with the view scrolled fully right, the sum can reach kPixelCount, one
    // past the last index, hence the upper limit.
    m_nCursorPixel =
        std::clamp(static_cast<int>((x - left) * m_dPixelsPerCol + m_nHPos), 0, kPixelCount - 1);
    const std::string wl = FormatWavelength(Wavelength(d, m_nCursorPixel, m_dReversedSwitch == 1));
    pDC->TextOut(x + 6, axis - m_nPlotHeight - pDC->GetTextExtent(wl).cy - 2, wl);

    const int y = m_ptCursor.y = std::clamp(m_ptCursor.y, axis - m_nPlotHeight, axis);
    pDC->MoveTo(left - 4, y);
    pDC->LineTo(left + m_nPlotWidth, y);
    const int X = left + m_nPlotWidth + 2;
    const CPoint side[] = {{X, y}, {X + 6, y - 3}, {X + 6, y + 3}};
    pDC->Polygon(side, 3);
    const std::string count = intText(static_cast<int>((axis - y) * m_dCountsPerPx + m_nVPos));
    pDC->TextOut(X, y - pDC->GetTextExtent(count).cy - 4, count);

    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBack);
    pDC->SelectObject(oldPen);
}

// Each step of the scale halves the pixels per column. At 0 the whole pixel range fits and the
// scroll range is 0, which forces the position to 0; at 2 a quarter is visible and the scroll
// range covers the other three quarters. m_nPlotWidth is a divisor and must be set before.
void CCcdDlg::ApplyHScale() {
    CSingleLock lock(&m_csState, TRUE);
    m_nHScale = std::clamp(m_nHScale, 0, 5);
    m_dPixelsPerCol = double(kPixelCount) / m_nPlotWidth / std::pow(2.0, m_nHScale);
    m_nHScrollMax = static_cast<int>(kPixelCount - m_nPlotWidth * m_dPixelsPerCol);
    m_nHPos = std::max(0, std::min(m_nHPos, m_nHScrollMax));
    m_ctlHScroll.SetScrollRange(0, m_nHScrollMax);
    m_ctlHScroll.SetScrollPos(m_nHPos);
}

void CCcdDlg::ApplyVScale() {
    CSingleLock lock(&m_csState, TRUE);
    m_nVScale = std::clamp(m_nVScale, 0, 8);
    // With a plot 256 high, scale 3 gives 65536 / 256 / 8 = 32 counts per row. 8192 counts are
    // then visible and the scroll range ends at 65536 - 8192 = 57344.
    m_dCountsPerPx = 65536.0 / m_nPlotHeight / std::pow(2.0, m_nVScale);
    m_nVScrollMax = static_cast<int>(65536 - m_nPlotHeight * m_dCountsPerPx);
    m_nVPos = std::max(0, std::min(m_nVPos, m_nVScrollMax));
    m_ctlVScroll.SetScrollRange(0, m_nVScrollMax);
    m_ctlVScroll.SetScrollPos(m_nVPos);
}

void CCcdDlg::RecomputeScales() {
    ApplyHScale();
    ApplyVScale();
}

void CCcdDlg::OnChangeHScale() {
    // The up-down writes its buddy while the dialog starts, before there is a
    // geometry or a buffer to draw on.
    if (m_nHScale < 0 || !m_bReady || m_bExchanging) return;
    m_bExchanging = true;
    UpdateData(TRUE);
    m_bExchanging = false;
    ApplyHScale();
    if (!WorkerRunning()) RedrawPlot();
}

void CCcdDlg::OnChangeVScale() {
    if (m_nVScale < 0 || !m_bReady || m_bExchanging) return;
    m_bExchanging = true;
    UpdateData(TRUE);
    m_bExchanging = false;
    ApplyVScale();
    if (!WorkerRunning()) RedrawPlot();
}

namespace {

// The new position of a scroll bar for a scroll code.
int scrolled(CScrollBar& bar, UINT code, UINT thumb) {
    int lo = 0, hi = 0;
    bar.GetScrollRange(&lo, &hi);
    int pos = bar.GetScrollPos();
    const int page = (hi - lo) / 4;
    switch (code) {
    case SB_LINEUP:
        pos = std::max(lo, pos - 1);
        break;
    case SB_LINEDOWN:
        pos = std::min(hi, pos + 1);
        break;
    case SB_PAGEUP:
        pos = std::max(lo, pos - page);
        break;
    case SB_PAGEDOWN:
        pos = std::min(hi, pos + page);
        break;
    case SB_THUMBTRACK:
        pos = static_cast<int>(thumb);
        break;
    // Other codes, such as the end of a scroll, keep the position, so the callers see no change
    // and do not redraw.
    default:
        break;
    }
    bar.SetScrollPos(pos);
    return pos;
}

} // namespace

void CCcdDlg::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) {
    if (!pScrollBar || pScrollBar->GetDlgCtrlID() != IDC_HSCROLL) {
        CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    const int pos = scrolled(m_ctlHScroll, nSBCode, nPos);
    if (pos == m_nHPos) return;
    {
        CSingleLock lock(&m_csState, TRUE);
        m_nHPos = pos;
    }
    if (!WorkerRunning()) RedrawPlot();
}

void CCcdDlg::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) {
    if (!pScrollBar || pScrollBar->GetDlgCtrlID() != IDC_VSCROLL) {
        CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    const int pos = scrolled(m_ctlVScroll, nSBCode, nPos);
    if (pos == m_nVPos) return;
    {
        CSingleLock lock(&m_csState, TRUE);
        m_nVPos = pos;
    }
    if (!WorkerRunning()) RedrawPlot();
}

void CCcdDlg::OnLButtonDown(UINT, CPoint point) {
    SetCapture();
    m_ptLastMouse = point;
}

void CCcdDlg::OnLButtonUp(UINT, CPoint point) {
    ReleaseCapture();
    m_ptLastMouse = point;
}

void CCcdDlg::OnMouseMove(UINT nFlags, CPoint point) {
    if (nFlags & MK_RBUTTON) {
        CSingleLock lock(&m_csState, TRUE);
        // The view follows the pointer: 10 columns to the right at 4 pixels per column lower the
        // horizontal position by 40, and moving down raises the vertical one, as rows grow
        // downwards.
        m_nHPos -= static_cast<int>((point.x - m_ptLastMouse.x) * m_dPixelsPerCol);
        m_nVPos += static_cast<int>((point.y - m_ptLastMouse.y) * m_dCountsPerPx);
        m_nHPos = std::clamp(m_nHPos, 0, std::max(0, m_nHScrollMax));
        m_nVPos = std::clamp(m_nVPos, 0, std::max(0, m_nVScrollMax));
        m_ctlHScroll.SetScrollPos(m_nHPos);
        m_ctlVScroll.SetScrollPos(m_nVPos);
    }
    if (nFlags & MK_LBUTTON) {
        {
            CSingleLock lock(&m_csState, TRUE);
            const CRect area(10, 0, m_rcPlot.Width() + 10, m_rcPlot.Height());
            if (area.PtInRect(point)) {
                m_ptCursor.x += point.x - m_ptLastMouse.x;
                m_ptCursor.y += point.y - m_ptLastMouse.y;
            }
        }
        if (!WorkerRunning()) RedrawPlot();
    }
    // Stored even when the cursor did not move, so movement outside the area is not added up and
    // applied when the pointer returns.
    m_ptLastMouse = point;
}

void CCcdDlg::OnRButtonDown(UINT, CPoint point) {
    // A right drag that follows measures from here; with an older point the first move would make
    // the view jump.
    m_ptLastMouse = point;
    Recentre(point);
}

void CCcdDlg::OnLButtonDblClk(UINT, CPoint point) {
    Recentre(point);
}

// Only the vertical scroll position is changed; the horizontal one just helps to pick the pixel.
void CCcdDlg::Recentre(CPoint point) {
    CSingleLock lock(&m_csState, TRUE);
    CSpectrumData* record = m_pData[m_nCurrentSlot].get();
    if (!record || !record->HasPixels() || record->m_nWidth <= 0) return;
    // Within the record, whatever its width.
    const int index = std::clamp(static_cast<int>(point.x * m_dPixelsPerCol) + m_nHPos, 0,
                                 std::min(record->m_nWidth, kPixelCount) - 1);
    // With a value of 30000, a click at row 156 and 256 counts per row, the new position is 30000
    // - 100 * 256 = 4400.
    m_nVPos = record->Lock()[index] - static_cast<int>((256 - point.y) * m_dCountsPerPx);
    m_ctlVScroll.SetScrollPos(m_nVPos);
}

} // namespace ccd
