#pragma once
// The application object of Lumivex.
#include "platform/mfc/Afx.h"

namespace ccd {

class CCcdApp : public mfc::CWinApp {
public:
    CCcdApp();
    ~CCcdApp() override;
    mfc::BOOL InitInstance() override;
};

extern CCcdApp theApp;

} // namespace ccd
