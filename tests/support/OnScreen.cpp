/*
 * Drives widgets on an X display by polling: waits pump the program's own event loop until a
 * condition holds, while xdotool runs as a child process beside it. finish() blocks without
 * serving events, so a test serves what the input should cause before it collects the run.
 */
#include "OnScreen.h"

#include "platform/runtime/EventLoop.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testing_support {

bool onScreen() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool serveUntil(const std::function<bool()>& pred, double limit) {
    // The deadline comes from steady_clock, not the platform clock, so it passes even while a
    // virtual clock is in force.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        platform::DoEvents();
    }
    return true;
}

bool showExposed(QWidget* w) {
    QWidget* top = w->window();
    top->show();
    top->raise();
    top->activateWindow();
    // windowHandle() may be null until the native window exists, so the test for it is repeated
    // with the others.
    return serveUntil([top] {
        QWindow* h = top->windowHandle();
        return h && h->isExposed() && top->isActiveWindow();
    });
}

ScreenPoint centreOnScreen(const QWidget* w) {
    const QPoint p = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
    return {p.x(), p.y()};
}

std::string windowId(const QWidget* w) {
    return std::to_string(static_cast<unsigned long long>(w->window()->winId()));
}

RealClockScope::RealClockScope()
    : previous_(platform::setClock(std::make_shared<platform::RealClock>())) {}
RealClockScope::~RealClockScope() {
    platform::setClock(previous_);
}

Xdotool::Xdotool(std::vector<std::string> args) {
    std::vector<std::string> all{"xdotool"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer into the strings of `all`, which must not grow from here on.
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&pid_, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
}

bool Xdotool::finish() {
    if (pid_ > 0) {
        while (::waitpid(pid_, &status_, 0) < 0) {
        }
        // Marks the child as collected, so the destructor's finish() does not wait for it again.
        pid_ = -1;
    }
    // After a failed start status_ is still -1, which does not read as a normal exit, so the
    // result is false.
    return WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
}

Xdotool::~Xdotool() {
    finish();
}

} // namespace testing_support
