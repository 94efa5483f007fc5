#pragma once
// Starting another program: by its path and an argument list (no shell is
// involved, so blanks and quotes in the path mean nothing special), in a
// working folder, without waiting for it. The program is started through an
// intermediate process that ends at once, so it is never our child and never
// lingers as a zombie, and no process-wide signal setting is touched. Tests
// may install a starter of their own.
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct ProgramStart {
    std::string path;              // the program file
    std::vector<std::string> args; // after argv[0], which is the path
    std::string workingFolder;     // empty: the caller's
};

// True once the program is running (its image was loaded); false with the
// reason in `error` when it could not be started.
bool StartProgram(const ProgramStart& what, std::string* error = nullptr);

using ProgramStarter = std::function<bool(const ProgramStart&, std::string* error)>;
// Installs a starter (an empty one: the real one); returns the previous one.
ProgramStarter setProgramStarter(ProgramStarter starter);

} // namespace platform
