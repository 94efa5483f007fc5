// The library Pellamy: the control Pellamyocx.
#include "PellamyLockIn.h"
#include "PellamyocxInterface.h"

namespace {
// Adds only a constructor to PellamyLockIn and is the concrete type that the library exports below
// under its ProgID and ClassID.
class Pellamyocx final : public controls::pellamy::PellamyLockIn {
public:
    explicit Pellamyocx(void* parentWidget) : PellamyLockIn(parentWidget) {}
};
} // namespace

MORAVEL_CONTROL_LIBRARY(platform::activex::ExportClass<Pellamyocx>(controls::pellamy::ProgID,
                                                                   controls::pellamy::ClassID))
