#pragma once
// Driving dialogs as a user would, for tests. Each call goes through the same
// path as real input: the dialog's PreTranslateMessage first, then the
// control or the dialog's handler.
#include "platform/mfc/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace mfc {
class CWnd;
class CDialog;
} // namespace mfc

namespace mfc::test {

// A click on a button or check box (an auto check box toggles first).
void click(CWnd* control);
// Types into an edit: its text becomes `text` (one EN_CHANGE).
void typeText(CWnd* edit, const std::string& text);
// A key pressed while `target` (a dialog or one of its controls) has focus.
void keyDown(CWnd* target, UINT vk);
// Mouse messages at a point of `target`'s client area.
void mouse(CWnd* target, UINT message, CPoint at, UINT flags = 0);
// A scroll bar or slider moved by the user with that code (and thumb position).
void scroll(CWnd* bar, UINT code, int thumbPos = 0);
// One click on an up-down's upper (+1) or lower (-1) arrow.
void spin(CWnd* upDown, int delta);
// A command of the window's system menu.
void sysCommand(CWnd* dialog, UINT id);
// Opens the window's system menu as a user does, with Alt+Space (byKey) or
// the button at its top-left corner, and chooses the item whose text (its
// mnemonic marks removed) is `choose` ("" closes it unchosen). Returns the
// items' texts as shown, separators as "-"; empty when no menu came up.
std::vector<std::string> systemMenu(CWnd* dialog, bool byKey, const std::string& choose);
// The caption's close box.
void closeBox(CWnd* dialog);
// The window is maximised or restored by the user.
void maximize(CWnd* dialog);
void restore(CWnd* dialog);

// Serves the UI thread: posted work, repaints, timers; one pass.
void pump();
// Passes until `done` is true, at most `realSeconds` of real time (the
// worker runs in real time); true when done.
bool pumpUntil(const std::function<bool()>& done, double realSeconds = 10.0);

// While a modal dialog runs (DoModal), this runs after its OnInitDialog and
// before the modal loop: a test acts on the dialog there, typically ending
// it. Cleared after one use.
void onNextModal(std::function<void(CDialog*)> action);

// Paints the window now (its colour hooks and surface run).
void repaint(CWnd* window);

// What the window system shows of a window: its title as the widget has it
// (not the model's text), and how often its widget has painted.
std::string shownCaption(CWnd* window);
std::uint64_t paintCount(CWnd* window);

// A pixel of the window as its widget paints it now, controls and all
// (0x00RRGGBB).
std::uint32_t shownPixel(CWnd* window, int x, int y);

// The pixels a window shows: its surface as last drawn (0x00RRGGBB).
std::uint32_t surfacePixel(CWnd* window, int x, int y);

} // namespace mfc::test
