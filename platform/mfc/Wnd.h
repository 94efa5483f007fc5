#pragma once
// Windows and the routing of their messages.
//
// A window is a model (id, kind, text, state, rectangle) that the platform
// keeps under a lock, plus a Qt widget that shows it. Application objects
// (CWnd and the control classes) attach to a window: a dialog's controls
// come from its template, and a member control object attaches to one by
// DDX_Control or by Create.
//
// Threads: handlers always run on the UI thread. A call from another thread
// that changes a window (text, check state, position, redraw) updates the
// model at once and hands the widget update, and any notification it raises
// (EN_CHANGE, BN_CLICKED), to the UI thread without waiting for it; reading
// a window from any thread reads the model. So the worker never waits for the
// UI thread, and the UI thread may wait for the worker.
//
// Messages: window messages reach virtual handlers (OnPaint, OnSize,
// OnLButtonDown ...). Command notifications of a child (BN_CLICKED,
// EN_CHANGE) go to the parent's OnCommand, then OnCmdMsg, which finds the
// handler mapped with MapCommand. Key and mouse input is first offered to
// the dialog's PreTranslateMessage, whichever of its windows it is for.
#include "platform/mfc/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mfc {

class CDC;
class CFont;
class CMenu;
class CScrollBar;

namespace detail {
struct Window;
}

struct AFX_CMDHANDLERINFO;

class CCmdTarget {
public:
    CCmdTarget();
    virtual ~CCmdTarget();
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the handler mapped for (id, code); TRUE when one ran.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

protected:
    // The command part of the message map: a notification `code`
    // (BN_CLICKED, EN_CHANGE) of control `id` runs `handler`.
    void MapCommand(UINT id, int code, std::function<void()> handler);
    void MapCommandRange(UINT firstId, UINT lastId, int code, std::function<void(UINT)> handler);

private:
    struct Entry {
        UINT first;
        UINT last;
        int code;
        std::function<void(UINT)> handler;
    };
    std::vector<Entry> map_;
};

// How GetWindow walks the children.
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_CHILD = 5;

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x1;
inline constexpr UINT SWP_NOMOVE = 0x2;
inline constexpr UINT SWP_NOZORDER = 0x4;

class CWnd : public CCmdTarget {
public:
    CWnd();
    ~CWnd() override;

    // The window attached, or null.
    detail::Window* m_hWnd = nullptr;
    detail::Window* GetSafeHwnd() const { return m_hWnd; }

    // A child window of a kind given by the class (CButton, CEdit ...);
    // the rectangle is in the parent's client pixels.
    BOOL CreateChild(const std::string& kind, const std::string& text, DWORD style,
                     const CRect& rect, CWnd* parent, UINT id);
    virtual BOOL DestroyWindow();

    int GetDlgCtrlID() const;
    // The child with that id, or null. The object stays valid while the
    // child exists (a member attached to it, or one the window keeps).
    CWnd* GetDlgItem(int id) const;
    CWnd* GetParent() const;
    CWnd* GetWindow(UINT cmd) const;
    CWnd* GetNextWindow(UINT cmd = GW_HWNDNEXT) const { return GetWindow(cmd); }

    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void GetWindowText(std::string& text) const { text = GetWindowText(); }
    void SetDlgItemText(int id, const std::string& text);
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value, BOOL isSigned = TRUE);
    // The leading whole number of the text; *ok FALSE when there is none.
    int GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE) const;

    void GetClientRect(CRect* rect) const;
    // In screen pixels.
    void GetWindowRect(CRect* rect) const;
    void ScreenToClient(CRect* rect) const;
    void ScreenToClient(CPoint* point) const;
    void ClientToScreen(CRect* rect) const;
    void ClientToScreen(CPoint* point) const;
    // Position in the parent's client pixels (screen pixels for a top window).
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const CRect& r, BOOL repaint = TRUE) {
        MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
    }
    BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags);

    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    DWORD GetStyle() const;

    // The window is painted again soon (its OnPaint runs on the UI thread).
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    void RedrawWindow() { Invalidate(); }

    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    void SetIcon(HICON__* icon, BOOL big);

    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static void ReleaseCapture();
    static CWnd* GetCapture();

    CMenu* GetSystemMenu(BOOL revert);

    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, void* unused = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Queues a message for the window; it is handled on the UI thread.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    int MessageBox(const std::string& text, const std::string& caption = {}, UINT type = MB_OK);

    // Dialog-box navigation of keys (Enter to the default button, Esc to
    // Cancel, Tab); TRUE when the key was taken.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // A child's notification; routes it to OnCmdMsg.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // Window messages; the defaults do what the platform does by itself.
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnClose();
    virtual void OnTimer(UINT_PTR id);
    // pScrollBar: the scroll bar, slider or up-down that sent it; null for a
    // window's own scroll bar.
    virtual void OnHScroll(UINT code, UINT pos, CWnd* pScrollBar);
    virtual void OnVScroll(UINT code, UINT pos, CWnd* pScrollBar);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnRButtonDblClk(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual BOOL OnHelpInfo(void* info);
    virtual HICON__* OnQueryDragIcon();
    // A posted message of the program's own (WM_USER and up).
    virtual LRESULT OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The colour hook of a control, run before the control paints itself;
    // the brush returned is not used (the control's own colours follow).
    virtual void* CtlColor(CDC* dc, UINT ctlColor);

    // Starts moving the window with the mouse, as a press on its caption.
    void BeginMoveWithMouse();

    // Runs the default handling of the message being handled (the base's).
    void Default() {}

    // Attach this object to a window (it then receives the window's
    // messages), and let it go again.
    void Attach(detail::Window* w);
    void Detach();
};

class CMenu {
public:
    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const std::string& text = {});
    struct Item {
        UINT flags;
        UINT_PTR id;
        std::string text;
    };
    const std::vector<Item>& Items() const { return items_; }

private:
    std::vector<Item> items_;
};

// The string table of the program, as its resources would hold it.
void AfxRegisterString(UINT id, const std::string& text);
std::string AfxLoadString(UINT id);

// Icons by resource id: an image file registered by the program; an icon
// without one is a plain square.
void AfxRegisterIcon(UINT id, const std::string& imageFile);
HICON__* AfxLoadIcon(UINT id);

// True on the thread that runs the dialogs.
bool AfxIsUiThread();
// Runs `task` on the UI thread: at once when called there, else at its next
// pass of the event loop.
void AfxRunOnUiThread(std::function<void()> task);
// Serves the UI thread's queue once (what the event loop does each pass).
void AfxPumpUiQueue();

} // namespace mfc
