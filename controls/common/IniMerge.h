#pragma once
// Installing an INI file that ships with a control into a folder whose file of
// that name may already hold a user's settings (the controls share the main
// program's System.ini when they lie beside it).
#include <string>

namespace controls {

// Adds to `target` every key of `delivered` that `target` does not have, in
// the delivered order; keys already there keep their values, empty ones
// included, and so does everything else in the file. Sections and keys match
// without regard to case. The number of keys added, or -1 when `delivered`
// cannot be read or `target` cannot be written (it is then left as it was).
int mergeMissingKeys(const std::string& delivered, const std::string& target);

} // namespace controls
