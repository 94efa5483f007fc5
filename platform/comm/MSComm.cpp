/*
 * Turns a byte transport, real or simulated, into a polled serial control. setPortOpen() picks the
 * transport, and a non-null transport_ is what makes the port open. Arrived bytes enter in_
 * through pull(), which runs from dispatch() and also from Input() and InBufferCount(), so a
 * program that polls without events sees fresh data too. Only dispatch() raises OnComm.
 */
#include "MSComm.h"

#include "../runtime/Clock.h"
#include "../runtime/VbError.h"
#include "Simulator.h"

namespace platform::comm {

MSComm::~MSComm() = default;

void MSComm::setCommPort(int port) {
    if (PortOpen()) throw VbError(vberr::PortAlreadyOpen, "Port already open");
    if (port < 1 || port > 255) throw VbError(vberr::InvalidPortNumber, "Invalid Port Number");
    commPort_ = port;
}

void MSComm::setSettings(const std::string& s) {
    if (!parseSettings(s)) throw VbError(380, "Invalid property value");
    settings_ = s;
}

void MSComm::setPortOpen(bool open) {
    if (!open) {
        transport_.reset();
        in_.clear();
        return;
    }
    if (PortOpen()) throw VbError(vberr::PortAlreadyOpen, "Port already open");
    auto ls = parseSettings(settings_);
    if (!ls) throw VbError(380, "Invalid property value");
    const std::string target = portTarget(commPort_);
    // A simulator attached to the port wins over its Ports.ini target. Both open calls throw on
    // failure before transport_ is assigned, so the port then stays closed.
    if (attachedSimulator(commPort_) || target.rfind("sim:", 0) == 0)
        transport_ = openSimulated(commPort_, settings_);
    else
        transport_ = openDevice(target, *ls);
    in_.clear();
    commEvent_ = 0;
}

void MSComm::setOutput(const std::string& bytes) {
    if (!transport_)
        throw VbError(vberr::PortNotOpen, "Operation valid only when the port is open");
    if (!transport_->write(bytes))
        throw VbError(vberr::DeviceUnavailable, "The device is not available");
}

void MSComm::pull() {
    if (!transport_) return;
    auto t = transport_->nextArrival();
    if (!t || *t > platform::clock().monotonic()) return;
    std::string got = transport_->readArrived();
    if (got.empty()) return;
    in_ += got;
    // Overflow keeps the oldest characters: with 1000 held, a size of 1024 and 100 arriving, the
    // last 76 are dropped.
    if (static_cast<int>(in_.size()) > inBufferSize_) {
        in_.resize(static_cast<std::size_t>(inBufferSize_));
        commEvent_ = comEventRxOver;
    }
}

std::string MSComm::Input() {
    if (!transport_)
        throw VbError(vberr::PortNotOpen, "Operation valid only when the port is open");
    pull();
    std::string out;
    if (inputLen_ == 0 || inputLen_ >= static_cast<int>(in_.size())) {
        out.swap(in_);
    } else {
        out = in_.substr(0, static_cast<std::size_t>(inputLen_));
        in_.erase(0, static_cast<std::size_t>(inputLen_));
    }
    return out;
}

int MSComm::InBufferCount() {
    if (!transport_)
        throw VbError(vberr::PortNotOpen, "Operation valid only when the port is open");
    pull();
    return static_cast<int>(in_.size());
}

void MSComm::setInBufferCount(int n) {
    if (!transport_)
        throw VbError(vberr::PortNotOpen, "Operation valid only when the port is open");
    // Counts other than 0 change nothing.
    if (n == 0) {
        in_.clear();
        // What is already on its way in counts as received before the discard.
        auto t = transport_->nextArrival();
        if (t && *t <= platform::clock().monotonic()) transport_->readArrived();
    }
}

int MSComm::OutBufferCount() const {
    // A closed port gives 0 here, where InBufferCount() raises an error.
    return transport_ ? static_cast<int>(transport_->pendingOutput()) : 0;
}

std::optional<double> MSComm::nextDue() {
    if (!transport_) return std::nullopt;
    return transport_->nextArrival();
}

int MSComm::waitHandle() const {
    return transport_ ? transport_->pollHandle() : -1;
}

void MSComm::dispatch() {
    const std::size_t before = in_.size();
    const int evBefore = commEvent_;
    pull();
    if (commEvent_ == comEventRxOver && evBefore != comEventRxOver) {
        if (OnComm) OnComm();
        return;
    }
    // Bytes that Input() or InBufferCount() pulled earlier are already counted in before and raise
    // nothing by themselves. With RThreshold 5 and 3 held, 4 more make 7 and fire OnComm; a
    // threshold of 0 turns the receive event off.
    if (in_.size() > before && rThreshold_ > 0 && static_cast<int>(in_.size()) >= rThreshold_) {
        commEvent_ = comEvReceive;
        if (OnComm) OnComm();
    }
}

} // namespace platform::comm
