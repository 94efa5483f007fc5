// The library Arvenil: the control LockIn830.
#include "DualLockIn.h"
#include "LockIn830Interface.h"

namespace {
class LockIn830 final : public controls::dual::DualLockIn {
public:
    explicit LockIn830(void* parentWidget) : DualLockIn(parentWidget, false) {}
};
} // namespace

MORAVEL_CONTROL_LIBRARY(platform::activex::ExportClass<LockIn830>(controls::lockin830::ProgID,
                                                                  controls::lockin830::ClassID))
