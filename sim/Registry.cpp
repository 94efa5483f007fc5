#include "Registry.h"

#include "AcquisitionUnit.h"
#include "DualLockIn.h"
#include "Monochromator.h"
#include "PellamyLockIn.h"
#include "TessaroLockIn.h"
#include "platform/comm/Simulator.h"

namespace sim {

void registerAll() {
    // A three-grating instrument with the filter wheel and the motorised dual
    // exit, as a lab bench would have it.
    platform::comm::registerSimulator("monochromator", [] {
        auto m = std::make_shared<Monochromator>(standardMonochromator(3, true, true));
        m->setLatency(0.02);
        m->setChainedUnit(std::make_shared<AcquisitionUnit>());
        return m;
    });
    platform::comm::registerSimulator("monochromator-basic", [] {
        auto m = std::make_shared<Monochromator>(standardMonochromator(2));
        m->setLatency(0.02);
        return m;
    });
    platform::comm::registerSimulator("arvenil", [] {
        auto a = std::make_shared<DualLockIn>(DualLockIn::Model::Dual830);
        a->setLatency(0.02);
        return a;
    });
    platform::comm::registerSimulator("arvesto", [] {
        auto a = std::make_shared<DualLockIn>(DualLockIn::Model::Single810);
        a->setLatency(0.02);
        return a;
    });
    platform::comm::registerSimulator("tessaro", [] {
        auto a = std::make_shared<TessaroLockIn>(7225);
        a->setLatency(0.02);
        return a;
    });
    platform::comm::registerSimulator("tessine", [] {
        auto a = std::make_shared<TessaroLockIn>(7265);
        a->setLatency(0.02);
        return a;
    });
    platform::comm::registerSimulator("pellamy", [] {
        auto a = std::make_shared<PellamyLockIn>();
        a->setLatency(0.02);
        return a;
    });
    platform::comm::registerSimulator("kovrin", [] {
        auto u = std::make_shared<AcquisitionUnit>();
        u->setLatency(0.02);
        return u;
    });
}

} // namespace sim
