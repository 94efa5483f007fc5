// The library Tessine: the control Tessineocx, the 7265 build.
#include "DspLockIn.h"
#include "TessineocxInterface.h"

namespace {
class Tessineocx final : public controls::dsp::DspLockIn {
public:
    explicit Tessineocx(void* parentWidget) : DspLockIn(parentWidget, controls::dsp::Tessine) {}
};
} // namespace

MORAVEL_CONTROL_LIBRARY(platform::activex::ExportClass<Tessineocx>(controls::tessine::ProgID,
                                                                   controls::tessine::ClassID))
