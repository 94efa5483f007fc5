#pragma once
// Tests on a real X display (the test command runs them under Xvfb): windows
// shown and painted, input sent through the X server itself with xdotool, on
// the real clock, so that what the user's pointer does reaches the widgets
// the way it does on a desktop. Offscreen these tests skip.
#include "platform/runtime/Clock.h"

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class QWidget;

namespace testing_support {

// True when Qt runs on an X server.
bool onScreen();

// Shows the widget's window and serves events until the X server has mapped
// and exposed it; false when it never was.
bool showExposed(QWidget* w);

// The centre of a widget in the screen's pixels.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
ScreenPoint centreOnScreen(const QWidget* w);
// The X window id of a shown widget's window, in decimal.
std::string windowId(const QWidget* w);

// Serves events on the real clock until pred() holds or `limit` seconds of
// real time have passed; returns pred().
bool serveUntil(const std::function<bool()>& pred, double limit = 20.0);

// The real clock in force for one test; the clock before comes back after.
class RealClockScope {
public:
    RealClockScope();
    ~RealClockScope();

private:
    std::shared_ptr<platform::Clock> previous_;
};

// One xdotool run with its arguments (its command chain), started at once and
// running beside the test; the destructor waits for it.
class Xdotool {
public:
    explicit Xdotool(std::vector<std::string> args);
    ~Xdotool();
    // Waits for the run to end; true when it succeeded.
    bool finish();

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

} // namespace testing_support
