#include "Registry.h"

#include "AcquisitionUnit.h"
#include "DualLockIn.h"
#include "Monochromator.h"
#include "PellamyLockIn.h"
#include "Scene.h"
#include "TessaroLockIn.h"
#include "platform/comm/Simulator.h"

namespace sim {

namespace {

// Every collector named here sees one lamp through the monochromator named
// "monochromator", whichever port opens first.
struct Bench {
    std::weak_ptr<const Monochromator> mono;
    std::shared_ptr<Scene> scene;
};

} // namespace

void registerAll() {
    auto bench = std::make_shared<Bench>();
    bench->scene = Scene::create([b = std::weak_ptr<Bench>(bench)] {
        const auto held = b.lock();
        const auto m = held ? held->mono.lock() : nullptr;
        return m ? m->wavelength() : 0.0;
    });
    addBenchSpectrum(*bench->scene);
    const auto scene = bench->scene;

    // A three-grating instrument with the filter wheel and the motorised dual
    // exit, as a lab bench would have it.
    platform::comm::registerSimulator("monochromator", [bench] {
        auto m = std::make_shared<Monochromator>(standardMonochromator(3, true, true));
        m->setLatency(0.02);
        auto unit = std::make_shared<AcquisitionUnit>();
        bench->scene->couple(*unit, 20000.0);
        m->setChainedUnit(unit);
        bench->mono = m;
        return m;
    });
    platform::comm::registerSimulator("monochromator-basic", [] {
        auto m = std::make_shared<Monochromator>(standardMonochromator(2));
        m->setLatency(0.02);
        return m;
    });
    platform::comm::registerSimulator("arvenil", [scene] {
        auto a = std::make_shared<DualLockIn>(DualLockIn::Model::Dual830);
        a->setLatency(0.02);
        scene->couple(*a, 1e-4);
        return a;
    });
    platform::comm::registerSimulator("arvesto", [scene] {
        auto a = std::make_shared<DualLockIn>(DualLockIn::Model::Single810);
        a->setLatency(0.02);
        scene->couple(*a, 1e-4);
        return a;
    });
    platform::comm::registerSimulator("tessaro", [scene] {
        auto a = std::make_shared<TessaroLockIn>(7225);
        a->setLatency(0.02);
        scene->couple(*a, 1e-4);
        return a;
    });
    platform::comm::registerSimulator("tessine", [scene] {
        auto a = std::make_shared<TessaroLockIn>(7265);
        a->setLatency(0.02);
        scene->couple(*a, 1e-4);
        return a;
    });
    platform::comm::registerSimulator("pellamy", [scene] {
        auto a = std::make_shared<PellamyLockIn>();
        a->setLatency(0.02);
        scene->couple(*a, 1e-4);
        return a;
    });
    platform::comm::registerSimulator("kovrin", [scene] {
        auto u = std::make_shared<AcquisitionUnit>();
        u->setLatency(0.02);
        scene->couple(*u, 20000.0);
        return u;
    });
}

} // namespace sim
