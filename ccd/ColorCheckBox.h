#pragma once
// A curve's check box with a narrow bar in the curve's colour at its left edge.
#include "platform/mfc/Afx.h"

namespace ccd {

class CColorCheckBox : public mfc::CButton {
public:
    CColorCheckBox() = default;
    explicit CColorCheckBox(mfc::COLORREF mark) : m_clrMark(mark) {}
    ~CColorCheckBox() override;

    void* CtlColor(mfc::CDC* pDC, mfc::UINT nCtlColor) override;
    mfc::BOOL OnEraseBkgnd(mfc::CDC*) override { return mfc::FALSE; }
    // The right click is the colour choice of the main dialog; no default handling.
    void OnRButtonDown(mfc::UINT, mfc::CPoint) override {}

    mfc::COLORREF m_clrMark = 0;
};

} // namespace ccd
