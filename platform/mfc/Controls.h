#pragma once
// The controls the dialogs hold. A control object attaches to a template's
// control (DDX_Control) or makes one (Create); its calls are safe from any
// thread (see Wnd.h).
#include "platform/mfc/Wnd.h"

#include <string>

namespace mfc {

inline constexpr int BST_UNCHECKED = 0;
inline constexpr int BST_CHECKED = 1;

class CButton : public CWnd {
public:
    BOOL Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id);
    int GetCheck() const;
    // Code sets the state without a BN_CLICKED, as the platform does.
    void SetCheck(int state);
    DWORD GetButtonStyle() const;
    // The size that shows the whole text in the button's font: its bevel, or
    // its check mark (and any colour bar its hook draws beside it), and the
    // text. FALSE when the button has no window yet (or from another thread).
    BOOL GetIdealSize(CSize* size) const;
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    void SetReadOnly(BOOL readOnly = TRUE);
    void SetSel(int start, int end);
};

class CStatic : public CWnd {
public:
    BOOL Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id);
};

struct SCROLLINFO {
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
inline constexpr UINT SIF_RANGE = 0x1;
inline constexpr UINT SIF_PAGE = 0x2;
inline constexpr UINT SIF_POS = 0x4;
inline constexpr UINT SIF_TRACKPOS = 0x10;
inline constexpr UINT SIF_ALL = 0x17;

// A scroll bar only reports what the user did (OnHScroll / OnVScroll of its
// parent); its position changes when code sets it.
class CScrollBar : public CWnd {
public:
    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    int GetScrollPos() const;
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    void GetScrollRange(int* minPos, int* maxPos) const;
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const;
    BOOL SetScrollInfo(const SCROLLINFO* info, BOOL redraw = TRUE);
};

// Up-down arrows. With a buddy and UDS_SETBUDDYINT (the templates' up-downs
// have it), every position change writes the position into the buddy's text,
// which raises the buddy's EN_CHANGE. A click moves the position by one,
// within the range, and reports SB_THUMBPOSITION to the parent (OnVScroll,
// or OnHScroll for UDS_HORZ) with this control.
class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    int SetPos(int pos);
    int SetPos32(int pos) { return SetPos(pos); }
    int GetPos() const;
    int GetPos32() const { return GetPos(); }
    // A click on the upper (+1) or lower (-1) arrow, as the user makes it.
    void Step(int delta);
};

// A track bar; a move by the user reports to the parent's OnHScroll.
class CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    void SetRange(int minPos, int maxPos, BOOL redraw = FALSE);
    void GetRange(int& minPos, int& maxPos) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int pos);
    int GetPos() const;
};

} // namespace mfc
