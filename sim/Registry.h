#pragma once
// Names under which the simulated instruments can be named in Ports.ini
// (COMn=sim:NAME), so that a manual trial of a program reaches them through
// the same path as a real device.
#include "platform/comm/Simulator.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sim {

struct NamedSimulator {
    using Factory = std::function<std::shared_ptr<platform::comm::SimPeer>()>;
    std::string name;
    Factory make;
};

// The instruments of one lab bench, by name: "monochromator" (three
// gratings, filter wheel, dual exit, the acquisition unit behind it),
// "monochromator-group1" (the same in grating group 1), "monochromator-basic", "kovrin" (the unit
// on its own port), "arvenil", "arvesto", "tessaro", "tessine", "pellamy", "lightsource". Every
// collector among them sees one scene through the bench's "monochromator".
std::vector<NamedSimulator> benchSimulators();

// One bench, under its names, for Ports.ini.
void registerAll();

} // namespace sim
