// The library Arvesto: the control LockIn810, the single-channel build.
#include "DualLockIn.h"
#include "LockIn810Interface.h"

namespace {
class LockIn810 final : public controls::dual::DualLockIn {
public:
    explicit LockIn810(void* parentWidget) : DualLockIn(parentWidget, true) {}
};
} // namespace

MORAVEL_CONTROL_LIBRARY(platform::activex::ExportClass<LockIn810>(controls::lockin810::ProgID,
                                                                  controls::lockin810::ClassID))
