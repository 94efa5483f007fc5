// Dialogs from templates, modal and modeless, and the data exchange.
#include "WindowImpl.h"

#include "platform/mfc/App.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Testing.h"
#include "platform/runtime/EventLoop.h"

#include <QGuiApplication>
#include <QScreen>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace mfc {

using detail::Kind;
using detail::ModelLock;
using detail::modelMutex;
using detail::Window;

namespace test::detail {
// Builds dialogs from templates, runs them modal or modeless, and moves values between their
// variables and controls. createWindow fills the window model from the template and then makes the
// widget; Create and DoModal go on to OnInitDialog, which loads the controls through UpdateData.
// OK runs the same exchange in the other direction and ends the dialog only if nothing failed.
// EndDialog just records the result and a flag, and the loop in DoModal sees the flag, destroys
// the window and returns the result.
std::function<void(CDialog*)>& nextModalAction();
}

CSize DialogBaseUnits(const DialogTemplate& t) {
    // The average character of the dialog font: 6 × 13 pixels at 8 points.
    const int size = t.fontSize > 0 ? t.fontSize : 8;
    // Both sides scale with the font size and are rounded: 12 points give 9 x 20, the height being
    // 19.5 before rounding. A size of zero or less counts as 8 points.
    return CSize(static_cast<int>(std::lround(6.0 * size / 8)),
                 static_cast<int>(std::lround(13.0 * size / 8)));
}

CRect MapDialogRect(const DialogTemplate& t, int x, int y, int cx, int cy) {
    const CSize b = DialogBaseUnits(t);
    // A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the
    // base height. With a base of 6 x 13, the point (10, 16) lands at (15, 26). Multiplying before
    // dividing loses less to integer division.
    const int l = x * b.cx / 4, tp = y * b.cy / 8;
    // Width and height are scaled on their own, not the right and bottom edges, so controls of
    // equal size stay equal wherever they sit.
    return CRect(l, tp, l + cx * b.cx / 4, tp + cy * b.cy / 8);
}

namespace {

Kind kindOf(ControlKind k) {
    switch (k) {
    case ControlKind::Button:
        return Kind::Button;
    case ControlKind::Edit:
        return Kind::Edit;
    case ControlKind::Static:
        return Kind::Static;
    case ControlKind::ScrollBar:
        return Kind::ScrollBar;
    case ControlKind::UpDown:
        return Kind::UpDown;
    case ControlKind::Slider:
        return Kind::Slider;
    case ControlKind::Picture:
        return Kind::Picture;
    }
    return Kind::Static;
}

} // namespace

CDialog::CDialog(const DialogTemplate& t, CWnd* parent) : template_(t), parent_(parent) {
    // Commands go through the virtual OnOK and OnCancel, so a derived dialog's overrides run for
    // buttons and keys alike.
    MapCommand(IDOK, BN_CLICKED, [this] { OnOK(); });
    MapCommand(IDCANCEL, BN_CLICKED, [this] { OnCancel(); });
}

CDialog::~CDialog() {
    // While this destructor runs the derived part is already gone, so the call names the version
    // that can still run.
    if (m_hWnd) CDialog::DestroyWindow();
}

BOOL CDialog::createWindow() {
    // A dialog that still has its window keeps it, and the template is not applied a second time.
    if (m_hWnd) return TRUE;
    AfxIsUiThread();
    Window* w = detail::newTopWindow(Kind::Dialog, template_.id, 0);
    {
        ModelLock lock(modelMutex());
        w->dialogTemplate = &template_;
        w->text = template_.caption;
        LOGFONT lf;
        lf.lfFaceName = template_.fontName;
        // A negative lfHeight means character height rather than line height. Points become pixels
        // at 96 per inch: 8 points are 10.67 pixels, stored as -11.
        lf.lfHeight = -static_cast<int>(std::lround(template_.fontSize * 96.0 / 72.0));
        w->font = lf;
        CRect size = MapDialogRect(template_, 0, 0, template_.cx, template_.cy);
        int x = 0, y = 0;
        if (parent_ && parent_->m_hWnd) {
            CRect pr;
            parent_->GetWindowRect(&pr);
            // Centred over the parent: with a parent from 100 to 500 and a dialog 200 wide, the
            // left edge is at 200.
            x = pr.left + (pr.Width() - size.Width()) / 2;
            y = pr.top + (pr.Height() - size.Height()) / 2;
        } else if (QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect g = s->availableGeometry();
            // A dialog larger than the screen starts at the screen's edge instead of beyond it, so
            // its top left corner stays visible.
            x = g.x() + std::max(0, (g.width() - size.Width()) / 2);
            y = g.y() + std::max(0, (g.height() - size.Height()) / 2);
        }
        w->rect = CRect(x, y, x + size.Width(), y + size.Height());
        for (const ControlTemplate& c : template_.controls) {
            auto child = std::make_unique<Window>(kindOf(c.kind), c.id, c.style);
            child->text = c.text;
            child->rect = MapDialogRect(template_, c.x, c.y, c.cx, c.cy);
            // Visibility and enabling come from the template's style bits; a control without
            // WS_VISIBLE starts hidden.
            child->visible = (c.style & WS_VISIBLE) != 0;
            child->enabled = (c.style & WS_DISABLED) == 0;
            child->parent = w;
            child->font = lf;
            w->children.push_back(std::move(child));
        }
        // Dialog and window are linked only once the children are in place, so code that goes
        // through m_hWnd under the lock finds the whole dialog.
        m_hWnd = w;
        w->object = this;
    }
    // The widget comes last, when the model already holds the text, font, rectangle and children.
    detail::createWidget(w);
    return TRUE;
}

BOOL CDialog::Create(CWnd* parent) {
    // Passing no parent keeps the one given to the constructor.
    if (parent) parent_ = parent;
    modal_ = false;
    ended_ = false;
    if (!createWindow()) return FALSE;
    Window* w = m_hWnd;
    BOOL r = FALSE;
    detail::raise([&] { r = OnInitDialog(); });
    // OnInitDialog may have destroyed the dialog, so m_hWnd is tested before w is used again.
    if (!m_hWnd) return FALSE;
    w->initialised = true;
    w->paintPending = true;
    if (w->widget) w->widget->show();
    return TRUE;
}

INT_PTR CDialog::DoModal() {
    modal_ = true;
    ended_ = false;
    // The loop can also end because the window is gone or the program quits; without an EndDialog
    // that counts as Cancel.
    result_ = IDCANCEL;
    if (!createWindow()) return -1;
    Window* w = m_hWnd;
    detail::raise([&] { OnInitDialog(); });
    if (m_hWnd) {
        w->initialised = true;
        w->paintPending = true;
        // A dialog that ended itself in OnInitDialog is never shown, but its window is still
        // destroyed below.
        if (!ended_ && w->widget) {
            if (parent_ && parent_->m_hWnd && parent_->m_hWnd->widget)
                w->widget->setWindowModality(Qt::ApplicationModal);
            w->widget->show();
        }
        if (auto& action = test::detail::nextModalAction(); action && !ended_) {
            // The action is taken out and cleared before it runs, so a modal dialog opened from
            // inside it does not run it again.
            auto a = std::move(action);
            action = nullptr;
            detail::raise([&] { a(this); });
        }
        // The modal loop is the program's main loop while the dialog runs:
        // between passes it sleeps until input, a timer or work handed over
        // by the worker is due.
        auto& loop = platform::EventLoop::instance();
        while (!ended_ && m_hWnd && !loop.quitRequested()) {
            loop.doEvents();
            // The events just handled may have ended the dialog. Without this second test the loop
            // would go to sleep and return only after the next wake-up.
            if (!ended_ && m_hWnd && !loop.quitRequested()) loop.waitIdle();
        }
    }
    // The dialog's own shut-down runs whatever ended it.
    if (m_hWnd) detail::raise([&] { DestroyWindow(); });
    modal_ = false;
    return result_;
}

void CDialog::EndDialog(int result) {
    // The result is stored before the flag that lets DoModal return it.
    result_ = result;
    ended_ = true;
    // A modal loop asleep on the UI thread sees it at once.
    if (!AfxIsUiThread()) platform::EventLoop::instance().wake();
    // A modeless dialog has no loop to destroy its window, so it is only hidden here, and the
    // window remains until DestroyWindow.
    if (!modal_ && m_hWnd) {
        Window* w = m_hWnd;
        if (AfxIsUiThread() && w->widget) w->widget->hide();
    }
}

BOOL CDialog::DestroyWindow() {
    return CWnd::DestroyWindow();
}

BOOL CDialog::OnInitDialog() {
    // FALSE copies from the variables to the controls. This first exchange also attaches the
    // DDX_Control members, so an override must call this method or UpdateData before using them.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL save) {
    // The exchange object carries the direction and the failure flag through DoDataExchange. After
    // the first failure the DDX and DDV helpers return at once, so the user sees one message.
    // Variables stored before it keep their new values.
    CDataExchange dx(this, save);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

void CDialog::OnOK() {
    // Input that fails the exchange leaves the dialog open for correction.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN) {
        if (pMsg->wParam == VK_RETURN) {
            // Enter acts like a click on OK: the control id is in the low word and the
            // notification code in the high word.
            OnCommand(IDOK | (BN_CLICKED << 16), 0);
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE) {
            OnCommand(IDCANCEL | (BN_CLICKED << 16), 0);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    return CWnd::OnCommand(wParam, lParam);
}

// ---- the exchange

namespace {

// Gives null when the dialog has no such control, which DDX_Control passes over without failing
// the exchange.
Window* itemOf(CDataExchange* pDX, int id) {
    CWnd* c = pDX->m_pDlgWnd->GetDlgItem(id);
    return c ? c->m_hWnd : nullptr;
}

// Whole number of the text: blanks around it allowed, nothing else.
bool parseInt(const std::string& text, long long& out) {
    std::size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (n > i && (text[n - 1] == ' ' || text[n - 1] == '\t'))
        --n;
    if (i == n) return false;
    // The text is trimmed and must then be used up entirely: " 42 " gives 42, while "4 2" and
    // "42x" are refused.
    const std::string core = text.substr(i, n - i);
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(core.c_str(), &end, 10);
    // errno catches numbers too large even for long long, which strtoll would otherwise return as
    // the nearest limit.
    return errno == 0 && end && *end == '\0';
}

} // namespace

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    // The exchange runs at every UpdateData, so a control that is already attached is left alone.
    if (pDX->m_bFailed || control.m_hWnd) return;
    if (Window* w = itemOf(pDX, id)) control.Attach(w);
}

void DDX_Check(CDataExchange* pDX, int id, int& value) {
    if (pDX->m_bFailed) return;
    CWnd* c = pDX->m_pDlgWnd->GetDlgItem(id);
    if (!c) return;
    auto* b = static_cast<CButton*>(c);
    if (pDX->m_bSaveAndValidate)
        value = b->GetCheck();
    else
        b->SetCheck(value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value) {
    if (pDX->m_bFailed) return;
    CWnd* c = pDX->m_pDlgWnd->GetDlgItem(id);
    if (!c) return;
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        // Parsing into long long lets numbers beyond int be noticed: 3000000000 parses but is
        // refused. On failure the variable keeps its old value.
        if (!parseInt(c->GetWindowText(), v) || v < INT32_MIN || v > INT32_MAX) {
            AfxMessageBox("Please enter an integer.", MB_OK | MB_ICONWARNING);
            pDX->Fail();
            return;
        }
        value = static_cast<int>(v);
    } else {
        c->SetWindowText(std::to_string(value));
    }
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value) {
    if (pDX->m_bFailed) return;
    CWnd* c = pDX->m_pDlgWnd->GetDlgItem(id);
    if (!c) return;
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        // The sign is checked after parsing, so "-1" is refused instead of wrapping round. Zero
        // passes, and 4294967295 is the largest value accepted.
        if (!parseInt(c->GetWindowText(), v) || v < 0 || v > UINT32_MAX) {
            AfxMessageBox("Please enter a positive integer.", MB_OK | MB_ICONWARNING);
            pDX->Fail();
            return;
        }
        value = static_cast<UINT>(v);
    } else {
        c->SetWindowText(std::to_string(value));
    }
}

void DDX_Text(CDataExchange* pDX, int id, double& value) {
    if (pDX->m_bFailed) return;
    CWnd* c = pDX->m_pDlgWnd->GetDlgItem(id);
    if (!c) return;
    if (pDX->m_bSaveAndValidate) {
        const std::string t = c->GetWindowText();
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(t.c_str(), &end);
        // strtod skips blanks before the number but not after it, so those are passed over here.
        while (end && (*end == ' ' || *end == '\t'))
            ++end;
        // Empty text needs its own test, as strtod then stops at the terminator just as after a
        // full number. The isfinite test refuses "inf" and "nan", which strtod accepts.
        if (t.empty() || errno != 0 || !end || *end != '\0' || !std::isfinite(v)) {
            AfxMessageBox("Please enter a number.", MB_OK | MB_ICONWARNING);
            pDX->Fail();
            return;
        }
        value = v;
    } else {
        // Fifteen significant digits keep binary rounding out of sight: 0.1 is shown as 0.1, not
        // 0.10000000000000001.
        c->SetWindowText(Format("%.*g", 15, value));
    }
}

void DDX_Text(CDataExchange* pDX, int id, std::string& value) {
    if (pDX->m_bFailed) return;
    CWnd* c = pDX->m_pDlgWnd->GetDlgItem(id);
    if (!c) return;
    if (pDX->m_bSaveAndValidate)
        value = c->GetWindowText();
    else
        c->SetWindowText(value);
}

void DDX_Scroll(CDataExchange* pDX, int id, int& value) {
    if (pDX->m_bFailed) return;
    // The cast leaves a null pointer null, so the test after it still catches a missing control.
    auto* c = static_cast<CScrollBar*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (!c) return;
    // Loading goes through SetScrollPos, which clamps, so the range must be set beforehand: 50
    // loaded into a range of 0 to 10 shows 10.
    if (pDX->m_bSaveAndValidate)
        value = c->GetScrollPos();
    else
        c->SetScrollPos(value);
}

void DDX_Slider(CDataExchange* pDX, int id, int& value) {
    if (pDX->m_bFailed) return;
    auto* c = static_cast<CSliderCtrl*>(pDX->m_pDlgWnd->GetDlgItem(id));
    if (!c) return;
    // The slider clamps on loading too, and saving then returns the clamped position rather than
    // the variable's former value.
    if (pDX->m_bSaveAndValidate)
        value = c->GetPos();
    else
        c->SetPos(value);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    // The check applies to saving only, so a value out of range can still be loaded and shown.
    if (pDX->m_bFailed || !pDX->m_bSaveAndValidate) return;
    // Both limits are allowed: with 1 to 10, the values 0 and 11 fail. It tests the variable, so
    // it must come after the DDX call that fills it.
    if (value < minVal || value > maxVal) {
        AfxMessageBox(Format("Please enter an integer between %d and %d.", minVal, maxVal),
                      MB_OK | MB_ICONWARNING);
        pDX->Fail();
    }
}

} // namespace mfc
