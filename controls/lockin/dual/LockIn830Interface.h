#pragma once
// The interface of LockIn830 (library Arvenil), shared by the library and the
// programs that host it.
#include "DualInterface.h"

namespace controls::lockin830 {
inline constexpr const char* ProgID = "Arvenil.LockIn830";
inline constexpr const char* ClassID = "{D221C6BF-7466-4473-A598-9AE9E9C4AD5B}";
namespace dispid {
using namespace controls::dual::dispid;
inline constexpr std::int32_t WaitTime = 0x60030080;
} // namespace dispid
} // namespace controls::lockin830
