#pragma once
// Class identities and dispatch ids of the controls the main window hosts.
// They come from the controls' interface headers, which their
// libraries build on too; the main window calls them late-bound through these
// numbers and creates them by the class ids it records.
#include "controls/lightsource/OCXHalvoranInterface.h"
#include "controls/lockin/dsp/TessaroocxInterface.h"
#include "controls/lockin/dual/LockIn810Interface.h"
#include "controls/lockin/dual/LockIn830Interface.h"
#include "controls/lockin/pellamy/PellamyocxInterface.h"

#include <cstdint>

namespace moravel::dispid {

namespace lockin830 {
using namespace controls::lockin830::dispid;
using controls::lockin830::ClassID;
using controls::lockin830::ProgID;
} // namespace lockin830
namespace lockin810 {
using namespace controls::lockin810::dispid;
using controls::lockin810::ClassID;
using controls::lockin810::ProgID;
} // namespace lockin810
namespace tessaro {
using namespace controls::tessaro::dispid;
using controls::tessaro::ClassID;
using controls::tessaro::ProgID;
} // namespace tessaro
namespace pellamy {
using namespace controls::pellamy::dispid;
using controls::pellamy::ClassID;
using controls::pellamy::ProgID;
} // namespace pellamy

namespace halvoran {
using namespace controls::halvoran::dispid;
using controls::halvoran::ClassID;
using controls::halvoran::ParSetKeyCode;
using controls::halvoran::ParSetShift;
using controls::halvoran::ProgID;
} // namespace halvoran

} // namespace moravel::dispid
