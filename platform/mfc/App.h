#pragma once
// The application object, message boxes and the program's surroundings.
#include "platform/mfc/Types.h"

#include <string>

namespace mfc {

class CWnd;

class CWinApp {
public:
    explicit CWinApp(const std::string& appName = {});
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Loads the program's icon or cursor resources; none are needed here.
    HICON__* LoadIcon(UINT id) const;

    std::string m_pszAppName;
    CWnd* m_pMainWnd = nullptr;
};

CWinApp* AfxGetApp();
// The dialogs' container and 3-D look: nothing to switch on.
BOOL AfxEnableControlContainer();
void Enable3dControls();

// Runs the program: the toolkit, then the application's InitInstance; the
// result is the process's exit code.
int AfxWinMain(int argc, char** argv);

// A box titled with the program's name; the answer (IDOK, IDYES ...).
// From a thread other than the UI thread the box is shown by the UI thread
// and the call returns IDOK at once, so a worker never waits for the user.
int AfxMessageBox(const std::string& text, UINT type = MB_OK);

// The program file (its folder is the program's folder, which tests set).
std::string AfxGetModuleFileName();
BOOL SetCurrentDirectory(const std::string& path);
std::string GetCurrentDirectory();

// printf-style formatting into a string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace mfc
