#pragma once
// INI files with the Windows profile rules the programs rely on: section and key
// names match without regard to case, blanks around names and values are
// trimmed, a missing file, section or key gives the default, and a write creates
// what is missing and keeps every other line. The file name itself is matched
// without regard to case too (one program writes SystemPar.ini, the other reads
// SystemPar.INI). Writes replace the file atomically, so a crash never leaves a
// half-written file; the file keeps its mode, and one that exists but cannot be
// read is never replaced.
#include <string>

namespace platform::profile {

// At most bufferSize - 1 characters of the value (the Windows buffer holds a
// terminating NUL); the default when the key is missing.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file,
                                    std::size_t bufferSize = 255);
// The leading whole number of the value; the default when the key is missing,
// 0 when the value holds no number.
int GetPrivateProfileInt(const std::string& section, const std::string& key, int defaultValue,
                         const std::string& file);
// True on success. A failing write (folder missing, no permission, a file that
// cannot be read) leaves the old file as it was.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file);

// The path of `file` as it exists on disk, matching its last component without
// regard to case; `file` itself when nothing matches.
std::string resolveCaseInsensitive(const std::string& file);

// Write a whole file through a temporary file and a rename; an existing file
// keeps its mode. Temporary files left by writers that were killed are removed.
bool writeFileAtomically(const std::string& path, const std::string& content);

} // namespace platform::profile
