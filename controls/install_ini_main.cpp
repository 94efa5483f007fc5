// Installs an INI file delivered with the controls into a folder: adds the
// keys the folder's file of that name lacks and keeps every one it has.
#include "controls/common/IniMerge.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: install-ini DELIVERED TARGET\n");
        return 2;
    }
    const int added = controls::mergeMissingKeys(argv[1], argv[2]);
    if (added < 0) {
        std::fprintf(stderr, "install-ini: cannot install %s into %s\n", argv[1], argv[2]);
        return 1;
    }
    if (added > 0) std::printf("%d keys of %s added to %s\n", added, argv[1], argv[2]);
    return 0;
}
