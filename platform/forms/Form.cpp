// Forms (top-level windows), the registry of loaded forms, and the screen.
#include "Form.h"
#include "Application.h"
#include "Menu.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace platform::forms {

using namespace detail;

// ---------------------------------------------------------------------------
// Form

struct Form::Impl {
    QObject ctx; // hooks die before the window does
    // Becomes null by itself if Qt destroys the window, and ~Form clears it early. Hide, Refresh,
    // setMousePointer and the modal loop in Show test it before use.
    QPointer<QMainWindow> win;
    QWidget* client = nullptr;
    BorderStyle border = BorderStyle::Sizable;
    bool controlBox = true;
    bool minButton = true;
    bool maxButton = true;
    bool inTaskbar = true;
    int startUp = 0;
    bool placed = false; // moved in code: the start-up position no longer applies
    bool shownOnce = false;
    QObject* keyHook = nullptr;
    // The last key release handled. It is compared by address and never dereferenced, since the
    // event is gone once its delivery ends.
    const QEvent* lastKey = nullptr;

    // BorderStyle::None is not in the list: a borderless form has no edge to drag, but its size
    // limits stay open.
    bool fixedSize() const {
        return border == BorderStyle::FixedSingle || border == BorderStyle::FixedDialog ||
               border == BorderStyle::FixedToolWindow;
    }

    // Rebuilds the whole flag set from the stored fields, so the setters can be called in any
    // order and none undoes another.
    void applyFlags() {
        Qt::WindowFlags f =
            (!inTaskbar || border == BorderStyle::FixedToolWindow) ? Qt::Tool : Qt::Window;
        if (border == BorderStyle::None) {
            f |= Qt::FramelessWindowHint;
        } else {
            // CustomizeWindowHint turns off the default title bar buttons, so only those added
            // below appear. Without a control box the title stands alone.
            f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (controlBox) {
                f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
                // The two dialog-like styles get no minimize or maximize button, whatever
                // minButton and maxButton say; FixedSingle still can.
                const bool dialog =
                    border == BorderStyle::FixedDialog || border == BorderStyle::FixedToolWindow;
                if (minButton && !dialog) f |= Qt::WindowMinimizeButtonHint;
                if (maxButton && !dialog) f |= Qt::WindowMaximizeButtonHint;
            }
        }
        // Qt hides a window when its flags change, so visibility has to be read before
        // setWindowFlags and restored after it.
        const bool visible = win->isVisible();
        win->setWindowFlags(f);
        // A new border style may turn a fixed size into a free one or the reverse; setting the
        // same size again renews the limits.
        resizeTo(win->size());
        if (visible) win->show();
    }

    // The frame's extra size over the client: known once the window manager
    // has framed the window, zero before.
    QSize frameExtra() const { return win->frameGeometry().size() - win->size(); }

    void resizeTo(QSize client) {
        // An outer size smaller than the frame leaves a zero or negative client; it becomes 1 by 1
        // pixel.
        client = client.expandedTo(QSize(1, 1));
        if (fixedSize()) {
            win->setFixedSize(client);
        } else {
            // setFixedSize leaves minimum and maximum equal. Both must be opened again first, or
            // resize would be held to the old size.
            win->setMinimumSize(0, 0);
            win->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            win->resize(client);
        }
    }

    // Width and Height are the outer size, frame included; -1 keeps one.
    void resizeOuter(int width, int height) {
        // With a frame 10 pixels wider than the client, a width worth 400 pixels gives a client of
        // 390. A dimension passed as -1 keeps the client's present value.
        const QSize extra = frameExtra();
        QSize client = win->size();
        if (width >= 0) client.setWidth(toPixels(width) - extra.width());
        if (height >= 0) client.setHeight(toPixels(height) - extra.height());
        if (client != win->size()) resizeTo(client);
    }

    // Centres the form for positions 1 and 2; any other value, or an earlier Move, leaves the
    // place alone. The active window stands for the owner. If there is none, or it is this form,
    // position 1 falls back to the primary screen like position 2.
    void placeAtStartUp() {
        if (placed || (startUp != 1 && startUp != 2)) return;
        QRect area;
        QWidget* owner = QApplication::activeWindow();
        if (startUp == 1 && owner && owner != win)
            area = owner->frameGeometry();
        else if (QScreen* s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        else
            return;
        // The frame is included because move places the frame's corner. On an area of 1920 by 1040
        // at 0,0 the centre is 959,519, so a window of 800 by 600 goes to 559,219.
        const QSize outer = win->frameGeometry().size();
        win->move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
};

// The window gets one empty central widget, which containerWidget hands out as the parent for
// controls. Both hooks set up here live for as long as the form and capture this.
Form::Form(std::string name) : impl_(std::make_unique<Impl>()), name_(std::move(name)) {
    form_ = this;
    auto* w = new QMainWindow;
    w->setObjectName(QString::fromStdString(name_));
    impl_->win = w;
    impl_->client = new QWidget;
    w->setCentralWidget(impl_->client);
    // The user's close button asks the owner; the window itself never closes.
    new EventHook(w, &impl_->ctx, [this](QObject*, QEvent* e) {
        if (e->type() != QEvent::Close) return false;
        // Ignoring the event refuses the close, so the window stays up until a handler or the code
        // below hides it.
        e->ignore();
        // A set onCloseRequest takes over completely: QueryUnloadHandler and UnloadHandler are
        // then not called from here.
        if (onCloseRequest) {
            RaiseEvent(onCloseRequest);
        } else {
            RaiseEvent([this] {
                int cancel = 0;
                // The mode is vbFormControlMenu only while the query runs, so that a later unload
                // from code does not report the user's close button.
                unloadMode_ = vbFormControlMenu;
                if (QueryUnloadHandler) QueryUnloadHandler(cancel);
                unloadMode_ = vbFormCode;
                // Any nonzero cancel keeps the form visible and skips UnloadHandler. Without it
                // the form is hidden here but not deleted.
                if (cancel) return;
                if (UnloadHandler) UnloadHandler();
                Hide();
            });
        }
        return true;
    });
    // Key preview: the application sees a key before its widget does.
    if (QCoreApplication::instance())
        new EventHook(QCoreApplication::instance(), &impl_->ctx, [this](QObject* o, QEvent* e) {
            // This hook sits on the application and is offered the events of every object, so the
            // cheap tests come first.
            if (e->type() != QEvent::KeyPress || !KeyDown) return false;
            auto* target = qobject_cast<QWidget*>(o);
            if (!target || target->window() != impl_->win) return false;
            // A key the focus widget leaves goes on to its parent: seen once.
            QWidget* focus = QApplication::focusWidget();
            // With a focus widget only that widget's own delivery counts; without one, the
            // window's does.
            if (focus ? target != focus : target != impl_->win) return false;
            const auto* k = static_cast<QKeyEvent*>(e);
            int code = k->key();
            if (code >= Qt::Key_A && code <= Qt::Key_Z) code = 'A' + (code - Qt::Key_A);
            // The modifiers add up as bits: Shift with Alt gives 1 + 4 = 5.
            const auto m = k->modifiers();
            const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                              (m & Qt::AltModifier ? 4 : 0);
            RaiseEvent([this, code, shift] { KeyDown(code, shift); });
            // Returning false lets the key travel on to the widget that has the focus.
            return false;
        });
}

// Goes straight to the handler, past the focus and window tests of the real hook; code and shift
// state arrive exactly as given.
void Form::userKeyDown(int keyCode, int shift) {
    if (KeyDown) RaiseEvent([this, keyCode, shift] { KeyDown(keyCode, shift); });
}

namespace {
// Translates Qt's key to the code KeyUp reports. Zero means a key without a code here, and the key
// preview hook then raises nothing.
int keyCodeOf(const QKeyEvent* e) {
    const int k = e->key();
    switch (k) {
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Space:
        return 32;
    default:
        break;
    }
    // Qt numbers digits and letters by their upper-case ASCII codes, so they pass unchanged: Key_A
    // is already 65.
    if ((k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z)) return k;
    // Qt's function keys are consecutive, so F5 gives 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
    return 0;
}
} // namespace

// Keeps at most one hook: switching on twice changes nothing, and switching off deletes it. Before
// the application object exists, switching on has no effect.
void Form::setKeyPreview(bool on) {
    if (!on) {
        delete impl_->keyHook;
        impl_->keyHook = nullptr;
        return;
    }
    if (impl_->keyHook || !QCoreApplication::instance()) return;
    // The application sees a key event once for each widget it is offered
    // to on its way up; the form answers the first only.
    impl_->keyHook = new EventHook(QCoreApplication::instance(), &impl_->ctx,
                                   [this](QObject* watched, QEvent* e) {
                                       // Each key's press comes before its release.
                                       if (e->type() == QEvent::KeyPress) impl_->lastKey = nullptr;
                                       if (e->type() != QEvent::KeyRelease) return false;
                                       auto* ke = static_cast<QKeyEvent*>(e);
                                       auto* w = qobject_cast<QWidget*>(watched);
                                       // A held key sends repeated releases marked as auto-repeat.
                                       // Dropping them leaves one KeyUp, at the real release.
                                       if (!w || w->window() != impl_->win || ke->isAutoRepeat())
                                           return false;
                                       // The same event object comes by again for each parent it
                                       // is offered to. A later release may reuse that address,
                                       // which is why a press clears lastKey above.
                                       if (impl_->lastKey == e) return false;
                                       impl_->lastKey = e;
                                       int code = keyCodeOf(ke);
                                       if (code == 0 || !KeyUp) return false;
                                       const int shift = shiftState();
                                       RaiseEvent([&] { KeyUp(code, shift); });
                                       return false;
                                   });
}

Form::~Form() {
    // A control or menu that outlives the form no longer reports to it.
    for (Control* c : controls_)
        c->owner_ = nullptr;
    for (Menu* m : menus_)
        m->form_ = nullptr;
    // The pointer is cleared before the delete, so that hooks and methods running while the window
    // is torn down find no window instead of a half-destroyed one.
    QMainWindow* w = impl_->win;
    impl_->win = nullptr;
    delete w;
}

std::string Form::Caption() const {
    return ss(impl_->win->windowTitle());
}
void Form::setCaption(const std::string& text) {
    impl_->win->setWindowTitle(qs(text));
}

void Form::setBorderStyle(BorderStyle s) {
    impl_->border = s;
    impl_->applyFlags();
}
void Form::setControlBox(bool on) {
    impl_->controlBox = on;
    impl_->applyFlags();
}
void Form::setMinButton(bool on) {
    impl_->minButton = on;
    impl_->applyFlags();
}
void Form::setMaxButton(bool on) {
    impl_->maxButton = on;
    impl_->applyFlags();
}
void Form::setShowInTaskbar(bool on) {
    impl_->inTaskbar = on;
    impl_->applyFlags();
}
bool Form::ControlBox() const {
    return impl_->controlBox;
}
bool Form::ShowInTaskbar() const {
    return impl_->inTaskbar;
}

// Clears placed, so the last call wins: a position set after a Move applies again. It only matters
// until the first Show, which is when placement happens.
void Form::setStartUpPosition(int p) {
    impl_->startUp = p;
    impl_->placed = false;
}

int Form::Left() const {
    return toTwips(impl_->win->x());
}
int Form::Top() const {
    return toTwips(impl_->win->y());
}
// Measured with the frame, to match what resizeOuter accepts.
int Form::Width() const {
    return toTwips(impl_->win->frameGeometry().width());
}
int Form::Height() const {
    return toTwips(impl_->win->frameGeometry().height());
}
// Goes through Move, so setting one coordinate also switches off the start-up position.
void Form::setLeft(int twips) {
    Move(twips, Top());
}
void Form::setTop(int twips) {
    Move(Left(), twips);
}
// Changes the size only; placed stays as it was, and a centred form is still centred at its first
// Show.
void Form::setWidth(int twips) {
    impl_->resizeOuter(twips, -1);
}
void Form::setHeight(int twips) {
    impl_->resizeOuter(-1, twips);
}

void Form::Move(int left, int top, int width, int height) {
    impl_->resizeOuter(width, height);
    impl_->win->move(toPixels(left), toPixels(top));
    impl_->placed = true;
}

std::string Form::FontName() const {
    return ss(impl_->win->font().family());
}
void Form::setFontName(const std::string& family) {
    // Changes a copy of the present font, so size and weight survive.
    QFont f = impl_->win->font();
    f.setFamily(qs(family));
    impl_->win->setFont(f);
}

void Form::setFontNameOfControls(const std::string& family) {
    // Each control has its own font; the parts inside a control (a combo
    // box's edit field, a tab strip) follow their control's.
    for (Control* c : controls_)
        if (c->FontName() != family) c->setFontName(family);
}

// Reads the mark that setEnabled leaves on this window itself.
bool Form::Enabled() const {
    return !impl_->win->testAttribute(Qt::WA_ForceDisabled);
}
void Form::setEnabled(bool on) {
    impl_->win->setEnabled(on);
}
bool Form::Visible() const {
    return impl_->win->isVisible();
}

// Placement runs once, before the window first appears; later calls leave it where the user or the
// code put it. A modal call returns only when the form is hidden or the program is asked to quit.
void Form::Show(int modal) {
    auto& d = *impl_;
    if (!d.shownOnce) {
        d.shownOnce = true;
        d.placeAtStartUp();
    }
    if (d.win->isVisible()) {
        // Showing a form that is up brings it to the front.
        d.win->raise();
        d.win->activateWindow();
    } else {
        // Qt applies a change of modality only when a window is shown, so it has to be set before
        // show.
        if (modal) d.win->setWindowModality(Qt::ApplicationModal);
        d.win->show();
    }
    if (!modal) return;
    // A modal form is a wait like any other: timers and serial events go on.
    auto& loop = EventLoop::instance();
    while (d.win && d.win->isVisible() && !loop.quitRequested())
        DoEvents();
    // Resets the modality so that a later modeless Show does not block the other windows. If the
    // loop ended on a quit request with the form still up, it is left alone.
    if (d.win && !d.win->isVisible()) d.win->setWindowModality(Qt::NonModal);
}

// Hiding is also what ends a modal Show, whose loop watches the window's visibility.
void Form::Hide() {
    if (impl_->win) impl_->win->hide();
}

void Form::setMousePointer(int pointer) {
    if (!impl_->win) return;
    // Only vbHourglass changes the cursor; any other value restores the inherited one, yet
    // MousePointer() returns the value that was set.
    if (pointer == vbHourglass)
        impl_->win->setCursor(Qt::WaitCursor);
    else
        impl_->win->unsetCursor();
    mousePointer_ = pointer;
}

void Form::Refresh() {
    // repaint draws at once instead of queueing, so progress shows even while the caller keeps the
    // event loop waiting.
    if (impl_->win && impl_->win->isVisible()) impl_->win->repaint();
}

QWidget* Form::containerWidget() const {
    return impl_->client;
}
QWidget* Form::window() const {
    return impl_->win;
}

// Name and index must both match, so an element of a control array is not found with the default
// index of -1.
Control* Form::control(const std::string& name, int index) const {
    for (Control* c : controls_)
        if (c->Index() == index && c->Name() == name) return c;
    return nullptr;
}

Menu* Form::menu(const std::string& name, int index) const {
    for (Menu* m : menus_)
        if (m->Index() == index && m->Name() == name) return m;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Loaded forms

std::vector<FormSlot*>& Forms() {
    // Built on the first call, so a FormRef with static lifetime can register from any source file
    // during start-up. As its constructor makes that call, the list also outlives it.
    static std::vector<FormSlot*> forms;
    return forms;
}

namespace {
// Forms already unloaded and hidden, owned here until CollectUnloadedForms deletes them.
std::vector<std::unique_ptr<Form>>& unloaded() {
    static std::vector<std::unique_ptr<Form>> forms;
    return forms;
}
} // namespace

// Takes ownership and hides the form at once; deletion waits, because one of the form's own
// handlers may be what is calling.
void deferDelete(std::unique_ptr<Form> form) {
    if (!form) return;
    form->Hide();
    unloaded().push_back(std::move(form));
}

void CollectUnloadedForms() {
    // Deleting a form may unload others; go until none is left.
    while (!unloaded().empty()) {
        // The batch is moved out before it is destroyed. A destructor that defers another form
        // then adds to the emptied list, not to the one being cleared, and the loop picks it up.
        auto batch = std::move(unloaded());
        unloaded().clear();
        batch.clear();
    }
}

// ---------------------------------------------------------------------------
// Screen

namespace {
// Without an application or a screen the size is 1024 by 768, so ScreenWidth and ScreenHeight
// never return zero for want of a display.
QSize screenPixels() {
    if (QGuiApplication::instance())
        if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry().size();
    return {1024, 768};
}
} // namespace

int ScreenWidth() {
    return toTwips(screenPixels().width());
}
int ScreenHeight() {
    return toTwips(screenPixels().height());
}

} // namespace platform::forms
