#pragma once
// In-process instruments. A simulator attached to a COM number (or named in
// Ports.ini as "sim:NAME") answers the program through the very same MSComm
// code path as a real device, with its bytes scheduled on the program's clock.
#include <functional>
#include <memory>
#include <string>

namespace platform::comm {

// The instrument's end of an in-process line.
class SimLine {
public:
    virtual ~SimLine() = default;
    // Bytes to arrive at the program after `delay` seconds (in the order sent
    // when delays are equal).
    virtual void send(const std::string& bytes, double delay = 0.0) = 0;
    // Drop everything sent but not yet arrived.
    virtual void cancelPending() = 0;
    virtual double now() const = 0;
    virtual std::string settings() const = 0;
};

class SimPeer {
public:
    virtual ~SimPeer() = default;
    virtual void opened(SimLine&) {}
    virtual void closed() {}
    // The program wrote these bytes (delivered at once, in one piece per write).
    virtual void received(SimLine& line, const std::string& bytes) = 0;
};

void attachSimulator(int com, std::shared_ptr<SimPeer> peer);
void detachSimulator(int com);
void detachAllSimulators();
std::shared_ptr<SimPeer> attachedSimulator(int com);

// Named simulators for Ports.ini entries of the form sim:NAME.
void registerSimulator(const std::string& name, std::function<std::shared_ptr<SimPeer>()> factory);

// The transport of an open in-process line (used by MSComm); throws VbError
// 8005 when the line is already open.
std::unique_ptr<class SerialTransport> openSimulated(int com, const std::string& settings);

// The device path or sim:NAME that COMn maps to (Ports.ini beside the program,
// section [Ports], key COMn; default /dev/ttyS(n-1)).
std::string portTarget(int com);

} // namespace platform::comm
