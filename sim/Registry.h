#pragma once
// Names under which the simulated instruments can be named in Ports.ini
// (COMn=sim:NAME), so that a manual trial of a program reaches them through
// the same path as a real device.
namespace sim {
void registerAll();
}
