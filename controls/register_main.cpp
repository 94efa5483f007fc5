// Records every control library of a folder in the Controls.reg there.
#include "platform/activex/ControlLoader.h"
#include "platform/runtime/AppPath.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: register-controls FOLDER\n");
        return 2;
    }
    platform::setAppPath(argv[1]);
    const int n = platform::activex::registerControlsInFolder(argv[1]);
    std::printf("%d control libraries registered in %s\n", n, argv[1]);
    return 0;
}
