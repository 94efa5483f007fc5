#pragma once
// The interface of Tessineocx (library Tessine), shared by the library and the
// programs that host it.
#include "DspInterface.h"

namespace controls::tessine {
inline constexpr const char* ProgID = "Tessine.Tessineocx";
inline constexpr const char* ClassID = "{1526B4D1-B8F0-4CAE-BB4F-AAD03B6E9E1E}";
namespace dispid = controls::dsp::dispid;
} // namespace controls::tessine
