/*
 * Translates between VB conventions and Qt for the controls of this layer: units, colours, key
 * codes, mouse and modifier state. Handlers are attached through event filters, so a key press
 * passes hookKeyPress before the widget sees it and may be swallowed or sent again as another
 * character. Simulated input takes the same route: typeInto builds on sendKey, whose events run
 * through those filters too. The hooks keep the raw handler or track pointer they are given, so
 * what it points to has to outlive the hook.
 */
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/VbError.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

#include <cmath>
#include <memory>

namespace platform::forms::detail {

int toPixels(int twips) {
    // Rounds to the nearest pixel, so the way back is not exact: 100 twips give 7 pixels, and
    // toTwips makes 105 of them.
    return static_cast<int>(std::lround(twips / 15.0));
}

QColor toQColor(long vbColor) {
    // Where long has 64 bits, a negative system colour arrives sign-extended; the mask brings it
    // back to the 32 bits tested below.
    const auto c = static_cast<unsigned long>(vbColor) & 0xFFFFFFFFul;
    if (c & 0x80000000ul) {
        const QPalette p = QApplication::palette();
        switch (c & 0xFF) {
        case 0x05:
            return p.color(QPalette::Base); // window background
        case 0x08:
            return p.color(QPalette::Text); // window text
        case 0x0F:
            return p.color(QPalette::Button); // button face
        case 0x12:
            return p.color(QPalette::ButtonText); // button text
        default:
            return p.color(QPalette::Window);
        }
    }
    // Red sits in the lowest byte: 0x00FF8000 becomes red 0, green 128, blue 255.
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

EventHook::EventHook(QObject* target, QObject* owner, std::function<bool(QObject*, QEvent*)> fn)
    : QObject(owner), fn_(std::move(fn)) {
    target->installEventFilter(this);
}

bool EventHook::eventFilter(QObject* watched, QEvent* event) {
    return fn_(watched, event);
}

bool userCanReach(const QWidget* w) {
    return w && w->isEnabled() && w->isVisibleTo(w->window());
}

int keyAsciiOf(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    // Tab carries a character of its own (9), so these keys are turned away before the text is
    // read.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return -1;
    default:
        break;
    }
    const QList<uint> cps = e->text().toUcs4();
    if (cps.isEmpty()) return -1;
    return static_cast<int>(cps.front());
}

void sendKey(QWidget* target, char32_t k) {
    Qt::Key key = Qt::Key_unknown;
    QString text;
    switch (k) {
    case 8:
        key = Qt::Key_Backspace;
        text = QString(QChar(8));
        break;
    case 13:
        key = Qt::Key_Return;
        text = QString(QChar(13));
        break;
    case 27:
        key = Qt::Key_Escape;
        text = QString(QChar(27));
        break;
    default:
        text = QString::fromUcs4(&k, 1);
        // Qt's codes for printable ASCII keys are those of the upper-case characters: 'a' (97)
        // goes out as key 65 with the text "a". Other characters travel as text with an unknown
        // key.
        if (k >= 0x20 && k < 0x7F) key = static_cast<Qt::Key>(QChar(k).toUpper().unicode());
        break;
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

void sendMouse(QWidget* target, bool press, QPointF at) {
    // A negative x alone selects the centre; y is not looked at.
    const QPointF local = at.x() < 0 ? QPointF(target->width() / 2.0, target->height() / 2.0) : at;
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent e(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, local, global,
                  Qt::LeftButton, press ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

void hookKeyPress(QWidget* target, QObject* owner, std::function<void(int&)>* handler) {
    // Shared with the hook's function, which runs long after this call has returned. While it is
    // true, the replacement key passes without asking the handler again.
    auto resending = std::make_shared<bool>(false);
    new EventHook(target, owner, [target, handler, resending](QObject*, QEvent* ev) {
        // The handler is looked up at each press, so one assigned or cleared after hooking takes
        // effect.
        if (ev->type() != QEvent::KeyPress || *resending || !*handler) return false;
        if (!target->isEnabled()) return false;
        const int original = keyAsciiOf(static_cast<QKeyEvent*>(ev));
        if (original < 0) return false;
        int k = original;
        RaiseEvent([&] { (*handler)(k); });
        if (k == original) return false;
        // If the handler turns 97 into 65, an "A" is sent and the original "a" is swallowed; with
        // 0 nothing is sent in its place.
        if (k > 0) {
            *resending = true;
            sendKey(target, static_cast<char32_t>(k));
            *resending = false;
        }
        return true; // cancelled or replaced
    });
}

void trackMouse(QWidget* target, QObject* owner, MouseTrack* track) {
    new EventHook(target, owner, [track](QObject*, QEvent* e) {
        const bool left =
            (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        // A right-button press or a key press lands here too and resets the state, while the last
        // position stays.
        if (!left) {
            // Only other input ends what was tracked: the widget's own repaint
            // and the like arrive between a press and the signal it raises.
            if (e->isInputEvent()) track->now = MouseNow::None;
            return false;
        }
        track->now = e->type() == QEvent::MouseButtonPress ? MouseNow::Press : MouseNow::Release;
        track->at = static_cast<QMouseEvent*>(e)->position();
        return false;
    });
}

int shiftState() {
    const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
    // The bits add up: Shift with Alt gives 1 + 4 = 5.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// A user typing into a line edit: each character as a key press, at the end of
// the text unless `replace` selects all first.
void typeInto(QLineEdit* e, const std::string& text, bool replace) {
    if (!userCanReach(e)) return;
    const QList<uint> cps = QString::fromStdString(text).toUcs4();
    if (replace) {
        e->selectAll();
        // With no character to overwrite the selection, a Delete press clears it; keyAsciiOf gives
        // -1 for that key, so no KeyPress is raised.
        if (cps.isEmpty()) {
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QCoreApplication::sendEvent(e, &del);
            return;
        }
    }
    bool first = true;
    for (uint cp : cps) {
        // Moving to the end would drop the selection that the first replacing character has to
        // overwrite.
        if (!(replace && first)) e->end(false);
        first = false;
        sendKey(e, static_cast<char32_t>(cp));
    }
}

void invalidPropertyValue() {
    // TabControl's index check relies on this not returning, as the index is used right after it.
    throw VbError(380, "Invalid property value");
}
void invalidArgument() {
    throw VbError(vberr::InvalidProcedureCall, "Invalid procedure call or argument");
}

} // namespace platform::forms::detail
