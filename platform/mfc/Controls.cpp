// The control classes: thin calls on the window model.
#include "WindowImpl.h"

#include "platform/mfc/Controls.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace mfc {

using detail::Kind;
using detail::ModelLock;
using detail::modelMutex;
using detail::Window;

// Gives each kind of control its own calls on the shared window model. An object works on the
// Window its m_hWnd points to and holds modelMutex while it reads or changes the state there.
// Where a setter has to refresh the widget, it requests the sync after giving up the lock.
// Positions are kept within a range whose ends may come in either order. The up-down also writes
// to and reads from a buddy control, and reports its steps to the parent.
BOOL CButton::Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent,
                     UINT id) {
    return CreateChild("Button", text, style, rect, parent, id);
}

BOOL CButton::GetIdealSize(CSize* size) const {
    if (!size || !m_hWnd || !AfxIsUiThread()) return FALSE;
    Window* w = m_hWnd;
    // The widget is brought up to date with the model first, since its font and text are what gets
    // measured.
    detail::syncWidget(w);
    QWidget* x = w->widget.data();
    if (!x) return FALSE;
    const QFontMetrics fm(x->font());
    // The mnemonic flag leaves the marking ampersand out of the width: "&Open" is measured as
    // "Open".
    const QSize text = fm.size(Qt::TextShowMnemonic, QString::fromStdString(w->text));
    QStyle* style = x->style();
    QSize ideal;
    if (auto* c = qobject_cast<QCheckBox*>(x)) {
        QStyleOptionButton opt;
        opt.initFrom(c);
        opt.text = c->text();
        // The style adds the box and its gap to the text size; checkMarkRoom then adds width for
        // what is drawn beside the mark.
        ideal = style->sizeFromContents(QStyle::CT_CheckBox, &opt, text, c);
        ideal.rwidth() += detail::checkMarkRoom(w);
    } else {
        QStyleOptionButton opt;
        opt.initFrom(x);
        const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, x);
        const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &opt, x);
        // The margin counts once and the frame twice, once for each side. A text of 40 x 13 with
        // margin 6 and frame 2 gives 50 x 23.
        ideal = text + QSize(margin + 2 * frame, margin + 2 * frame);
    }
    *size = CSize(ideal.width(), ideal.height());
    return TRUE;
}

int CButton::GetCheck() const {
    ModelLock lock(modelMutex());
    // A button without a window reads as unchecked.
    return m_hWnd ? m_hWnd->check : 0;
}

void CButton::SetCheck(int state) {
    if (!m_hWnd) return;
    {
        ModelLock lock(modelMutex());
        m_hWnd->check = state;
    }
    // The lock is already released here, so the sync is not requested with the model held.
    detail::requestSync(m_hWnd);
}

DWORD CButton::GetButtonStyle() const {
    ModelLock lock(modelMutex());
    // The low 16 bits hold the button's own style; the upper bits are general window styles such
    // as WS_VISIBLE.
    return m_hWnd ? (m_hWnd->style & 0xFFFF) : 0;
}

BOOL CEdit::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
    return CreateChild("Edit", {}, style, rect, parent, id);
}

void CEdit::SetReadOnly(BOOL readOnly) {
    if (!m_hWnd) return;
    {
        ModelLock lock(modelMutex());
        if (readOnly)
            m_hWnd->style |= ES_READONLY;
        else
            m_hWnd->style &= ~ES_READONLY;
    }
    detail::requestSync(m_hWnd);
}

void CEdit::SetSel(int, int) {}

BOOL CStatic::Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent,
                     UINT id) {
    return CreateChild("Static", text, style, rect, parent, id);
}

// ---- scroll bars

BOOL CScrollBar::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
    return CreateChild("ScrollBar", {}, style, rect, parent, id);
}

int CScrollBar::GetScrollPos() const {
    ModelLock lock(modelMutex());
    return m_hWnd ? m_hWnd->pos : 0;
}

int CScrollBar::SetScrollPos(int pos, BOOL) {
    if (!m_hWnd) return 0;
    int old = 0;
    {
        ModelLock lock(modelMutex());
        old = m_hWnd->pos;
        // The range may be upside down, but std::clamp needs its lower bound first. With the range
        // 100 to 0, a position of 120 becomes 100.
        const int lo = std::min(m_hWnd->rangeMin, m_hWnd->rangeMax);
        const int hi = std::max(m_hWnd->rangeMin, m_hWnd->rangeMax);
        m_hWnd->pos = std::clamp(pos, lo, hi);
    }
    detail::requestSync(m_hWnd);
    // The result is the position before the call, not the one now set.
    return old;
}

void CScrollBar::GetScrollRange(int* minPos, int* maxPos) const {
    ModelLock lock(modelMutex());
    // Either pointer may be null when the caller wants only one end.
    if (minPos) *minPos = m_hWnd ? m_hWnd->rangeMin : 0;
    if (maxPos) *maxPos = m_hWnd ? m_hWnd->rangeMax : 0;
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL) {
    if (!m_hWnd) return;
    {
        ModelLock lock(modelMutex());
        m_hWnd->rangeMin = minPos;
        m_hWnd->rangeMax = maxPos;
        const int lo = std::min(minPos, maxPos), hi = std::max(minPos, maxPos);
        // The position follows a shrinking range: 80 becomes 50 when the range is set to 0 to 50.
        m_hWnd->pos = std::clamp(m_hWnd->pos, lo, hi);
    }
    detail::requestSync(m_hWnd);
}

BOOL CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) const {
    if (!m_hWnd || !info) return FALSE;
    ModelLock lock(modelMutex());
    // The mask is only passed back; the other fields are filled whatever it says. There is no page
    // size, and the tracking position equals the position.
    info->fMask = mask;
    info->nMin = m_hWnd->rangeMin;
    info->nMax = m_hWnd->rangeMax;
    info->nPage = 0;
    info->nPos = m_hWnd->pos;
    info->nTrackPos = m_hWnd->pos;
    return TRUE;
}

BOOL CScrollBar::SetScrollInfo(const SCROLLINFO* info, BOOL redraw) {
    if (!m_hWnd || !info) return FALSE;
    // The range must come first because the position is clamped to it. Going from 0..10 to 0..100
    // with position 50, the other order would cut the position to 10.
    if (info->fMask & SIF_RANGE) SetScrollRange(info->nMin, info->nMax, redraw);
    if (info->fMask & SIF_POS) SetScrollPos(info->nPos, redraw);
    return TRUE;
}

// ---- up-down

BOOL CSpinButtonCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
    return CreateChild("UpDown", {}, style, rect, parent, id);
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    if (!m_hWnd) return nullptr;
    // Read before the link changes, since the previous buddy is the return value.
    CWnd* old = GetBuddy();
    bool align = false;
    CRect br;
    {
        ModelLock lock(modelMutex());
        m_hWnd->buddy = buddy ? buddy->m_hWnd : nullptr;
        // Only an up-down with UDS_ALIGNRIGHT and a buddy that has a window moves the two
        // controls.
        align = (m_hWnd->style & UDS_ALIGNRIGHT) && m_hWnd->buddy;
        if (align) br = m_hWnd->buddy->rect;
    }
    if (align) {
        // The arrows sit inside the buddy's right edge, as the platform puts them.
        CRect mine;
        {
            ModelLock lock(modelMutex());
            mine = m_hWnd->rect;
        }
        // The buddy gives up the width the arrows take, so together they fill its old place. A
        // buddy from 10 to 110 with arrows 16 wide ends at 94, and the arrows run from 94 to 110.
        // The minimum of 1 keeps both widths positive.
        const int w = std::max(1, mine.Width());
        buddy->MoveWindow(br.left, br.top, std::max(1, br.Width() - w), br.Height());
        MoveWindow(br.right - w, br.top, w, br.Height());
    }
    return old;
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
    ModelLock lock(modelMutex());
    return m_hWnd && m_hWnd->buddy ? m_hWnd->buddy->obj() : nullptr;
}

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    if (!m_hWnd) return;
    // Unlike the scroll bar's range, this leaves the stored position alone; the next SetPos clamps
    // it.
    ModelLock lock(modelMutex());
    m_hWnd->rangeMin = lower;
    m_hWnd->rangeMax = upper;
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
    ModelLock lock(modelMutex());
    lower = m_hWnd ? m_hWnd->rangeMin : 0;
    upper = m_hWnd ? m_hWnd->rangeMax : 0;
}

int CSpinButtonCtrl::SetPos(int pos) {
    if (!m_hWnd) return 0;
    int old = 0;
    CWnd* buddy = nullptr;
    {
        ModelLock lock(modelMutex());
        // This is the stored position, which can differ from a number typed into the buddy since.
        old = m_hWnd->pos;
        const int lo = std::min(m_hWnd->rangeMin, m_hWnd->rangeMax);
        const int hi = std::max(m_hWnd->rangeMin, m_hWnd->rangeMax);
        m_hWnd->pos = std::clamp(pos, lo, hi);
        // The buddy must show the clamped value: asking for 120 in a range of 0 to 100 writes
        // "100".
        pos = m_hWnd->pos;
        // Only the pointer is fetched under the lock; the text is set after it is released,
        // because that runs the EN_CHANGE handlers.
        if (m_hWnd->buddy && (m_hWnd->style & UDS_SETBUDDYINT)) buddy = m_hWnd->buddy->obj();
    }
    // The buddy shows the position; setting its text raises its EN_CHANGE.
    // (No thousands separators: the buddy must read back as a number.)
    if (buddy) buddy->SetWindowText(std::to_string(pos));
    return old;
}

int CSpinButtonCtrl::GetPos() const {
    ModelLock lock(modelMutex());
    if (!m_hWnd) return 0;
    // With a buddy, the position is what the buddy's text says, as typed.
    if (m_hWnd->buddy && (m_hWnd->style & UDS_SETBUDDYINT)) {
        const std::string& t = m_hWnd->buddy->text;
        // std::stoi throws on empty text, on text without a leading number and on a number too big
        // for int, and the length check turns down leftovers as in "12px". Each of these falls
        // back to the stored position. A number that does parse is returned as typed, even outside
        // the range.
        try {
            std::size_t used = 0;
            const int v = std::stoi(t, &used);
            if (used == t.size()) return v;
        } catch (...) {
        }
    }
    return m_hWnd->pos;
}

void CSpinButtonCtrl::Step(int delta) {
    if (!m_hWnd) return;
    int pos = 0, lo = 0, hi = 0;
    {
        ModelLock lock(modelMutex());
        lo = m_hWnd->rangeMin;
        hi = m_hWnd->rangeMax;
    }
    // A range given upside down turns the arrows round.
    const int dir = lo <= hi ? delta : -delta;
    // The step starts from GetPos, so a typed number counts: 42 in the buddy and a step of +1 give
    // 43.
    pos = GetPos() + dir;
    pos = std::clamp(pos, std::min(lo, hi), std::max(lo, hi));
    // The position is set before the parent is told, so its handler already reads the new value.
    SetPos(pos);
    detail::scrollParent(m_hWnd, SB_THUMBPOSITION, static_cast<UINT>(pos));
    // The handler of the first report may have destroyed this control, so the window is checked
    // again before the second.
    if (m_hWnd) detail::scrollParent(m_hWnd, SB_ENDSCROLL, static_cast<UINT>(pos));
}

// ---- sliders

BOOL CSliderCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
    return CreateChild("Slider", {}, style, rect, parent, id);
}

void CSliderCtrl::SetRange(int minPos, int maxPos, BOOL) {
    if (!m_hWnd) return;
    {
        ModelLock lock(modelMutex());
        m_hWnd->rangeMin = minPos;
        m_hWnd->rangeMax = maxPos;
        // A new range pulls the position inside it, whichever end is larger.
        m_hWnd->pos = std::clamp(m_hWnd->pos, std::min(minPos, maxPos), std::max(minPos, maxPos));
    }
    detail::requestSync(m_hWnd);
}

void CSliderCtrl::GetRange(int& minPos, int& maxPos) const {
    ModelLock lock(modelMutex());
    // Without a window both ends read as 0.
    minPos = m_hWnd ? m_hWnd->rangeMin : 0;
    maxPos = m_hWnd ? m_hWnd->rangeMax : 0;
}

int CSliderCtrl::GetRangeMin() const {
    ModelLock lock(modelMutex());
    return m_hWnd ? m_hWnd->rangeMin : 0;
}

int CSliderCtrl::GetRangeMax() const {
    ModelLock lock(modelMutex());
    return m_hWnd ? m_hWnd->rangeMax : 0;
}

void CSliderCtrl::SetPos(int pos) {
    if (!m_hWnd) return;
    {
        ModelLock lock(modelMutex());
        const int lo = std::min(m_hWnd->rangeMin, m_hWnd->rangeMax);
        const int hi = std::max(m_hWnd->rangeMin, m_hWnd->rangeMax);
        // A value beyond either end stops at that end: with the range 0 to 10, 15 is stored as 10.
        m_hWnd->pos = std::clamp(pos, lo, hi);
    }
    detail::requestSync(m_hWnd);
}

int CSliderCtrl::GetPos() const {
    ModelLock lock(modelMutex());
    return m_hWnd ? m_hWnd->pos : 0;
}

} // namespace mfc
