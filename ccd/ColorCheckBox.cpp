#include "ColorCheckBox.h"

namespace ccd {

CColorCheckBox::~CColorCheckBox() = default;

void* CColorCheckBox::CtlColor(mfc::CDC* pDC, mfc::UINT) {
    mfc::CBrush brush(m_clrMark);
    pDC->FillRect(mfc::CRect(-4, 4, 2, 18), &brush);
    // No brush of our own: the usual colouring of the control follows.
    return nullptr;
}

} // namespace ccd
