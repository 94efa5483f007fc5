// Driving dialogs as a user would.
#include "WindowImpl.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/Testing.h"
#include "platform/runtime/EventLoop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <thread>

namespace mfc::test {

namespace detail {
// One slot, handed out by reference so that onNextModal can fill it and its reader can empty it. A
// second action set before the first has run replaces it.
std::function<void(CDialog*)>& nextModalAction() {
    static std::function<void(CDialog*)> a;
    return a;
}
} // namespace detail

using mfc::detail::Window;

namespace {
QWidget* widgetOf(CWnd* w) {
    return w && w->m_hWnd ? w->m_hWnd->widget.data() : nullptr;
}

int qtKey(UINT vk) {
    switch (vk) {
    case VK_RETURN:
        return Qt::Key_Return;
    case VK_ESCAPE:
        return Qt::Key_Escape;
    case VK_LEFT:
        return Qt::Key_Left;
    case VK_RIGHT:
        return Qt::Key_Right;
    case VK_UP:
        return Qt::Key_Up;
    case VK_DOWN:
        return Qt::Key_Down;
    case VK_DELETE:
        return Qt::Key_Delete;
    case VK_TAB:
        return Qt::Key_Tab;
    case VK_BACK:
        return Qt::Key_Backspace;
    case VK_SPACE:
        return Qt::Key_Space;
    case VK_F1:
        return Qt::Key_F1;
    default:
        break;
    }
    // Qt numbers letters and digits in a row, as the key codes do, so an offset is enough: 'C' is
    // 67, 67 - 65 = 2, and Key_A + 2 is Key_C. Lower-case codes are not accepted; 0x70, for one,
    // is VK_F1.
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
    return 0;
}
} // namespace

void click(CWnd* control) {
    if (auto* b = dynamic_cast<QAbstractButton*>(widgetOf(control))) b->click();
}

void typeText(CWnd* edit, const std::string& text) {
    auto* e = dynamic_cast<QLineEdit*>(widgetOf(edit));
    if (!e || e->isReadOnly()) return;
    e->selectAll();
    // Replaces the selection, so the old text goes in the same edit as the new one arrives and not
    // as a change of its own.
    e->insert(QString::fromStdString(text));
}

void keyDown(CWnd* target, UINT vk) {
    QWidget* w = widgetOf(target);
    if (!w) return;
    QKeyEvent press(QEvent::KeyPress, qtKey(vk), Qt::NoModifier);
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack. It carries no text: a letter reaches key handlers but types nothing into an edit.
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey(vk), Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void mouse(CWnd* target, UINT message, CPoint at, UINT flags) {
    QWidget* w = widgetOf(target);
    if (!w) return;
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (message) {
    case WM_LBUTTONDOWN:
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        break;
    case WM_LBUTTONUP:
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        break;
    case WM_LBUTTONDBLCLK:
        type = QEvent::MouseButtonDblClick;
        button = Qt::LeftButton;
        break;
    case WM_RBUTTONDOWN:
        type = QEvent::MouseButtonPress;
        button = Qt::RightButton;
        break;
    case WM_RBUTTONUP:
        type = QEvent::MouseButtonRelease;
        button = Qt::RightButton;
        break;
    case WM_RBUTTONDBLCLK:
        type = QEvent::MouseButtonDblClick;
        button = Qt::RightButton;
        break;
    default:
        break;
    }
    Qt::MouseButtons held;
    if (flags & MK_LBUTTON) held |= Qt::LeftButton;
    if (flags & MK_RBUTTON) held |= Qt::RightButton;
    // Qt counts the button going down among those held, but not the one coming up: WM_LBUTTONDOWN
    // with flags 0 sends held = left, WM_LBUTTONUP with flags 0 sends none. MK_SHIFT and
    // MK_CONTROL are not passed on.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held |= button;
    const QPointF local(at.x, at.y);
    QMouseEvent e(type, local, w->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void scroll(CWnd* bar, UINT code, int thumbPos) {
    auto* s = dynamic_cast<QAbstractSlider*>(widgetOf(bar));
    if (!s) return;
    switch (code) {
    case SB_LINEUP:
        s->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case SB_LINEDOWN:
        s->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case SB_PAGEUP:
        s->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case SB_PAGEDOWN:
        s->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case SB_TOP:
        s->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case SB_BOTTOM:
        s->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    case SB_THUMBTRACK:
        s->setSliderDown(true);
        // The slider must be down first, since Qt reports a drag (sliderMoved) only while it is. A
        // position outside the range is clamped.
        s->setSliderPosition(thumbPos);
        break;
    case SB_THUMBPOSITION:
    case SB_ENDSCROLL:
        // Lets go where the last SB_THUMBTRACK left the thumb; thumbPos is not read.
        s->setSliderDown(false);
        break;
    default:
        break;
    }
}

void spin(CWnd* upDown, int delta) {
    if (auto* s = dynamic_cast<CSpinButtonCtrl*>(upDown)) {
        s->Step(delta);
        return;
    }
    // A plain CWnd may stand for the control; the object kept with its handle is used then. The
    // cast is unchecked, so the handle must be an up-down's.
    if (upDown && upDown->m_hWnd) static_cast<CSpinButtonCtrl*>(upDown->m_hWnd->obj())->Step(delta);
}

void sysCommand(CWnd* dialog, UINT id) {
    if (!dialog) return;
    mfc::detail::raise([&] { dialog->OnSysCommand(id, 0); });
}

std::vector<std::string> systemMenu(CWnd* dialog, bool byKey, const std::string& choose) {
    QWidget* w = widgetOf(dialog);
    std::vector<std::string> shown;
    if (!w) return shown;
    // The menu runs its own loop; this looks at it from inside.
    QTimer::singleShot(0, [&shown, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        QAction* pick = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) {
                shown.push_back("-");
                continue;
            }
            QString text = a->text();
            text.remove('&');
            shown.push_back(text.toStdString());
            // A disabled item is listed but never picked, so asking for it closes the menu
            // unchosen.
            if (text.toStdString() == choose && a->isEnabled()) pick = a;
        }
        if (!pick) {
            // Without this the menu's own loop would go on and the call that opened it would not
            // return.
            menu->close();
            return;
        }
        // Chosen as a user does: highlighted, then Enter.
        menu->setActiveAction(pick);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    if (byKey) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != w) target = w;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier);
        QApplication::sendEvent(target, &press);
    } else if (auto* b = w->findChild<QToolButton*>(QStringLiteral("mfcSystemMenuButton"))) {
        if (b->isVisible()) b->click();
    }
    // If no menu opened, the queued look is still waiting. It runs here, finds no popup and
    // returns while `shown`, which it holds by reference, still exists.
    pump();
    return shown;
}

void closeBox(CWnd* dialog) {
    if (QWidget* w = widgetOf(dialog)) w->close();
}

void maximize(CWnd* dialog) {
    if (QWidget* w = widgetOf(dialog)) w->showMaximized();
    pump();
}

void restore(CWnd* dialog) {
    if (QWidget* w = widgetOf(dialog)) w->showNormal();
    pump();
}

void pump() {
    platform::EventLoop::instance().doEvents();
    QApplication::processEvents();
    AfxPumpUiQueue();
}

bool pumpUntil(const std::function<bool()>& done, double realSeconds) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                         std::chrono::duration<double>(realSeconds));
    while (!done()) {
        // done() comes before the clock, so a condition already met returns true even with 0
        // seconds. The limit is tested between passes; a long pass can overrun it.
        if (std::chrono::steady_clock::now() > end) return false;
        pump();
        std::this_thread::yield();
    }
    return true;
}

void onNextModal(std::function<void(CDialog*)> action) {
    detail::nextModalAction() = std::move(action);
}

void repaint(CWnd* window) {
    if (QWidget* w = widgetOf(window)) w->repaint();
}

std::string shownCaption(CWnd* window) {
    QWidget* w = widgetOf(window);
    return w ? w->windowTitle().toStdString() : std::string();
}

std::uint32_t shownPixel(CWnd* window, int x, int y) {
    QWidget* w = widgetOf(window);
    if (!w) return 0;
    const QImage img = w->grab().toImage();
    // The image is in device pixels: at a scale of 2, a widget 100 wide gives an image 200 wide,
    // and x runs to 199. Outside it the answer is 0, the same as black.
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return 0;
    return img.pixel(x, y) & 0x00FFFFFFu;
}

std::uint64_t paintCount(CWnd* window) {
    return window && window->m_hWnd ? window->m_hWnd->paints : 0;
}

std::uint32_t surfacePixel(CWnd* window, int x, int y) {
    if (!window || !window->m_hWnd) return 0;
    Window* w = window->m_hWnd;
    // The worker may draw on the surface meanwhile; the lock spans the bounds test and the read so
    // that the size tested is the size read.
    std::lock_guard<std::mutex> lock(w->surfaceMutex);
    if (w->surface.isNull() || x < 0 || y < 0 || x >= w->surface.width() ||
        y >= w->surface.height())
        return 0;
    // Red is in the high byte here, unlike a COLORREF: pure red gives 0x00FF0000, while RGB(255,
    // 0, 0) is 0x000000FF.
    return w->surface.pixel(x, y) & 0x00FFFFFFu;
}

} // namespace mfc::test
