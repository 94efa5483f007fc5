#pragma once
// The interface of LockIn810 (library Arvesto), shared by the library and the
// programs that host it.
#include "DualInterface.h"

namespace controls::lockin810 {
inline constexpr const char* ProgID = "Arvesto.LockIn810";
inline constexpr const char* ClassID = "{AC073A24-F8CC-494F-B784-DE63F9FCA0A2}";
namespace dispid {
using namespace controls::dual::dispid;
inline constexpr std::int32_t WaitTime = 0x60030077;
} // namespace dispid
} // namespace controls::lockin810
