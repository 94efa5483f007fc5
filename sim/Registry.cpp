#include "Registry.h"

#include "AcquisitionUnit.h"
#include "DualLockIn.h"
#include "LightSource.h"
#include "Monochromator.h"
#include "PellamyLockIn.h"
#include "Scene.h"
#include "TessaroLockIn.h"
#include "platform/comm/Simulator.h"

namespace sim {

std::vector<NamedSimulator> benchSimulators() {
    std::vector<NamedSimulator> out;
    const auto add = [&out](const char* name, NamedSimulator::Factory f) {
        out.push_back({name, std::move(f)});
    };
    // Every collector named here sees one lamp through the monochromator
    // named "monochromator", whichever port opens first; the scene holds the
    // place where that monochromator will be, as long as any instrument
    // reads it.
    auto turret = std::make_shared<std::weak_ptr<const Monochromator>>();
    const auto scene = Scene::create([turret] {
        const auto m = turret->lock();
        return m ? m->wavelength() : 0.0;
    });
    addBenchSpectrum(*scene);

    // A three-grating instrument with the filter wheel and the motorised dual
    // exit, as a lab bench would have it; the same in grating group 1, whose
    // gratings answer only to commands of that group.
    const auto bench = [turret, scene](int group) {
        return [turret, scene, group] {
            auto c = standardMonochromator(3, true, true);
            c.gratingGroup = group;
            auto m = std::make_shared<Monochromator>(c);
            m->setLatency(0.02);
            auto unit = std::make_shared<AcquisitionUnit>();
            scene->couple(*unit, 20000.0);
            m->setChainedUnit(unit);
            *turret = m;
            return m;
        };
    };
    add("monochromator", bench(0));
    add("monochromator-group1", bench(1));
    add("monochromator-basic", [] {
        auto m = std::make_shared<Monochromator>(standardMonochromator(2));
        m->setLatency(0.02);
        return m;
    });
    add("arvenil", [scene] {
        auto a = std::make_shared<DualLockIn>(DualLockIn::Model::Dual830);
        a->setLatency(0.02);
        scene->couple(*a, 1e-4);
        return a;
    });
    add("arvesto", [scene] {
        auto a = std::make_shared<DualLockIn>(DualLockIn::Model::Single810);
        a->setLatency(0.02);
        scene->couple(*a, 1e-4);
        return a;
    });
    add("tessaro", [scene] {
        auto a = std::make_shared<TessaroLockIn>(7225);
        a->setLatency(0.02);
        scene->couple(*a, 1e-4);
        return a;
    });
    add("tessine", [scene] {
        auto a = std::make_shared<TessaroLockIn>(7265);
        a->setLatency(0.02);
        scene->couple(*a, 1e-4);
        return a;
    });
    add("pellamy", [scene] {
        auto a = std::make_shared<PellamyLockIn>();
        a->setLatency(0.02);
        scene->couple(*a, 1e-4);
        return a;
    });
    add("lightsource", [] {
        auto s = std::make_shared<LightSource>();
        s->setLatency(0.02);
        return s;
    });
    add("kovrin", [scene] {
        auto u = std::make_shared<AcquisitionUnit>();
        u->setLatency(0.02);
        scene->couple(*u, 20000.0);
        return u;
    });
    return out;
}

void registerAll() {
    for (auto& s : benchSimulators())
        platform::comm::registerSimulator(s.name, std::move(s.make));
}

} // namespace sim
