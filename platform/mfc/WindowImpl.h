#pragma once
// Inside the dialog platform: the window model and its widget. Never included
// by application code.
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/Wnd.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct mfc::HICON__ {
    QImage image;
};

namespace mfc::detail {

// Guards every window model (texts, states, positions, rectangles, the tree).
std::recursive_mutex& modelMutex();
using ModelLock = std::lock_guard<std::recursive_mutex>;

enum class Kind { Dialog, Button, Edit, Static, ScrollBar, UpDown, Slider, Picture };

struct Window {
    Window(Kind k, int id, DWORD style);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::uint64_t serial;
    Kind kind;
    int id;
    DWORD style;
    std::string text;
    CRect rect; // in the parent's client pixels; a top window's: screen pixels
    bool visible = true;
    bool enabled = true;
    int check = 0;
    int pos = 0, rangeMin = 0, rangeMax = 100;
    int windowState = SW_SHOWNORMAL; // SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED
    bool initialised = false;        // a dialog's OnInitDialog has returned
    Window* buddy = nullptr;
    Window* parent = nullptr;
    std::vector<std::unique_ptr<Window>> children;
    // The application object attached, else one of the window's own.
    CWnd* object = nullptr;
    std::unique_ptr<CWnd> ownObject;
    bool createdByObject = false; // made by Create: the object's destructor destroys it
    std::optional<LOGFONT> font;
    std::unique_ptr<CFont> fontObject; // what GetFont hands out
    CMenu systemMenu;
    const DialogTemplate* dialogTemplate = nullptr;

    // What window device contexts draw on; guarded by its own lock.
    std::mutex surfaceMutex;
    QImage surface;

    // UI thread only.
    QPointer<QWidget> widget;
    bool paintPending = false;
    std::uint64_t paints = 0; // times the widget has painted (what a test sees)

    Window* topLevel();
    CWnd* obj(); // the object, made on first use
    bool isCheckBox() const;
    bool isGroupBox() const;
};

// Windows alive, by serial (a task posted from the worker names its window by
// serial: the window may be gone when the task runs).
Window* findWindow(std::uint64_t serial);

// The widget of a window, made on the UI thread.
void createWidget(Window* w);
void destroyWidget(Window* w);
// Brings the widget in line with the model (UI thread; posted otherwise).
void syncWidget(Window* w);
void requestSync(Window* w);
// A command notification of a child to its parent (UI thread; posted otherwise).
void notifyParent(Window* w, int code);
// A scroll report of a bar, slider or up-down to its parent.
void scrollParent(Window* w, UINT code, UINT pos);
// Destroys a window and its children; detaches the objects.
void destroyWindow(Window* w);
// A new top window (owned by the platform's list until destroyed).
Window* newTopWindow(Kind k, int id, DWORD style);

// Raises a handler with the platform's error rule.
void raise(const std::function<void()>& fn);

// Routes an input message through the top window's PreTranslateMessage.
// TRUE: taken.
BOOL preTranslate(Window* target, UINT message, WPARAM wParam, LPARAM lParam);

// What a check box's colour hook draws, and the columns at its left edge
// that the box then leaves to it.
QImage colourHookLayer(Window* w, QSize size);
int markRoom(const QImage& layer);
int checkMarkRoom(Window* w);

QFont toQFont(const LOGFONT& lf);
QFont defaultFont();

// The inside of a device context: the image it draws into.
struct DcState {
    QImage* target = nullptr;
    std::unique_ptr<struct SurfaceAccess> surface;
};
DcState& dcState(CDC& dc);
// Makes a context draw into an image the caller owns.
inline void attachImage(CDC& dc, QImage* image) {
    dcState(dc).target = image;
}
QImage& bitmapImage(const CBitmap& b);

// The image behind a window device context, locked for its life.
struct SurfaceAccess {
    explicit SurfaceAccess(Window* w);
    ~SurfaceAccess();
    Window* window;
    std::unique_lock<std::mutex> lock;
};

} // namespace mfc::detail
