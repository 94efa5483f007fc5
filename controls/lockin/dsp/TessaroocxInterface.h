#pragma once
// The interface of Tessaroocx (library Tessaro), shared by the library and the
// programs that host it.
#include "DspInterface.h"

namespace controls::tessaro {
inline constexpr const char* ProgID = "Tessaro.Tessaroocx";
inline constexpr const char* ClassID = "{F15011C4-0D42-48D7-BE71-02CAB305F97A}";
namespace dispid = controls::dsp::dispid;
} // namespace controls::tessaro
