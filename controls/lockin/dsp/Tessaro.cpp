// The library Tessaro: the control Tessaroocx.
#include "DspLockIn.h"
#include "TessaroocxInterface.h"

namespace {
class Tessaroocx final : public controls::dsp::DspLockIn {
public:
    explicit Tessaroocx(void* parentWidget) : DspLockIn(parentWidget, controls::dsp::Tessaro) {}
};
} // namespace

MORAVEL_CONTROL_LIBRARY(platform::activex::ExportClass<Tessaroocx>(controls::tessaro::ProgID,
                                                                   controls::tessaro::ClassID))
