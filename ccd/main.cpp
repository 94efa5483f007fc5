/*
 * Constructs the application object before main, which hands over to MFC.
 */
#include "CcdApp.h"

namespace ccd {
CCcdApp theApp;
}

int main(int argc, char** argv) {
    return mfc::AfxWinMain(argc, argv);
}
