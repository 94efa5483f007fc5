// The widgets that show windows, and the input they turn into messages.
#include "WindowImpl.h"

#include "platform/mfc/App.h"
#include "platform/mfc/Controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace mfc::detail {

// Only the magnitude of lfHeight counts, so -16 and 16 both give 16 pixels, and 0 falls back to
// 13. Weight is reduced to two steps: a weight of 600 lies below FW_BOLD (700) and comes out
// normal.
QFont toQFont(const LOGFONT& lf) {
    QFont f(QString::fromStdString(lf.lfFaceName));
    int h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
    f.setPixelSize(h > 0 ? h : 13);
    f.setWeight(lf.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    return f;
}

QFont defaultFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    return f;
}

// Runs the window's CtlColor against an image instead of the screen, so that what the hook painted
// can be measured by markRoom as well as drawn. The transparent fill matters: alpha 0 is how an
// untouched pixel is recognised later. Each side is at least 1 because a QImage with a zero side
// is null and cannot be painted on.
QImage colourHookLayer(Window* w, QSize size) {
    QImage layer(std::max(1, size.width()), std::max(1, size.height()),
                 QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    CWnd* o = w->obj();
    CDC dc;
    attachImage(dc, &layer);
    mfc::detail::raise([&] { o->CtlColor(&dc, 0); });
    return layer;
}

// Looks at no more than the first 8 columns and keeps the last one holding a pixel that is not
// fully transparent. A gap does not end the search. A bar in columns 0 to 3 gives right = 3 and a
// result of 5, so column 4 stays free. A hook that fills the whole layer gives 7 + 2 = 9, and one
// that paints nothing gives 0.
int markRoom(const QImage& layer) {
    // The columns painted from the left edge on, and one of space after them.
    const int limit = std::min(layer.width(), 8);
    int right = -1;
    for (int x = 0; x < limit; ++x)
        for (int y = 0; y < layer.height(); ++y)
            if (qAlpha(layer.pixel(x, y)) != 0) {
                right = x;
                break;
            }
    return right < 0 ? 0 : right + 2;
}

// Runs the colour hook again on a fresh layer, so a call has whatever side effects CtlColor has.
// Without a widget there is no size to draw at and the answer is 0.
int checkMarkRoom(Window* w) {
    QWidget* x = w->widget.data();
    return x ? markRoom(colourHookLayer(w, x->size())) : 0;
}

// Holds surfaceMutex for the life of the object, so the image cannot be painted or replaced
// meanwhile. modelMutex is taken inside it, just long enough to copy the size. That fixes the lock
// order as surface first, then model; taking them the other way round elsewhere could deadlock.
SurfaceAccess::SurfaceAccess(Window* w) : window(w), lock(w->surfaceMutex) {
    CSize size;
    {
        ModelLock l(modelMutex());
        size = CSize(w->rect.Width(), w->rect.Height());
    }
    // The surface follows the window's size lazily, at the next access. Old content is kept at the
    // top left: growing from 100 x 50 to 120 x 50 leaves 20 transparent columns on the right, and
    // shrinking crops.
    if (w->surface.width() != size.cx || w->surface.height() != size.cy) {
        QImage next(std::max(1, size.cx), std::max(1, size.cy),
                    QImage::Format_ARGB32_Premultiplied);
        next.fill(Qt::transparent);
        if (!w->surface.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, w->surface);
        }
        w->surface = std::move(next);
    }
}

// The lock is released before the repaint is requested, because paintEvent takes the same mutex to
// draw the surface. The task carries the serial and not the pointer, since the window may be gone
// by the time it runs.
SurfaceAccess::~SurfaceAccess() {
    lock.unlock();
    const auto serial = window->serial;
    AfxRunOnUiThread([serial] {
        if (Window* w = findWindow(serial))
            if (w->widget) w->widget->update();
    });
}

namespace {

// Maps a Qt key to a virtual key code, or to 0 for a key that has none here; Shown::event does not
// offer such keys for translation. Letters give the upper-case code whatever the Shift state:
// Key_C becomes 'A' + 2, which is 'C'.
UINT vkOf(const QKeyEvent* e) {
    const int k = e->key();
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Delete:
        return VK_DELETE;
    // Qt reports Shift+Tab as a key of its own, Backtab. Both become VK_TAB, so the direction has
    // to be read from the Shift state.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_F1:
        return VK_F1;
    default:
        break;
    }
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 'A' + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return '0' + (k - Qt::Key_0);
    return 0;
}

// Qt's buttons() is the state after the event. On a release it no longer holds the released
// button, so letting go of the left button alone gives no MK_LBUTTON.
UINT mouseFlags(const QMouseEvent* e) {
    UINT f = 0;
    if (e->buttons() & Qt::LeftButton) f |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton) f |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier) f |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

// Packs x into the low 16 bits and y into the high 16: (10, 20) becomes 20 * 65536 + 10 = 1310730.
// An x of -1 is stored as 0xFFFF, so a reader has to take each half as a signed 16-bit value.
LPARAM pointParam(CPoint p) {
    return static_cast<LPARAM>((p.x & 0xFFFF) | ((p.y & 0xFFFF) << 16));
}

// The message a mouse event is, or 0.
UINT mouseMessage(const QEvent* e) {
    // Only a mouse event may be taken as one.
    auto button = [e] { return static_cast<const QMouseEvent*>(e)->button(); };
    // The type is tested before the button lambda is called, which keeps its cast valid. Buttons
    // other than left and right give 0, and Shown::event then passes the event straight to the
    // toolkit's widget.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        return button() == Qt::RightButton  ? WM_RBUTTONDOWN
               : button() == Qt::LeftButton ? WM_LBUTTONDOWN
                                            : 0;
    case QEvent::MouseButtonRelease:
        return button() == Qt::RightButton  ? WM_RBUTTONUP
               : button() == Qt::LeftButton ? WM_LBUTTONUP
                                            : 0;
    case QEvent::MouseButtonDblClick:
        return button() == Qt::RightButton  ? WM_RBUTTONDBLCLK
               : button() == Qt::LeftButton ? WM_LBUTTONDBLCLK
                                            : 0;
    case QEvent::MouseMove:
        return WM_MOUSEMOVE;
    default:
        return 0;
    }
}

// Runs a window's mouse handler for a message.
void mouseHandler(CWnd* o, UINT msg, UINT flags, CPoint p) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        o->OnLButtonDown(flags, p);
        break;
    case WM_LBUTTONUP:
        o->OnLButtonUp(flags, p);
        break;
    case WM_LBUTTONDBLCLK:
        o->OnLButtonDblClk(flags, p);
        break;
    case WM_RBUTTONDOWN:
        o->OnRButtonDown(flags, p);
        break;
    case WM_RBUTTONUP:
        o->OnRButtonUp(flags, p);
        break;
    case WM_RBUTTONDBLCLK:
        o->OnRButtonDblClk(flags, p);
        break;
    case WM_MOUSEMOVE:
        o->OnMouseMove(flags, p);
        break;
    default:
        break;
    }
}

// The window's system menu, where a user looks for it: the window system's
// own menu cannot carry the items a program appends, so the dialog opens it
// itself, from Alt+Space and from the button at its top-left corner. The
// standard items come first, in the toolkit's language, then the program's.
void popupSystemMenu(std::uint64_t serial, const QPoint& global) {
    // The menu belongs to the top-level window, so a serial of any control in the dialog will do.
    Window* w = findWindow(serial);
    if (!w) return;
    Window* top = w->topLevel();
    QWidget* shown = top->widget.data();
    if (!shown) return;
    const DialogTemplate* t = top->dialogTemplate;
    // The program's items are copied under the lock, and the lock is dropped before the menu
    // opens. exec runs an event loop of its own, and handlers called from it take the same lock.
    std::vector<CMenu::Item> items;
    {
        ModelLock lock(modelMutex());
        items = top->systemMenu.Items();
    }
    const bool maximized = shown->windowState() & Qt::WindowMaximized;
    const bool minimized = shown->windowState() & Qt::WindowMinimized;
    QMenu menu(shown);
    menu.setObjectName(QStringLiteral("mfcSystemMenu"));
    // The command id travels in the action's data, which is where it is read back from once the
    // user has chosen.
    auto add = [&menu](const QString& text, UINT id, bool enabled) {
        QAction* a = menu.addAction(text);
        a->setData(QVariant::fromValue<uint>(id));
        a->setEnabled(enabled);
    };
    // Restore is offered as soon as either size box exists, but is enabled only while the window
    // is maximized or minimized. Without both boxes the menu starts at Close, with no separator
    // above it.
    const bool sizes = t && (t->minimizeBox || t->maximizeBox);
    if (sizes)
        add(QCoreApplication::translate("QMdiSubWindow", "&Restore"), SC_RESTORE,
            maximized || minimized);
    if (t && t->minimizeBox)
        add(QCoreApplication::translate("QMdiSubWindow", "Mi&nimize"), SC_MINIMIZE, !minimized);
    if (t && t->maximizeBox)
        add(QCoreApplication::translate("QMdiSubWindow", "Ma&ximize"), SC_MAXIMIZE, !maximized);
    if (sizes) menu.addSeparator();
    add(QCoreApplication::translate("QMdiSubWindow", "&Close"), SC_CLOSE, true);
    for (const auto& item : items) {
        if (item.flags & MF_SEPARATOR)
            menu.addSeparator();
        else
            add(QString::fromStdString(item.text), static_cast<UINT>(item.id), true);
    }
    // Blocks until the menu closes, and gives null when the user dismisses it without a choice.
    QAction* chosen = menu.exec(global);
    if (!chosen) return;
    const UINT id = chosen->data().toUInt();
    const auto topSerial = top->serial;
    // The command runs once the menu has gone, as a posted WM_SYSCOMMAND does.
    AfxRunOnUiThread([topSerial, id] {
        if (Window* x = findWindow(topSerial)) {
            CWnd* o = x->obj();
            mfc::detail::raise([&] { o->OnSysCommand(id, 0); });
        }
    });
}

bool isSystemMenuKey(const QKeyEvent* k) {
    return k->key() == Qt::Key_Space && (k->modifiers() & Qt::AltModifier);
}

// Input on a window's widget: offered to PreTranslateMessage first; a
// control keeps its mouse input (nothing reaches the dialog behind it).
// Returns true when the event is finished with.
template <class Base> class Shown : public Base {
public:
    // The widget keeps the window's serial rather than a pointer and looks it up for each event,
    // so a widget that outlives its window finds null instead of a dangling address. The property
    // gives the same serial to code that has only a QWidget.
    template <class... A>
    explicit Shown(std::uint64_t serial, A&&... a) : Base(std::forward<A>(a)...), serial_(serial) {
        this->setProperty("mfcSerial", QVariant::fromValue<qulonglong>(serial));
    }
    // Hides QWidget::window(): inside these classes the name means the model's Window, and the
    // result has to be checked for null.
    Window* window() const { return findWindow(serial_); }

protected:
    bool event(QEvent* e) override {
        Window* w = window();
        if (!w) return Base::event(e);
        // Keys go through three stages: the system menu key, then preTranslate for keys that vkOf
        // knows, then the toolkit's own handling.
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (isSystemMenuKey(k)) {
                Window* top = w->topLevel();
                // Without a system menu in the dialog's template, Alt+Space is not special and
                // goes on as an ordinary VK_SPACE.
                if (top->dialogTemplate && top->dialogTemplate->systemMenu && top->widget) {
                    e->accept();
                    popupSystemMenu(serial_, top->widget->mapToGlobal(QPoint(0, 0)));
                    return true;
                }
            }
            if (UINT vk = vkOf(k)) {
                if (preTranslate(w, WM_KEYDOWN, vk, 0)) {
                    e->accept();
                    return true;
                }
            }
            // preTranslate can run program code that ends this window. The widget object is still
            // there, because destroyWidget deletes it later, but the toolkit must not act on the
            // key any more.
            if (!findWindow(serial_)) return true;
            Base::event(e);
            // Accepted even if the control had no use for the key. Qt offers an unaccepted key
            // press to the parent widget, which would translate the same key a second time for the
            // dialog.
            e->accept();
            return true;
        }
        if (UINT msg = mouseMessage(e)) {
            auto* m = static_cast<QMouseEvent*>(e);
            // The position is relative to this widget, not to the dialog, and fractions are cut
            // off: 12.7 becomes 12.
            const CPoint p(static_cast<int>(m->position().x()),
                           static_cast<int>(m->position().y()));
            if (preTranslate(w, msg, mouseFlags(m), pointParam(p))) {
                e->accept();
                return true;
            }
            if (!findWindow(serial_)) return true;
            // A false result from handleMouse means the toolkit's widget should act, as for a left
            // click on a button. A true result keeps the event from it altogether.
            if (!handleMouse(w, msg, mouseFlags(m), p)) Base::event(e);
            e->accept();
            return true;
        }
        return Base::event(e);
    }
    // A dialog turns mouse input into its handlers; a control lets its
    // widget act, except on the right button, which goes to its object.
    virtual bool handleMouse(Window* w, UINT msg, UINT flags, CPoint p) {
        // Returning true here keeps the right button from the toolkit's widget; left button and
        // move messages return false and reach it.
        if (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_RBUTTONDBLCLK) {
            CWnd* o = w->obj();
            mfc::detail::raise([&] { mouseHandler(o, msg, flags, p); });
            return true;
        }
        return false;
    }
    // The order gives the layers: the toolkit draws the control, then the surface that the program
    // drew on goes over it. surfaceMutex is held while the image is copied, so a thread working
    // through SurfaceAccess cannot change or replace it halfway.
    void paintEvent(QPaintEvent* e) override {
        Window* w = window();
        if (w) ++w->paints;
        if (w) paintHook(w);
        Base::paintEvent(e);
        if (w) {
            std::lock_guard<std::mutex> lock(w->surfaceMutex);
            if (!w->surface.isNull()) {
                QPainter p(this);
                p.drawImage(0, 0, w->surface);
            }
        }
    }
    virtual void paintHook(Window*) {}
    std::uint64_t serial_;
};

class DialogWidget final : public Shown<QWidget> {
public:
    using Shown<QWidget>::Shown;

protected:
    // Takes all mouse messages, including moves, so the plain QWidget underneath does not handle
    // any of them itself.
    bool handleMouse(Window* w, UINT msg, UINT flags, CPoint p) override {
        CWnd* o = w->obj();
        mfc::detail::raise([&] { mouseHandler(o, msg, flags, p); });
        return true;
    }
    // OnPaint runs only when a show or a size change has marked it pending, not on each repaint.
    // Drawing through SurfaceAccess requests another update, so calling OnPaint every time could
    // repaint without end. The flag is cleared before the call for the same reason, and the call
    // precedes the base paint so that new surface content appears in this same pass.
    void paintEvent(QPaintEvent* e) override {
        Window* w = window();
        if (w && w->paintPending && w->initialised) {
            w->paintPending = false;
            CWnd* o = w->obj();
            mfc::detail::raise([&] { o->OnPaint(); });
        }
        Shown<QWidget>::paintEvent(e);
    }
    void showEvent(QShowEvent* e) override {
        if (Window* w = window()) w->paintPending = true;
        QWidget::showEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        reportGeometry(true);
    }
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        reportGeometry(false);
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange) reportGeometry(true);
    }
    // Ignoring the event stops Qt from hiding the widget on its own, so whether the dialog goes
    // away is left to OnClose.
    void closeEvent(QCloseEvent* e) override {
        // The close box: the window decides (a dialog ends with Cancel).
        e->ignore();
        if (Window* w = window()) {
            CWnd* o = w->obj();
            mfc::detail::raise([&] { o->OnClose(); });
        }
    }

private:
    // Carries the widget's position, size and state back into the model, the opposite way to
    // syncWidget. A move only stores them; sized is true for resizes and state changes, which can
    // also lead to OnSize.
    void reportGeometry(bool sized) {
        Window* w = window();
        if (!w) return;
        const QRect g = geometry();
        int state = SW_SHOWNORMAL;
        // Minimized is tested first because Qt can have both flags set at once, for a maximized
        // window that was then minimized.
        if (windowState() & Qt::WindowMinimized)
            state = SW_SHOWMINIMIZED;
        else if (windowState() & Qt::WindowMaximized)
            state = SW_SHOWMAXIMIZED;
        bool changed = false;
        {
            ModelLock lock(modelMutex());
            // Right and bottom are exclusive, as in a Windows rectangle: a 300 x 200 widget at
            // (100, 50) gives right 400 and bottom 250. QRect's own right() and bottom() would be
            // one less.
            CRect r(g.x(), g.y(), g.x() + g.width(), g.y() + g.height());
            // The comparison must come before the rect is overwritten, or it would never find a
            // difference. A size that syncWidget has just applied from the model already matches,
            // so with the state unchanged it does not come back as OnSize.
            changed = r.Width() != w->rect.Width() || r.Height() != w->rect.Height() ||
                      state != lastState_;
            w->rect = r;
            w->windowState = state;
        }
        if (!sized || !changed) return;
        lastState_ = state;
        w->paintPending = true;
        // Until the dialog is initialised its geometry and pending paint are recorded, but the
        // program's OnSize is not called.
        if (!w->initialised) return;
        const UINT type = state == SW_SHOWMAXIMIZED   ? SIZE_MAXIMIZED
                          : state == SW_SHOWMINIMIZED ? SIZE_MINIMIZED
                                                      : SIZE_RESTORED;
        CWnd* o = w->obj();
        // Called with the model lock released, since the handler is program code that may well
        // change windows itself.
        mfc::detail::raise([&] { o->OnSize(type, g.width(), g.height()); });
    }
    // The state as of the last size change acted on. It is what lets a change between normal and
    // maximized count even if the size happens to stay the same.
    int lastState_ = SW_SHOWNORMAL;
};

// Adds nothing to Shown. Such classes give each toolkit control the shared input and paint
// handling, and syncWidget tells them apart by their Qt base class.
class PushWidget final : public Shown<QPushButton> {
public:
    using Shown<QPushButton>::Shown;
};

class CheckWidget final : public Shown<QCheckBox> {
public:
    using Shown<QCheckBox>::Shown;

protected:
    // The colour hook draws first and the check box paints after it. What the
    // hook draws at the left edge (a curve's colour bar) stays in sight: the
    // box and its text then start just right of it, where the toolkit would
    // otherwise put its check mark over the bar.
    void paintEvent(QPaintEvent*) override {
        Window* w = window();
        int room = 0;
        if (w) {
            // This override does not call the shared paintEvent, so it counts the paint itself,
            // and the window's surface is not drawn on a check box.
            ++w->paints;
            const QImage layer = colourHookLayer(w, size());
            room = markRoom(layer);
            // This painter ends with the block. Qt allows one active painter per widget, so it has
            // to be finished before the QStylePainter below starts.
            QPainter p(this);
            p.drawImage(0, 0, layer);
        }
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        // Only the left edge moves. With a room of 5, a 120 pixel wide box is drawn from x = 5 in
        // the remaining 115 pixels.
        opt.rect.adjust(room, 0, 0, 0);
        p.drawControl(QStyle::CE_CheckBox, opt);
    }
};

class GroupWidget final : public Shown<QGroupBox> {
public:
    using Shown<QGroupBox>::Shown;
};

class EditWidget final : public Shown<QLineEdit> {
public:
    using Shown<QLineEdit>::Shown;
};

class StaticWidget final : public Shown<QLabel> {
public:
    using Shown<QLabel>::Shown;
};

class ScrollWidget final : public Shown<QScrollBar> {
public:
    using Shown<QScrollBar>::Shown;
};

class SliderWidget final : public Shown<QSlider> {
public:
    using Shown<QSlider>::Shown;
};

class UpDownWidget final : public Shown<QWidget> {
public:
    using Shown<QWidget>::Shown;
};

// The check state is stored in the model before the parent is told, so an OnCommand handler that
// asks for it sees the new value. The button is also the connection's context object, so the
// connection ends with it.
void hookButton(QAbstractButton* b, std::uint64_t serial) {
    QObject::connect(b, &QAbstractButton::clicked, b, [serial](bool checked) {
        Window* w = findWindow(serial);
        if (!w) return;
        {
            ModelLock lock(modelMutex());
            if (w->isCheckBox() || (w->style & BS_PUSHLIKE)) w->check = checked ? 1 : 0;
        }
        notifyParent(w, BN_CLICKED);
    });
}

// Qt's Add steps raise the value, which on a scroll bar is down or right. Windows uses the same
// numbers for both directions, so the vertical names also serve horizontal bars. Actions not
// listed count as the end of scrolling.
UINT scrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
        return SB_THUMBTRACK;
    default:
        return SB_ENDSCROLL;
    }
}

} // namespace

// Builds the toolkit widget for a window, then those of its children. It does nothing when the
// widget exists, and in that case the children are not visited either. Parents have to come first,
// because a child takes its parent's widget as its Qt parent.
void createWidget(Window* w) {
    if (w->widget) return;
    const auto serial = w->serial;
    QWidget* parentWidget = w->parent ? w->parent->widget.data() : nullptr;
    QWidget* made = nullptr;
    switch (w->kind) {
    case Kind::Dialog: {
        // A dialog gets no Qt parent, even when its window has a parent, so it is a top-level
        // window of its own.
        QWidget* owner = nullptr;
        auto* d = new DialogWidget(serial, owner);
        Qt::WindowFlags flags = Qt::Window;
        if (w->dialogTemplate && !w->dialogTemplate->hasCaption)
            flags |= Qt::FramelessWindowHint;
        else {
            flags |= Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
            if (w->dialogTemplate && w->dialogTemplate->minimizeBox)
                flags |= Qt::WindowMinimizeButtonHint;
            if (w->dialogTemplate && w->dialogTemplate->maximizeBox)
                flags |= Qt::WindowMaximizeButtonHint;
        }
        d->setWindowFlags(flags);
        // Without tracking, Qt reports moves only while a button is held, and OnMouseMove would
        // miss the rest.
        d->setMouseTracking(true);
        d->setFocusPolicy(Qt::StrongFocus);
        made = d;
        break;
    }
    case Kind::Button: {
        // The low four bits hold one button type, a number to be compared whole. BS_PUSHLIKE is a
        // separate flag that may accompany it and is tested as a bit.
        const DWORD type = w->style & 0xF;
        if (type == BS_GROUPBOX) {
            auto* g = new GroupWidget(serial, parentWidget);
            // A group box covers the area of the controls it frames, which are its siblings. Being
            // transparent to the mouse, it lets clicks through to them and to the dialog.
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            made = g;
        } else if ((type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) && !(w->style & BS_PUSHLIKE)) {
            auto* c = new CheckWidget(serial, parentWidget);
            if (type == BS_CHECKBOX) c->setCheckable(false);
            hookButton(c, serial);
            made = c;
        } else {
            auto* b = new PushWidget(serial, parentWidget);
            b->setAutoDefault(false);
            if (w->style & BS_PUSHLIKE) b->setCheckable(type == BS_AUTOCHECKBOX);
            hookButton(b, serial);
            made = b;
        }
        break;
    }
    case Kind::Edit: {
        auto* e = new EditWidget(serial, parentWidget);
        if (w->style & ES_CENTER) e->setAlignment(Qt::AlignCenter);
        e->setReadOnly((w->style & ES_READONLY) != 0);
        // textEdited comes only from the user's typing, not from setText, so text set by the
        // program does not produce EN_CHANGE here.
        QObject::connect(e, &QLineEdit::textEdited, e, [serial](const QString& t) {
            Window* x = findWindow(serial);
            if (!x) return;
            std::string s = t.toStdString();
            {
                ModelLock lock(modelMutex());
                // A number field keeps digits only: typing "12a3" stores "123", and a minus sign
                // is dropped too. The stored text then differs from the shown text, and syncWidget
                // writes it back once the lock is free.
                if (x->style & ES_NUMBER) {
                    std::string digits;
                    for (char c : s)
                        if (c >= '0' && c <= '9') digits += c;
                    s = digits;
                }
                x->text = s;
            }
            if (s != t.toStdString()) syncWidget(x);
            notifyParent(x, EN_CHANGE);
        });
        made = e;
        break;
    }
    case Kind::Static:
    case Kind::Picture: {
        auto* s = new StaticWidget(serial, parentWidget);
        // Clicks on a label or picture pass through it and reach the dialog as its own mouse
        // input.
        s->setAttribute(Qt::WA_TransparentForMouseEvents);
        const DWORD type = w->style & 0x1F;
        if (type == SS_ETCHEDHORZ) {
            s->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        } else if (type == SS_BLACKFRAME || (w->style & SS_SUNKEN)) {
            s->setFrameStyle(QFrame::Box | QFrame::Sunken);
        }
        if (type == SS_CENTER) s->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // For a picture the window's text is the name of the image to load, not a caption.
        // syncWidget therefore leaves the text of pictures alone.
        if (w->kind == Kind::Picture) s->setPixmap(QPixmap(QString::fromStdString(w->text)));
        made = s;
        break;
    }
    case Kind::ScrollBar: {
        auto* b = new ScrollWidget(serial, parentWidget);
        b->setOrientation((w->style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal);
        // Qt emits this after moving the slider position but before the value follows, so a
        // position set in here replaces the user's. The thumb is read first because it is reset
        // below, and the window is looked up again in case it ended in between.
        QObject::connect(b, &QAbstractSlider::actionTriggered, b, [serial, b](int action) {
            Window* x = findWindow(serial);
            if (!x) return;
            const UINT code = scrollCode(action);
            const int thumb = b->sliderPosition();
            scrollParent(x, code, static_cast<UINT>(thumb));
            // The bar stays where code put it.
            if ((x = findWindow(serial))) {
                ModelLock lock(modelMutex());
                b->setSliderPosition(x->pos);
            }
        });
        // Letting go of the thumb sends two codes in this order: SB_THUMBPOSITION with the final
        // position, then SB_ENDSCROLL with 0. The window is looked up before each step, as
        // handling the one before may have ended it.
        QObject::connect(b, &QAbstractSlider::sliderReleased, b, [serial, b] {
            Window* x = findWindow(serial);
            if (!x) return;
            scrollParent(x, SB_THUMBPOSITION, static_cast<UINT>(b->sliderPosition()));
            if ((x = findWindow(serial))) scrollParent(x, SB_ENDSCROLL, 0);
            if ((x = findWindow(serial))) {
                ModelLock lock(modelMutex());
                b->setSliderPosition(x->pos);
            }
        });
        made = b;
        break;
    }
    case Kind::Slider: {
        auto* s = new SliderWidget(serial, parentWidget);
        s->setOrientation(Qt::Horizontal);
        // Unlike the scroll bar, a slider keeps where the user put it: the model takes the new
        // position first, and then the parent is told.
        QObject::connect(s, &QAbstractSlider::actionTriggered, s, [serial, s](int action) {
            Window* x = findWindow(serial);
            if (!x) return;
            {
                ModelLock lock(modelMutex());
                x->pos = s->sliderPosition();
            }
            scrollParent(x, scrollCode(action), static_cast<UINT>(s->sliderPosition()));
        });
        QObject::connect(s, &QAbstractSlider::sliderReleased, s, [serial, s] {
            if (Window* x = findWindow(serial))
                scrollParent(x, TB_ENDTRACK, static_cast<UINT>(s->sliderPosition()));
        });
        made = s;
        break;
    }
    case Kind::UpDown: {
        auto* u = new UpDownWidget(serial, parentWidget);
        auto* lay = new QVBoxLayout(u);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        auto* up = new QToolButton(u);
        auto* down = new QToolButton(u);
        up->setArrowType(Qt::UpArrow);
        down->setArrowType(Qt::DownArrow);
        // With auto-repeat a held arrow goes on emitting clicked, so the control steps until it is
        // released.
        up->setAutoRepeat(true);
        down->setAutoRepeat(true);
        for (auto* b : {up, down}) {
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            // Pressing an arrow leaves the keyboard focus where it was, for instance in the number
            // field beside it.
            b->setFocusPolicy(Qt::NoFocus);
            lay->addWidget(b);
        }
        QObject::connect(up, &QToolButton::clicked, u, [serial] {
            // The cast is unchecked: it relies on each window of kind UpDown having a
            // CSpinButtonCtrl as its object.
            if (Window* x = findWindow(serial)) static_cast<CSpinButtonCtrl*>(x->obj())->Step(1);
        });
        QObject::connect(down, &QToolButton::clicked, u, [serial] {
            if (Window* x = findWindow(serial)) static_cast<CSpinButtonCtrl*>(x->obj())->Step(-1);
        });
        made = u;
        break;
    }
    }
    // Must be set before the two steps that follow: syncWidget reads the widget from here, and
    // each child looks here for its Qt parent.
    w->widget = made;
    syncWidget(w);
    // The children of a template exist before their dialog's widget.
    for (auto& c : w->children)
        createWidget(c.get());
}

// The pointer is cleared before hide(), so code that runs meanwhile already sees a window without
// a widget. Deletion is deferred because this can be reached from one of the widget's own event
// handlers, which still has to return.
void destroyWidget(Window* w) {
    if (w->widget) {
        QWidget* x = w->widget.data();
        w->widget.clear();
        x->hide();
        x->deleteLater();
    }
    // Widgets that have this one as their Qt parent are deleted along with it, so for the children
    // only the pointers are dropped.
    for (auto& c : w->children)
        c->widget.clear();
}

// The button at the dialog's top-left corner that opens its system menu,
// there once the program has put items of its own on the menu.
static void syncSystemMenuButton(Window* w, QWidget* shown) {
    const DialogTemplate* t = w->dialogTemplate;
    bool wanted = false;
    {
        ModelLock lock(modelMutex());
        // A null template ends here as not wanted, which is what allows the template to be
        // dereferenced further down.
        wanted = t && t->systemMenu && t->hasCaption && !w->systemMenu.Items().empty();
    }
    // The button is found again by its object name, so repeated calls reuse one button; when it is
    // no longer wanted it is hidden and kept.
    auto* button = shown->findChild<QToolButton*>(QStringLiteral("mfcSystemMenuButton"),
                                                  Qt::FindDirectChildrenOnly);
    if (!wanted) {
        if (button) button->hide();
        return;
    }
    if (!button) {
        button = new QToolButton(shown);
        button->setObjectName(QStringLiteral("mfcSystemMenuButton"));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // In the margin left of and above the controls: 7 x 7 dialog units.
        const CRect r = MapDialogRect(*t, 0, 0, 7, 7);
        // The size comes from the dialog's units, with a floor of 12 pixels so that it stays
        // usable with a small font.
        button->setGeometry(0, 0, std::max(12, r.Width()), std::max(12, r.Height()));
        button->setIconSize(button->size() - QSize(2, 2));
        const auto serial = w->serial;
        QObject::connect(button, &QToolButton::clicked, button, [serial, button] {
            popupSystemMenu(serial, button->mapToGlobal(QPoint(0, button->height())));
        });
    }
    // Icon and stacking are renewed on each call, as the window's icon may have changed and
    // controls created later would otherwise lie above the button.
    button->setIcon(shown->windowIcon());
    button->show();
    button->raise();
}

// Copies the model's state to the widget and does nothing if there is none. It touches the toolkit
// directly, so it belongs on the UI thread; requestSync gets it there from others.
void syncWidget(Window* w) {
    QWidget* x = w->widget.data();
    if (!x) return;
    struct Snapshot {
        Kind kind;
        std::string text;
        CRect rect;
        bool visible, enabled;
        int check, pos, mn, mx, state;
        bool top;
        std::optional<LOGFONT> font;
        DWORD style;
    } s;
    {
        // The lock covers only the copy. The setters below can send events at once, such as a
        // resize that ends in reportGeometry, which takes this lock and may call the program.
        ModelLock lock(modelMutex());
        s = {w->kind,     w->text,     w->rect,        w->visible, w->enabled, w->check, w->pos,
             w->rangeMin, w->rangeMax, w->windowState, !w->parent, w->font,    w->style};
    }
    const QString text = QString::fromStdString(s.text);
    // Changes made from here must not look like the user's. Setting a slider position, for one,
    // can emit actionTriggered, which would send the parent a scroll message.
    QSignalBlocker block(x);
    // Visibility is applied only to child windows, in the other branch. For a top-level window the
    // state calls below are the exception: showMaximized, showMinimized and showNormal also make
    // it visible.
    if (s.top) {
        syncSystemMenuButton(w, x);
        if (x->windowTitle() != text) x->setWindowTitle(text);
        if (s.state == SW_SHOWMAXIMIZED && !(x->windowState() & Qt::WindowMaximized)) {
            x->showMaximized();
        } else if (s.state == SW_SHOWMINIMIZED && !(x->windowState() & Qt::WindowMinimized)) {
            x->showMinimized();
        } else if (s.state == SW_SHOWNORMAL &&
                   (x->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
            x->showNormal();
        } else if (s.state == SW_SHOWNORMAL) {
            const QRect g(s.rect.left, s.rect.top, s.rect.Width(), s.rect.Height());
            // An empty rect is not applied to a dialog, which then keeps the size it has.
            if (x->geometry() != g && g.width() > 0) x->setGeometry(g);
        }
    } else {
        const QRect g(s.rect.left, s.rect.top, s.rect.Width(), s.rect.Height());
        if (x->geometry() != g) x->setGeometry(g);
        // isVisibleTo asks whether the child would show if its parent did. Plain isVisible is
        // false for each child of a hidden dialog and would hide the difference.
        if (x->isVisibleTo(x->parentWidget()) != s.visible) x->setVisible(s.visible);
    }
    if (x->isEnabled() != s.enabled) x->setEnabled(s.enabled);
    if (s.font) {
        QFont f = toQFont(*s.font);
        if (x->font() != f) x->setFont(f);
    }
    if (auto* b = dynamic_cast<QAbstractButton*>(x)) {
        if (b->text() != text) b->setText(text);
        if (b->isCheckable() && b->isChecked() != (s.check != 0)) b->setChecked(s.check != 0);
    } else if (auto* g = dynamic_cast<QGroupBox*>(x)) {
        if (g->title() != text) g->setTitle(text);
    } else if (auto* e = dynamic_cast<QLineEdit*>(x)) {
        // Compared first because setText moves the cursor to the end, which would disturb the
        // user's typing on every sync.
        if (e->text() != text) e->setText(text);
        e->setReadOnly((s.style & ES_READONLY) != 0);
    } else if (auto* l = dynamic_cast<QLabel*>(x)) {
        // Setting text on a QLabel discards its pixmap, so pictures are left out, as are etched
        // lines, which have no text to show.
        if (s.kind == Kind::Static && (s.style & 0x1F) != SS_ETCHEDHORZ && l->text() != text)
            l->setText(text);
    } else if (auto* a = dynamic_cast<QAbstractSlider*>(x)) {
        // The model's range may run backwards: 100 to 0 is given to Qt as 0 to 100. The range goes
        // first because Qt clamps the position and value to it.
        a->setRange(std::min(s.mn, s.mx), std::max(s.mn, s.mx));
        a->setSliderPosition(s.pos);
        a->setValue(s.pos);
        // A page is a quarter of the range and at least 1: a range of 0 to 100 gives 25, while 0
        // to 3 gives 3 / 4 = 0 and so 1.
        if (dynamic_cast<QScrollBar*>(a)) a->setPageStep(std::max(1, (s.mx - s.mn) / 4));
    }
}

// On the UI thread the widget is up to date on return. From another thread the update is handed
// over by serial, and it is dropped if the window has gone by then.
void requestSync(Window* w) {
    if (AfxIsUiThread()) {
        syncWidget(w);
        return;
    }
    const auto serial = w->serial;
    AfxRunOnUiThread([serial] {
        if (Window* x = findWindow(serial)) syncWidget(x);
    });
}

// Tells the parent through OnCommand; a window without a parent sends nothing. Parent and id are
// read when the task runs, not when it is handed over.
void notifyParent(Window* w, int code) {
    const auto serial = w->serial;
    auto task = [serial, code] {
        Window* x = findWindow(serial);
        if (!x) return;
        CWnd* parent = nullptr;
        int id = 0;
        {
            ModelLock lock(modelMutex());
            if (!x->parent) return;
            parent = x->parent->obj();
            id = x->id;
        }
        // The control's id is in the low 16 bits and the notification in the high 16: id 1001
        // (0x3E9) with EN_CHANGE (0x300) gives 0x030003E9. The second parameter is the control's
        // serial, not a window handle.
        const WPARAM wp = static_cast<WPARAM>((id & 0xFFFF) | ((code & 0xFFFF) << 16));
        mfc::detail::raise([&] { parent->OnCommand(wp, static_cast<LPARAM>(serial)); });
    };
    AfxRunOnUiThread(task);
}

// Reports scrolling to the parent, with the control's own object as the sender. pos is fixed when
// the call is made, while the parent is looked up when the task runs.
void scrollParent(Window* w, UINT code, UINT pos) {
    const auto serial = w->serial;
    AfxRunOnUiThread([serial, code, pos] {
        Window* x = findWindow(serial);
        if (!x) return;
        CWnd* parent = nullptr;
        CWnd* self = nullptr;
        bool vertical = false;
        {
            ModelLock lock(modelMutex());
            if (!x->parent) return;
            parent = x->parent->obj();
            self = x->obj();
            // Scroll bars are vertical only with SBS_VERT, up-down controls unless they have
            // UDS_HORZ. Other kinds, sliders among them, report through OnHScroll.
            vertical = (x->kind == Kind::ScrollBar && (x->style & SBS_VERT)) ||
                       (x->kind == Kind::UpDown && !(x->style & UDS_HORZ));
        }
        mfc::detail::raise([&] {
            if (vertical)
                parent->OnVScroll(code, pos, self);
            else
                parent->OnHScroll(code, pos, self);
        });
    });
}

} // namespace mfc::detail
