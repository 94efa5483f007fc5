// The application object, boxes and the program's surroundings.
#include "WindowImpl.h"

#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/mfc/App.h"
#include "platform/runtime/AppPath.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace mfc {

namespace {
// Keeps a pointer to the one registered application object and builds start-up, message boxes, the
// program's file name and text formatting around it. The object registers itself on construction,
// so it must exist before AfxWinMain runs. Its name, when not empty, becomes the program title,
// the title of message boxes and the last part of the module file name.
CWinApp* theApplication = nullptr;
}

// The object constructed last is the one AfxGetApp returns.
CWinApp::CWinApp(const std::string& appName) : m_pszAppName(appName) {
    theApplication = this;
}

CWinApp::~CWinApp() {
    // Only the registered object clears the pointer, so destroying an earlier one leaves a later
    // one in place.
    if (theApplication == this) theApplication = nullptr;
}

BOOL CWinApp::InitInstance() {
    return FALSE;
}

int CWinApp::ExitInstance() {
    return 0;
}

HICON__* CWinApp::LoadIcon(UINT id) const {
    return AfxLoadIcon(id);
}

CWinApp* AfxGetApp() {
    return theApplication;
}

BOOL AfxEnableControlContainer() {
    return TRUE;
}

void Enable3dControls() {}

int AfxWinMain(int argc, char** argv) {
    platform::forms::initApplication(argc, argv);
    platform::initAppPathFromExecutable();
    AfxIsUiThread();
    CWinApp* app = AfxGetApp();
    // With no application object there is nothing to run, and the process exits with 1.
    if (!app) return 1;
    if (!app->m_pszAppName.empty()) platform::setAppTitle(app->m_pszAppName);
    app->InitInstance();
    return app->ExitInstance();
}

int AfxMessageBox(const std::string& text, UINT type) {
    std::optional<std::string> title;
    if (CWinApp* app = AfxGetApp(); app && !app->m_pszAppName.empty()) title = app->m_pszAppName;
    if (!AfxIsUiThread()) {
        // The lambda holds copies because this call may return before the box is shown.
        AfxRunOnUiThread(
            [text, type, title] { platform::MsgBox(text, static_cast<int>(type), title); });
        return IDOK;
    }
    return platform::MsgBox(text, static_cast<int>(type), title);
}

std::string AfxGetModuleFileName() {
    std::string name = "program";
    if (CWinApp* app = AfxGetApp(); app && !app->m_pszAppName.empty()) name = app->m_pszAppName;
    return platform::joinPath(platform::AppPath(), name);
}

BOOL SetCurrentDirectory(const std::string& path) {
    std::error_code ec;
    std::filesystem::current_path(platform::toNativePath(path), ec);
    // The error_code overload turns a missing or forbidden folder into FALSE instead of an
    // exception.
    return ec ? FALSE : TRUE;
}

std::string GetCurrentDirectory() {
    std::error_code ec;
    auto p = std::filesystem::current_path(ec);
    return ec ? std::string() : p.string();
}

std::string Format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list copy;
    // Measuring uses up an argument list, so it runs on a copy and leaves ap fresh for the second
    // pass.
    va_copy(copy, ap);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        // One byte more than the length for the terminator: "%d" with 42 gives n = 2, a buffer of
        // 3 and a string of 2 characters. An n of zero or below leaves the result empty.
        std::vector<char> buf(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap);
        out.assign(buf.data(), static_cast<std::size_t>(n));
    }
    va_end(ap);
    return out;
}

} // namespace mfc
