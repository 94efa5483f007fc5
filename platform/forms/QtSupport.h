#pragma once
// What the control kinds share inside the forms layer: unit and colour
// conversions, event hooks, and the "can a user reach this widget" rule.
// Never included by application code.
#include <QColor>
#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <string>

class QWidget;
class QKeyEvent;
class QLineEdit;

namespace platform::forms::detail {

// Pushes the text that code set into text boxes on to their widgets.
void flushPendingTexts();

inline QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
inline std::string ss(const QString& s) {
    return s.toStdString();
}

int toPixels(int twips);
inline int toTwips(int pixels) {
    return pixels * 15;
}

// A VB colour (0x00BBGGRR, or 0x800000nn for a system colour) as Qt's.
QColor toQColor(long vbColor);

// An event filter running a function; it lives as a child of `owner`, so it
// stops filtering when the owner goes.
class EventHook final : public QObject {
public:
    EventHook(QObject* target, QObject* owner, std::function<bool(QObject*, QEvent*)> fn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(QObject*, QEvent*)> fn_;
};

// True when a user could act on the widget: it is effectively enabled (its
// container and window too) and would be visible with its window.
bool userCanReach(const QWidget* w);

// The KeyAscii a key press carries, or -1 when VB raises no KeyPress for it
// (navigation keys, Delete, Tab, modifier keys).
int keyAsciiOf(const QKeyEvent* e);
// Sends the key press (and release) of one character, as the keyboard would.
void sendKey(QWidget* target, char32_t keyAscii);
// Sends a mouse press or release of the left button at a point of the widget
// (its centre when none is given).
void sendMouse(QWidget* target, bool press, QPointF at = QPointF(-1, -1));

// Which mouse event, if any, the widget is handling right now: Qt emits a
// button's pressed and released from a mouse event, but also from the
// keyboard and from being disabled, and VB raises its mouse events only for
// the mouse.
enum class MouseNow { None, Press, Release };
struct MouseTrack {
    MouseNow now = MouseNow::None;
    QPointF at; // where, in the widget's pixels
};
void trackMouse(QWidget* target, QObject* owner, MouseTrack* track);

// Routes a widget's key presses through a VB KeyPress handler: 0 cancels the
// key; another value replaces it.
void hookKeyPress(QWidget* target, QObject* owner, std::function<void(int&)>* handler);

// VB's Shift argument from the keyboard modifiers in force.
int shiftState();

// A user typing into a line edit: each character as a key press, at the end of
// the text unless `replace` selects all first.
void typeInto(QLineEdit* e, const std::string& text, bool replace);

// The run-time errors a property or a method raises for a value out of range.
[[noreturn]] void invalidPropertyValue();
[[noreturn]] void invalidArgument();

} // namespace platform::forms::detail
