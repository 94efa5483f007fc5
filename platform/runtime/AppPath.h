#pragma once
// The program's own folder (App.Path): where System.ini, Ports.ini and the
// control registry live. Tests point it at a temporary folder.
#include <string>

namespace platform {

// The folder, without a trailing separator.
std::string AppPath();
void setAppPath(std::string folder);
// Set from argv[0] / the executable's location at program start.
void initAppPathFromExecutable();
// Join a folder and a file name written with either separator; "\" becomes "/".
std::string joinPath(const std::string& folder, const std::string& name);
// "\" to "/".
std::string toNativePath(std::string path);

} // namespace platform
