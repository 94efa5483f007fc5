// Windows: the model under its lock, the routing of messages, the UI queue,
// timers, strings and icons.
#include "WindowImpl.h"

#include "platform/mfc/App.h"
#include "platform/mfc/Controls.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/EventLoop.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QImage>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <deque>
#include <limits>
#include <map>
#include <thread>

namespace mfc {

namespace detail {

// The mutex must be recursive because locked code calls functions that lock again: GetDlgItem and
// GetParent call obj() while holding it, and Attach calls Detach. A plain mutex would deadlock
// there.
std::recursive_mutex& modelMutex() {
    static std::recursive_mutex m;
    return m;
}

namespace {

// Serials start at 1 and are not handed out twice, so 0 can stand for no window (see
// captureSerial) and the serial of a destroyed window finds nothing, not a newer window.
std::atomic<std::uint64_t> nextSerial{1};

// Does not own the windows and does not lock: the caller holds modelMutex().
std::map<std::uint64_t, Window*>& registry() {
    static std::map<std::uint64_t, Window*> r;
    return r;
}

// Owns the top windows; a child is owned by its parent's children vector instead. The caller holds
// modelMutex().
std::vector<std::unique_ptr<Window>>& topWindows() {
    static std::vector<std::unique_ptr<Window>> t;
    return t;
}

} // namespace

// Every window enters the registry here and leaves it in the destructor, so findWindow knows a
// window exactly as long as it exists.
Window::Window(Kind k, int id_, DWORD style_)
    : serial(nextSerial++), kind(k), id(id_), style(style_) {
    ModelLock lock(modelMutex());
    registry()[serial] = this;
}

Window::~Window() {
    ModelLock lock(modelMutex());
    registry().erase(serial);
}

Window* Window::topLevel() {
    Window* w = this;
    while (w->parent)
        w = w->parent;
    return w;
}

bool Window::isCheckBox() const {
    if (kind != Kind::Button) return false;
    // The low four bits of a button's style hold its type as one number, not as separate flags, so
    // they are masked out and compared whole.
    DWORD t = style & 0xF;
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX;
}

bool Window::isGroupBox() const {
    return kind == Kind::Button && (style & 0xF) == BS_GROUPBOX;
}

// The object of a window to which the application attached none is made here by kind, so that a
// caller may cast the result to the matching control class. Detach can leave object null again,
// and the next call then makes one. The result may be replaced by a later Attach, so fetch it
// afresh when it is needed.
CWnd* Window::obj() {
    ModelLock lock(modelMutex());
    if (object) return object;
    switch (kind) {
    case Kind::Button:
        ownObject = std::make_unique<CButton>();
        break;
    case Kind::Edit:
        ownObject = std::make_unique<CEdit>();
        break;
    case Kind::Static:
    case Kind::Picture:
        ownObject = std::make_unique<CStatic>();
        break;
    case Kind::ScrollBar:
        ownObject = std::make_unique<CScrollBar>();
        break;
    case Kind::UpDown:
        ownObject = std::make_unique<CSpinButtonCtrl>();
        break;
    case Kind::Slider:
        ownObject = std::make_unique<CSliderCtrl>();
        break;
    case Kind::Dialog:
        ownObject = std::make_unique<CWnd>();
        break;
    }
    // The back pointer is set directly, and the window keeps ownership through ownObject; object
    // itself does not own.
    ownObject->m_hWnd = this;
    object = ownObject.get();
    return object;
}

// The result is only a plain pointer and the lock is released on return. Tasks call this on the UI
// thread, where destroyWindow does its work, so the window cannot vanish between the lookup and
// its use.
Window* findWindow(std::uint64_t serial) {
    ModelLock lock(modelMutex());
    auto it = registry().find(serial);
    return it == registry().end() ? nullptr : it->second;
}

Window* newTopWindow(Kind k, int id, DWORD style) {
    auto w = std::make_unique<Window>(k, id, style);
    Window* raw = w.get();
    ModelLock lock(modelMutex());
    topWindows().push_back(std::move(w));
    return raw;
}

void raise(const std::function<void()>& fn) {
    platform::RaiseEvent(fn);
}

namespace {

void detachObjects(Window* w) {
    // Both objects lose their window while it still exists. When ownObject dies later with the
    // window, ~CWnd finds m_hWnd null and returns at once instead of reaching back into a window
    // being destroyed.
    if (w->object) w->object->m_hWnd = nullptr;
    if (w->ownObject) w->ownObject->m_hWnd = nullptr;
    w->object = nullptr;
}

void stopTimersOf(std::uint64_t serial);

// Prepares a whole subtree for its end, children first: timers stop and objects are detached. It
// frees nothing; that happens when the owning pointer taken out by destroyWindow goes. Runs on the
// UI thread, since the timer list has no lock.
void destroyTree(Window* w) {
    for (auto& c : w->children)
        destroyTree(c.get());
    stopTimersOf(w->serial);
    detachObjects(w);
}

} // namespace

void destroyWindow(Window* w) {
    if (!AfxIsUiThread()) {
        // Only the serial travels to the UI thread. If the window has been destroyed by another
        // path before the task runs, findWindow gives null and the second request does nothing.
        const auto serial = w->serial;
        AfxRunOnUiThread([serial] {
            if (Window* x = findWindow(serial)) destroyWindow(x);
        });
        return;
    }
    destroyWidget(w);
    // Declared outside the locked block so that the window, its children and their own objects are
    // freed after the lock is released and after the window has left its owner's list.
    std::unique_ptr<Window> doomed;
    {
        ModelLock lock(modelMutex());
        destroyTree(w);
        if (w->parent) {
            auto& sib = w->parent->children;
            // A sibling such as an up-down may point to this window as its buddy; the pointer is
            // cleared here because it would otherwise dangle.
            for (auto& b : w->parent->children)
                if (b->buddy == w) b->buddy = nullptr;
            auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == w; });
            if (it != sib.end()) {
                doomed = std::move(*it);
                sib.erase(it);
            }
        } else {
            auto& tops = topWindows();
            auto it = std::find_if(tops.begin(), tops.end(), [&](auto& p) { return p.get() == w; });
            if (it != tops.end()) {
                doomed = std::move(*it);
                tops.erase(it);
            }
        }
    }
    // The window's own objects go with it; an application object was detached.
}

BOOL preTranslate(Window* target, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    const QPoint g = QCursor::pos();
    msg.pt = CPoint(g.x(), g.y());
    BOOL taken = FALSE;
    // The chain is kept as serials, not pointers, because a handler may destroy windows, even the
    // target or its dialog. Each one is looked up again just before its turn, and the first that
    // is gone ends the walk with FALSE. The model lock is released before any handler runs.
    std::vector<std::uint64_t> chain;
    {
        ModelLock lock(modelMutex());
        msg.hwnd = target->obj();
        for (Window* w = target; w; w = w->parent)
            chain.push_back(w->serial);
    }
    // The window itself first, then each parent up to the dialog, as the
    // message pump offers a message.
    for (auto serial : chain) {
        Window* w = findWindow(serial);
        if (!w) break;
        CWnd* o = w->obj();
        raise([&] { taken = o->PreTranslateMessage(&msg); });
        if (taken) return TRUE;
    }
    return FALSE;
}

// ---- the UI thread's queue

namespace {

// A default thread id means that no thread has been recognised as the UI thread yet.
std::atomic<std::thread::id> uiThread{};

class UiQueue final : public platform::EventSource {
public:
    // Due from the moment a task was handed over: a pass that asks finds it
    // ready, whatever its own idea of "now". (The worker does not read the
    // program's clock to say when: a test's virtual clock is the UI thread's.)
    std::optional<double> nextDue() override {
        std::lock_guard<std::mutex> lock(m);
        if (tasks.empty()) return std::nullopt;
        // The lowest double lies before any clock reading, so a waiting task counts as overdue.
        return std::numeric_limits<double>::lowest();
    }
    void dispatch() override { drain(); }
    // Runs the tasks handed over before it started; what they or the worker
    // post meanwhile waits for the next pass, so that a worker posting as fast
    // as it can never keeps the UI thread from its input.
    void drain() {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> lock(m);
            // The swap empties the shared queue under the lock, and the tasks then run without it.
            // A task may call post, which takes the same non-recursive mutex and would deadlock if
            // it were still held.
            batch.swap(tasks);
        }
        while (!batch.empty()) {
            auto t = std::move(batch.front());
            batch.pop_front();
            raise(t);
        }
    }
    // From any thread. A task from another thread also wakes the UI thread
    // from its idle wait.
    void post(std::function<void()> task) {
        {
            std::lock_guard<std::mutex> lock(m);
            tasks.push_back(std::move(task));
        }
        // The wake comes after the task is in the queue, so the woken thread finds it. The UI
        // thread needs no wake for its own posts: it is running already and will reach its next
        // pass.
        if (uiThread.load() != std::this_thread::get_id()) platform::EventLoop::instance().wake();
    }

private:
    std::mutex m;
    std::deque<std::function<void()>> tasks;
};

UiQueue& uiQueue() {
    // Made on the UI thread by the first window or the program's start.
    static UiQueue* q = new UiQueue();
    return *q;
}

} // namespace

// The first thread to get here becomes the UI thread for good, since the exchange succeeds only
// while no id is stored. AfxIsUiThread calls this, and so do the window functions through it, so
// the thread that runs the dialogs must be the first to use any of them.
void ensureUiThread() {
    std::thread::id none{};
    uiThread.compare_exchange_strong(none, std::this_thread::get_id());
    if (uiThread.load() == std::this_thread::get_id()) (void)uiQueue();
}

// ---- timers

namespace {

// One running timer of one window, held in timers(). It names its window by serial and first fires
// one full period after it is made.
class WindowTimer final : public platform::EventSource {
public:
    WindowTimer(std::uint64_t s, UINT_PTR i, double period)
        : serial(s), id(i), period_(period), due_(platform::clock().monotonic() + period) {}
    std::optional<double> nextDue() override { return due_; }
    void dispatch() override {
        // The next due time is set before the handler runs, because OnTimer may call KillTimer,
        // which destroys this object; no member is touched after the handler. It counts from now,
        // so missed periods are dropped: with a period of 0.05 s, a timer due at 1.00 but served
        // at 1.23 is next due at 1.28, once, not several times in a row.
        due_ = platform::clock().monotonic() + period_;
        if (Window* w = findWindow(serial)) {
            CWnd* o = w->obj();
            raise([&] { o->OnTimer(id); });
        }
    }
    std::uint64_t serial;
    UINT_PTR id;

private:
    double period_;
    double due_;
};

// Has no lock: SetTimer and KillTimer refuse other threads, and destroyWindow moves itself to the
// UI thread before it stops timers.
std::vector<std::unique_ptr<WindowTimer>>& timers() {
    static std::vector<std::unique_ptr<WindowTimer>> t;
    return t;
}

void stopTimersOf(std::uint64_t serial) {
    auto& t = timers();
    t.erase(std::remove_if(t.begin(), t.end(), [&](auto& p) { return p->serial == serial; }),
            t.end());
}

} // namespace

} // namespace detail

using detail::Kind;
using detail::ModelLock;
using detail::modelMutex;
using detail::Window;

bool AfxIsUiThread() {
    detail::ensureUiThread();
    return detail::uiThread.load() == std::this_thread::get_id();
}

// On the UI thread the task runs inside this call, ahead of tasks already queued. From elsewhere
// it is only queued, so the caller must not count on its effect after the return, and whatever the
// task captures has to outlive the caller's frame.
void AfxRunOnUiThread(std::function<void()> task) {
    if (AfxIsUiThread()) {
        detail::raise(task);
        return;
    }
    detail::uiQueue().post(std::move(task));
}

void AfxPumpUiQueue() {
    // By hand (tests): also what the tasks themselves post, a bounded number
    // of rounds, so that a worker posting on and on cannot hold the caller.
    if (!AfxIsUiThread()) return;
    // A task that posts itself again each time it runs is served 64 times here and then stays
    // queued for the next pass.
    for (int round = 0; round < 64 && detail::uiQueue().nextDue(); ++round)
        detail::uiQueue().drain();
}

// ---- CCmdTarget

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::MapCommand(UINT id, int code, std::function<void()> handler) {
    // A single id is stored as a range of one, so OnCmdMsg needs only one kind of entry; the
    // wrapper drops the id the handler did not ask for.
    map_.push_back({id, id, code, [h = std::move(handler)](UINT) { h(); }});
}

void CCmdTarget::MapCommandRange(UINT firstId, UINT lastId, int code,
                                 std::function<void(UINT)> handler) {
    map_.push_back({firstId, lastId, code, std::move(handler)});
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, AFX_CMDHANDLERINFO*) {
    // The entries mapped last (the most derived class's) win.
    for (auto it = map_.rbegin(); it != map_.rend(); ++it) {
        if (nID >= it->first && nID <= it->last && nCode == it->code) {
            // The handler is copied before the call because it may map further commands, which can
            // move the entries of map_, or destroy this object. Either would pull the function
            // away while it runs.
            auto h = it->handler;
            h(nID);
            return TRUE;
        }
    }
    return FALSE;
}

// ---- CWnd

CWnd::CWnd() = default;

// Only an object that made its window with CreateChild, and is still the one attached, takes the
// window down with it. In other cases, as for a member attached to a template's control, the
// window lives on and falls back to its own object.
CWnd::~CWnd() {
    if (!m_hWnd) return;
    Window* w = m_hWnd;
    bool destroy = false;
    {
        ModelLock lock(modelMutex());
        destroy = w->createdByObject && w->object == this;
    }
    if (destroy) {
        if (AfxIsUiThread()) {
            detail::destroyWindow(w);
        } else {
            // Off the UI thread the destruction is only queued, and this object will be gone when
            // it runs. Detaching first makes sure the window no longer points to it.
            Detach();
            detail::destroyWindow(w);
        }
    } else {
        Detach();
    }
}

void CWnd::Attach(Window* w) {
    ModelLock lock(modelMutex());
    if (m_hWnd == w) return;
    if (m_hWnd) Detach();
    m_hWnd = w;
    w->object = this;
}

void CWnd::Detach() {
    ModelLock lock(modelMutex());
    if (!m_hWnd) return;
    // Another object may have been attached to the window since; then only this object's pointer
    // is dropped and the window's link stays. Otherwise the window returns to its own object, if
    // it has one, and loses createdByObject, so it no longer depends on the life of the object
    // that made it.
    if (m_hWnd->object == this) {
        m_hWnd->object = m_hWnd->ownObject.get();
        m_hWnd->createdByObject = false;
    }
    m_hWnd = nullptr;
}

BOOL CWnd::CreateChild(const std::string& kind, const std::string& text, DWORD style,
                       const CRect& rect, CWnd* parent, UINT id) {
    if (!parent || !parent->m_hWnd) return FALSE;
    // A kind not named below becomes a Static.
    Kind k = Kind::Static;
    if (kind == "Button")
        k = Kind::Button;
    else if (kind == "Edit")
        k = Kind::Edit;
    else if (kind == "ScrollBar")
        k = Kind::ScrollBar;
    else if (kind == "UpDown")
        k = Kind::UpDown;
    else if (kind == "Slider")
        k = Kind::Slider;
    // An object holds one window at a time: creating again destroys the former one first.
    if (m_hWnd) DestroyWindow();
    Window* w = nullptr;
    {
        ModelLock lock(modelMutex());
        auto child = std::make_unique<Window>(k, static_cast<int>(id), style);
        w = child.get();
        w->text = text;
        w->rect = rect;
        w->visible = (style & WS_VISIBLE) != 0;
        w->enabled = (style & WS_DISABLED) == 0;
        w->parent = parent->m_hWnd;
        // The font is taken over once, at creation; SetFont on the parent later does not change it
        // in the child's model.
        w->font = parent->m_hWnd->font;
        parent->m_hWnd->children.push_back(std::move(child));
        m_hWnd = w;
        w->object = this;
        w->createdByObject = true;
    }
    if (AfxIsUiThread()) {
        detail::createWidget(w);
    } else {
        // The model is complete at this point and can be read or changed at once. The widget
        // follows on the UI thread, unless the window has been destroyed by then.
        const auto serial = w->serial;
        AfxRunOnUiThread([serial] {
            if (Window* x = detail::findWindow(serial)) detail::createWidget(x);
        });
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    Window* w = m_hWnd;
    // The object lets go first, so it is free for another window at once, even when the
    // destruction itself is queued from another thread.
    Detach();
    detail::destroyWindow(w);
    return TRUE;
}

int CWnd::GetDlgCtrlID() const {
    ModelLock lock(modelMutex());
    return m_hWnd ? m_hWnd->id : 0;
}

// Looks at direct children only. When several share an id, the first in creation order is
// returned, so a repeated id hides the later ones.
CWnd* CWnd::GetDlgItem(int id) const {
    ModelLock lock(modelMutex());
    if (!m_hWnd) return nullptr;
    for (auto& c : m_hWnd->children)
        if (c->id == id) return c->obj();
    return nullptr;
}

CWnd* CWnd::GetParent() const {
    ModelLock lock(modelMutex());
    if (!m_hWnd || !m_hWnd->parent) return nullptr;
    return m_hWnd->parent->obj();
}

CWnd* CWnd::GetWindow(UINT cmd) const {
    ModelLock lock(modelMutex());
    if (!m_hWnd) return nullptr;
    if (cmd == GW_CHILD) return m_hWnd->children.empty() ? nullptr : m_hWnd->children[0]->obj();
    if (cmd == GW_HWNDNEXT && m_hWnd->parent) {
        auto& sib = m_hWnd->parent->children;
        // The order of the children vector is the order of the walk. The test is written as i + 1
        // < size because size - 1 would wrap round for an empty list; the last child has no
        // successor and gives null.
        for (std::size_t i = 0; i + 1 < sib.size(); ++i)
            if (sib[i].get() == m_hWnd) return sib[i + 1]->obj();
    }
    return nullptr;
}

void CWnd::SetWindowText(const std::string& text) {
    if (!m_hWnd) return;
    Window* w = m_hWnd;
    bool isEdit = false;
    {
        ModelLock lock(modelMutex());
        w->text = text;
        isEdit = w->kind == Kind::Edit;
    }
    detail::requestSync(w);
    // An edit reports every text set, also the same text again.
    if (isEdit) detail::notifyParent(w, EN_CHANGE);
}

std::string CWnd::GetWindowText() const {
    ModelLock lock(modelMutex());
    return m_hWnd ? m_hWnd->text : std::string();
}

void CWnd::SetDlgItemText(int id, const std::string& text) {
    if (CWnd* c = GetDlgItem(id)) c->SetWindowText(text);
}

std::string CWnd::GetDlgItemText(int id) const {
    CWnd* c = GetDlgItem(id);
    return c ? c->GetWindowText() : std::string();
}

// The unsigned form writes the same 32 bits as a non-negative number: -1 becomes "-1" when signed
// and "4294967295" otherwise.
void CWnd::SetDlgItemInt(int id, int value, BOOL isSigned) {
    if (isSigned)
        SetDlgItemText(id, std::to_string(value));
    else
        SetDlgItemText(id, std::to_string(static_cast<unsigned>(value)));
}

int CWnd::GetDlgItemInt(int id, BOOL* ok, BOOL isSigned) const {
    const std::string t = GetDlgItemText(id);
    std::size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    bool neg = false;
    // The sign is consumed only when signed numbers are wanted; otherwise it stays in place, no
    // digit is found and the call fails.
    if (isSigned && i < t.size() && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    long long v = 0;
    std::size_t start = i;
    // Reading stops at the first character that is not a digit, so " -12px" gives -12. The bound
    // on v ends the loop long before a long long could overflow: for "99999999999" it stops after
    // ten digits at 9999999999, which the range test below then refuses.
    while (i < t.size() && t[i] >= '0' && t[i] <= '9' && v < (1LL << 33))
        v = v * 10 + (t[i++] - '0');
    // The negative limit is one larger, so "-2147483648" is accepted and "2147483648" is not. The
    // value is negated as a long long, where that cannot overflow.
    const bool good = i > start && v <= (neg ? 2147483648LL : 2147483647LL);
    if (ok) *ok = good ? TRUE : FALSE;
    if (!good) return 0;
    return static_cast<int>(neg ? -v : v);
}

void CWnd::GetClientRect(CRect* rect) const {
    ModelLock lock(modelMutex());
    if (!m_hWnd) {
        *rect = CRect();
        return;
    }
    *rect = CRect(0, 0, m_hWnd->rect.Width(), m_hWnd->rect.Height());
}

namespace {
// Adds up the offsets from the window to its top window, whose rectangle is in screen pixels: a
// control at (10, 20) in a dialog at (100, 50) starts at (110, 70). The caller holds the model
// lock.
CPoint screenOrigin(const Window* w) {
    CPoint p;
    for (const Window* x = w; x; x = x->parent) {
        p.x += x->rect.left;
        p.y += x->rect.top;
    }
    return p;
}
} // namespace

void CWnd::GetWindowRect(CRect* rect) const {
    ModelLock lock(modelMutex());
    if (!m_hWnd) {
        *rect = CRect();
        return;
    }
    CPoint o = screenOrigin(m_hWnd);
    *rect = CRect(o.x, o.y, o.x + m_hWnd->rect.Width(), o.y + m_hWnd->rect.Height());
}

void CWnd::ScreenToClient(CPoint* p) const {
    ModelLock lock(modelMutex());
    if (!m_hWnd) return;
    CPoint o = screenOrigin(m_hWnd);
    p->x -= o.x;
    p->y -= o.y;
}

void CWnd::ScreenToClient(CRect* r) const {
    ModelLock lock(modelMutex());
    if (!m_hWnd) return;
    CPoint o = screenOrigin(m_hWnd);
    r->OffsetRect(-o.x, -o.y);
}

void CWnd::ClientToScreen(CPoint* p) const {
    ModelLock lock(modelMutex());
    if (!m_hWnd) return;
    CPoint o = screenOrigin(m_hWnd);
    p->x += o.x;
    p->y += o.y;
}

void CWnd::ClientToScreen(CRect* r) const {
    ModelLock lock(modelMutex());
    if (!m_hWnd) return;
    CPoint o = screenOrigin(m_hWnd);
    r->OffsetRect(o.x, o.y);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
    if (!m_hWnd) return;
    {
        ModelLock lock(modelMutex());
        // A negative width or height is stored as zero, so the model keeps no rectangle turned
        // inside out.
        m_hWnd->rect = CRect(x, y, x + std::max(0, width), y + std::max(0, height));
    }
    detail::requestSync(m_hWnd);
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
    if (!m_hWnd) return FALSE;
    CRect r;
    {
        ModelLock lock(modelMutex());
        r = m_hWnd->rect;
    }
    // The move keeps the old size, and the size is then measured from the moved corner, so the
    // order matters. A window at (10, 20), 100 by 30, moved to (5, 5) with SWP_NOSIZE ends as (5,
    // 5, 105, 35). The stacking argument has no effect.
    if (!(flags & SWP_NOMOVE)) r = CRect(x, y, x + r.Width(), y + r.Height());
    if (!(flags & SWP_NOSIZE)) r.right = r.left + cx, r.bottom = r.top + cy;
    MoveWindow(r);
    return TRUE;
}

BOOL CWnd::ShowWindow(int cmd) {
    if (!m_hWnd) return FALSE;
    bool was = false;
    {
        ModelLock lock(modelMutex());
        was = m_hWnd->visible;
        // Any command but SW_HIDE counts as visible, so a minimised window stays visible in the
        // model. The return value is the visibility before the call, not success.
        m_hWnd->visible = cmd != SW_HIDE;
        if (!m_hWnd->parent) {
            if (cmd == SW_MAXIMIZE)
                m_hWnd->windowState = SW_SHOWMAXIMIZED;
            else if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED)
                m_hWnd->windowState = SW_SHOWMINIMIZED;
            else if (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL)
                m_hWnd->windowState = SW_SHOWNORMAL;
        }
    }
    detail::requestSync(m_hWnd);
    return was ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const {
    ModelLock lock(modelMutex());
    if (!m_hWnd) return FALSE;
    // A window counts as visible only if all its parents are, so a control shown inside a hidden
    // dialog gives FALSE.
    for (Window* w = m_hWnd; w; w = w->parent)
        if (!w->visible) return FALSE;
    return TRUE;
}

BOOL CWnd::IsIconic() const {
    ModelLock lock(modelMutex());
    return m_hWnd && m_hWnd->windowState == SW_SHOWMINIMIZED;
}

BOOL CWnd::IsZoomed() const {
    ModelLock lock(modelMutex());
    return m_hWnd && m_hWnd->windowState == SW_SHOWMAXIMIZED;
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_hWnd) return FALSE;
    bool was = false;
    {
        ModelLock lock(modelMutex());
        was = m_hWnd->enabled;
        m_hWnd->enabled = enable != 0;
    }
    detail::requestSync(m_hWnd);
    return was ? FALSE : TRUE; // nonzero when it was disabled
}

BOOL CWnd::IsWindowEnabled() const {
    ModelLock lock(modelMutex());
    return m_hWnd && m_hWnd->enabled;
}

DWORD CWnd::GetStyle() const {
    ModelLock lock(modelMutex());
    if (!m_hWnd) return 0;
    DWORD s = m_hWnd->style;
    if (m_hWnd->visible) s |= WS_VISIBLE;
    return s;
}

void CWnd::Invalidate(BOOL) {
    if (!m_hWnd) return;
    const auto serial = m_hWnd->serial;
    AfxRunOnUiThread([serial] {
        if (Window* w = detail::findWindow(serial)) {
            // This mark is what UpdateWindow looks for. On the UI thread the task runs at once, so
            // Invalidate followed by UpdateWindow paints before the second call returns.
            w->paintPending = true;
            if (w->widget) w->widget->update();
        }
    });
}

void CWnd::UpdateWindow() {
    if (!m_hWnd || !AfxIsUiThread()) return;
    Window* w = m_hWnd;
    if (w->widget && w->paintPending) w->widget->repaint();
}

void CWnd::SetFont(CFont* font, BOOL) {
    if (!m_hWnd || !font) return;
    {
        ModelLock lock(modelMutex());
        m_hWnd->font = font->LogFont();
    }
    detail::requestSync(m_hWnd);
}

CFont* CWnd::GetFont() const {
    ModelLock lock(modelMutex());
    if (!m_hWnd || !m_hWnd->font) return nullptr;
    // The window owns one CFont and refills it on each call. Callers must not delete it, and a
    // pointer kept from an earlier call shows the newer font after the next one.
    if (!m_hWnd->fontObject) m_hWnd->fontObject = std::make_unique<CFont>();
    m_hWnd->fontObject->CreateFontIndirect(*m_hWnd->font);
    return m_hWnd->fontObject.get();
}

void CWnd::SetIcon(HICON__* icon, BOOL) {
    if (!m_hWnd || !icon) return;
    const auto serial = m_hWnd->serial;
    // The image is taken by value, so the queued task does not depend on the icon object.
    QImage img = icon->image;
    AfxRunOnUiThread([serial, img] {
        if (Window* w = detail::findWindow(serial))
            if (w->widget) w->widget->setWindowIcon(QIcon(QPixmap::fromImage(img)));
    });
}

CDC* CWnd::GetDC() {
    if (!m_hWnd) return nullptr;
    // The context is allocated for the caller, who must hand it back to ReleaseDC, which deletes
    // it.
    return new CClientDC(this);
}

int CWnd::ReleaseDC(CDC* dc) {
    delete dc;
    return 1;
}

CWnd* CWnd::SetFocus() {
    CWnd* old = GetFocus();
    if (m_hWnd && AfxIsUiThread() && m_hWnd->widget) m_hWnd->widget->setFocus();
    return old;
}

CWnd* CWnd::GetFocus() {
    if (!AfxIsUiThread()) return nullptr;
    // The focus may sit on an inner widget that carries no serial, so the search climbs the
    // parents until it meets one belonging to a living window.
    for (QWidget* f = QApplication::focusWidget(); f; f = f->parentWidget()) {
        QVariant v = f->property("mfcSerial");
        if (v.isValid())
            if (Window* w = detail::findWindow(v.toULongLong())) return w->obj();
    }
    return nullptr;
}

namespace {
// Held as a serial, so GetCapture gives null once the capturing window is destroyed, without any
// clean-up; 0 means no capture.
std::uint64_t captureSerial = 0;
}

CWnd* CWnd::SetCapture() {
    CWnd* old = GetCapture();
    captureSerial = m_hWnd ? m_hWnd->serial : 0;
    return old;
}

void CWnd::ReleaseCapture() {
    captureSerial = 0;
}

CWnd* CWnd::GetCapture() {
    if (!captureSerial) return nullptr;
    Window* w = detail::findWindow(captureSerial);
    return w ? w->obj() : nullptr;
}

CMenu* CWnd::GetSystemMenu(BOOL) {
    if (!m_hWnd) return nullptr;
    // A child gives the menu of its top window. The menu is part of that window and must not be
    // used after it is destroyed.
    return &m_hWnd->topLevel()->systemMenu;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
    if (!m_hWnd || !AfxIsUiThread()) return 0;
    // Setting a timer with an id already in use replaces it, so a window has at most one timer per
    // id and its period starts anew.
    KillTimer(id);
    detail::timers().push_back(
        std::make_unique<detail::WindowTimer>(m_hWnd->serial, id, std::max(1u, elapseMs) / 1000.0));
    return id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    if (!m_hWnd || !AfxIsUiThread()) return FALSE;
    auto& t = detail::timers();
    const auto serial = m_hWnd->serial;
    auto before = t.size();
    t.erase(std::remove_if(t.begin(), t.end(),
                           [&](auto& p) { return p->serial == serial && p->id == id; }),
            t.end());
    return t.size() != before;
}

// TRUE means only that the message was queued. If the window is gone when its turn comes, it is
// dropped silently, as is a message below WM_USER that has no case here.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return FALSE;
    const auto serial = m_hWnd->serial;
    auto task = [serial, message, wParam, lParam] {
        Window* w = detail::findWindow(serial);
        if (!w) return;
        CWnd* o = w->obj();
        switch (message) {
        case WM_COMMAND:
            o->OnCommand(wParam, lParam);
            break;
        case WM_CLOSE:
            o->OnClose();
            break;
        case WM_SYSCOMMAND:
            o->OnSysCommand(static_cast<UINT>(wParam), lParam);
            break;
        case WM_TIMER:
            o->OnTimer(wParam);
            break;
        case WM_PAINT:
            o->Invalidate();
            break;
        default:
            if (message >= WM_USER) o->OnUserMessage(message, wParam, lParam);
        }
    };
    if (AfxIsUiThread()) {
        // Posted, not sent: it runs at the next pass, after the caller returns.
        detail::uiQueue().post(task);
    } else {
        AfxRunOnUiThread(task);
    }
    return TRUE;
}

int CWnd::MessageBox(const std::string& text, const std::string& caption, UINT type) {
    (void)caption;
    return AfxMessageBox(text, type);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    // The low 16 bits carry the control's id and the next 16 the notification code: 0x030003E8 is
    // id 1000 with code 768.
    const UINT id = static_cast<UINT>(wParam & 0xFFFF);
    const int code = static_cast<int>((wParam >> 16) & 0xFFFF);
    return OnCmdMsg(id, code, nullptr, nullptr);
}

void CWnd::OnPaint() {}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnSysCommand(UINT id, LPARAM) {
    switch (id) {
    case SC_CLOSE:
        OnClose();
        break;
    case SC_MINIMIZE:
        ShowWindow(SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(SW_RESTORE);
        break;
    default:
        break;
    }
}
void CWnd::OnClose() {
    // Closing a dialog is treated as a cancel, so its own OnCancel decides what happens; any other
    // window is simply destroyed.
    if (auto* d = dynamic_cast<CDialog*>(this))
        d->OnCancel();
    else
        DestroyWindow();
}
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {}
void CWnd::OnVScroll(UINT, UINT, CWnd*) {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnLButtonDblClk(UINT, CPoint) {}
void CWnd::OnRButtonDown(UINT, CPoint) {}
void CWnd::OnRButtonUp(UINT, CPoint) {}
void CWnd::OnRButtonDblClk(UINT, CPoint) {}
void CWnd::OnMouseMove(UINT, CPoint) {}
BOOL CWnd::OnHelpInfo(void*) {
    return FALSE;
}
HICON__* CWnd::OnQueryDragIcon() {
    return nullptr;
}
LRESULT CWnd::OnUserMessage(UINT, WPARAM, LPARAM) {
    return 0;
}
void* CWnd::CtlColor(CDC*, UINT) {
    return nullptr;
}

void CWnd::BeginMoveWithMouse() {
    if (!m_hWnd || !AfxIsUiThread()) return;
    Window* top = m_hWnd->topLevel();
    // The native window handle is null until Qt has created the platform window, so both levels
    // are checked.
    if (top->widget && top->widget->windowHandle()) top->widget->windowHandle()->startSystemMove();
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const std::string& text) {
    items_.push_back({flags, id, text});
    return TRUE;
}

// ---- strings and icons

namespace {
// Guards the two tables below, which do not lock by themselves. It is separate from the model
// lock, so loading a string does not wait for window calls.
std::mutex resourceMutex;
std::map<UINT, std::string>& strings() {
    static std::map<UINT, std::string> s;
    return s;
}
std::map<UINT, std::unique_ptr<HICON__>>& icons() {
    static std::map<UINT, std::unique_ptr<HICON__>> i;
    return i;
}
} // namespace

void AfxRegisterString(UINT id, const std::string& text) {
    std::lock_guard<std::mutex> lock(resourceMutex);
    strings()[id] = text;
}

std::string AfxLoadString(UINT id) {
    std::lock_guard<std::mutex> lock(resourceMutex);
    auto it = strings().find(id);
    return it == strings().end() ? std::string() : it->second;
}

void AfxRegisterIcon(UINT id, const std::string& imageFile) {
    auto icon = std::make_unique<HICON__>();
    // The file is read before the lock is taken, so slow disk access does not hold up other
    // lookups. A file that cannot be loaded leaves a null image, which AfxLoadIcon replaces with
    // the plain square.
    icon->image.load(QString::fromStdString(imageFile));
    std::lock_guard<std::mutex> lock(resourceMutex);
    icons()[id] = std::move(icon);
}

HICON__* AfxLoadIcon(UINT id) {
    std::lock_guard<std::mutex> lock(resourceMutex);
    // The table owns the icon and callers must not delete it. The pointer stays the same on
    // repeated calls, until AfxRegisterIcon replaces the entry for that id and frees the old one.
    auto& slot = icons()[id];
    if (!slot) slot = std::make_unique<HICON__>();
    if (slot->image.isNull()) {
        slot->image = QImage(32, 32, QImage::Format_RGB32);
        slot->image.fill(QColor(0x20, 0x60, 0xA0));
    }
    return slot.get();
}

} // namespace mfc
