/*
 * Replaces the process-wide services with scripted ones before each test and clears away forms,
 * simulators, delayed calls and files after it. The pump functions drive the event loop against
 * the platform clock, and the file helpers work inside the test's own folder.
 */
#include "Fixture.h"

#include "platform/comm/Simulator.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/AppPath.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/RunAfter.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;

void PlatformTest::SetUp() {
    // The fixture keeps a shared pointer to each service it installs, so a test can script or
    // inspect it directly.
    clock_ = std::make_shared<platform::VirtualClock>();
    platform::setClock(clock_);
    boxes_ = std::make_shared<platform::ScriptedMsgBox>();
    platform::setMsgBoxService(boxes_);
    fileDialogs_ = std::make_shared<platform::forms::ScriptedFileDialog>();
    platform::forms::setFileDialogService(fileDialogs_);
    char tmpl[] = "/tmp/moravel-test-XXXXXX";
    // mkdtemp writes the unique name over the X's, so the template has to be a writable array.
    folder_ = ::mkdtemp(tmpl);
    platform::setAppPath(folder_);
    platform::EventLoop::instance().resetQuit();
    // No run-time error may escape a handler unnoticed in a test.
    platform::setUnhandledErrorHandler([](int number, const std::string& text) {
        ADD_FAILURE() << "unhandled run-time error " << number << ": " << text;
    });
}

void PlatformTest::TearDown() {
    // Delayed calls go first, so none remains that could act on a form released below.
    platform::CancelAllRunAfter();
    // No form a test loaded lives on into the next test: each starts as a
    // program does, with every dialog still to load.
    for (platform::forms::FormSlot* f :
         std::vector<platform::forms::FormSlot*>(platform::forms::Forms()))
        if (f->loaded()) f->release();
    platform::forms::CollectUnloadedForms();
    platform::comm::detachAllSimulators();
    platform::setMsgBoxService(nullptr);
    platform::forms::setFileDialogService(nullptr);
    platform::EventLoop::instance().resetQuit();
    // With an error code, a folder that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// limit of 0. Started at 5 with a limit of 10, it gives up once the clock is past 15.
bool pumpUntilImpl(const std::function<bool()>& pred, double limit) {
    const double end = platform::clock().monotonic() + limit;
    while (!pred()) {
        if (platform::clock().monotonic() > end) return false;
        platform::DoEvents();
    }
    return true;
}

void PlatformTest::pump(double seconds) {
    // Zero or negative seconds return without running the event loop.
    const double end = now() + seconds;
    while (now() < end)
        platform::DoEvents();
}

std::string PlatformTest::path(const std::string& name) const {
    return platform::joinPath(folder_, name);
}

void PlatformTest::writeFile(const std::string& name, const std::string& content) const {
    fs::path p = path(name);
    // Lets a name contain subfolders that do not exist yet.
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the content can be read as soon
    // as the function returns.
    std::ofstream(p, std::ios::binary) << content;
}

std::string PlatformTest::readFile(const std::string& name) const {
    // A missing file reads as an empty string, the same as an empty one.
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace testing_support
