/*
 * Plays the far end of a serial line inside the program. openSimulated() finds or creates the peer
 * of a port and wraps it in a transport; the program's writes go straight to the peer, and the
 * peer's replies wait in a time-ordered queue until the clock reaches them. One registry, shared
 * by the functions here, holds peers, factories and the open marks. portTarget() and
 * parseSettings() serve real devices as well.
 */
#include "Simulator.h"

#include "../profile/Profile.h"
#include "../runtime/AppPath.h"
#include "../runtime/Clock.h"
#include "../runtime/Strict.h"
#include "../runtime/VbError.h"
#include "Transport.h"

#include <deque>
#include <map>

namespace platform::comm {

namespace {

struct Registry {
    std::map<int, std::shared_ptr<SimPeer>> attached;
    std::map<std::string, std::function<std::shared_ptr<SimPeer>()>> factories;
    std::map<int, bool> open;
};
// Built on first use, so registerSimulator() may run from a static initialiser of another source
// file.
Registry& reg() {
    static Registry r;
    return r;
}

class InProcessTransport final : public SerialTransport, public SimLine {
public:
    InProcessTransport(int com, std::shared_ptr<SimPeer> peer, std::string settings)
        : com_(com), peer_(std::move(peer)), settings_(std::move(settings)) {
        reg().open[com_] = true;
        // The queue already exists at this point, so the peer may send from within opened().
        peer_->opened(*this);
    }
    ~InProcessTransport() override {
        reg().open[com_] = false;
        peer_->closed();
    }

    bool write(const std::string& bytes) override {
        peer_->received(*this, bytes);
        return true;
    }
    std::optional<double> nextArrival() override {
        if (queue_.empty()) return std::nullopt;
        return queue_.front().at;
    }
    std::string readArrived() override {
        const double now = clock().monotonic();
        std::string out;
        while (!queue_.empty() && queue_.front().at <= now) {
            out += queue_.front().bytes;
            queue_.pop_front();
        }
        return out;
    }
    // Chunks due later stay queued; cancelPending() is the one that drops those.
    void discardInput() override { readArrived(); }

    void send(const std::string& bytes, double delay) override {
        if (bytes.empty()) return;
        double at = clock().monotonic() + (delay > 0 ? delay : 0.0);
        // Keep arrival order: a later send never overtakes an earlier one.
        if (!queue_.empty() && queue_.back().at > at) at = queue_.back().at;
        // With sends of 0.5 s and then 0.1 s at the same moment, both chunks are due at 0.5 s.
        // That keeps the queue sorted for the loops that stop at the first chunk not yet due, or
        // at the last one already due.
        queue_.push_back({at, bytes});
    }
    void cancelPending() override {
        // What has already arrived stays for the program to read.
        const double now = clock().monotonic();
        while (!queue_.empty() && queue_.back().at > now)
            queue_.pop_back();
    }
    double now() const override { return clock().monotonic(); }
    std::string settings() const override { return settings_; }

private:
    struct Chunk {
        double at;
        std::string bytes;
    };
    int com_;
    // Shared with the registry, so detaching or replacing the simulator leaves an open line with
    // its peer.
    std::shared_ptr<SimPeer> peer_;
    std::string settings_;
    std::deque<Chunk> queue_;
};

} // namespace

void attachSimulator(int com, std::shared_ptr<SimPeer> peer) {
    reg().attached[com] = std::move(peer);
}
void detachSimulator(int com) {
    reg().attached.erase(com);
}
// Factories stay registered, so the next opening of a sim: port creates a new peer.
void detachAllSimulators() {
    reg().attached.clear();
}
std::shared_ptr<SimPeer> attachedSimulator(int com) {
    auto it = reg().attached.find(com);
    return it == reg().attached.end() ? nullptr : it->second;
}

void registerSimulator(const std::string& name, std::function<std::shared_ptr<SimPeer>()> factory) {
    reg().factories[name] = std::move(factory);
}

std::unique_ptr<SerialTransport> openSimulated(int com, const std::string& settings) {
    auto peer = attachedSimulator(com);
    if (!peer) {
        std::string target = portTarget(com);
        auto it = reg().factories.find(target.substr(4));
        if (target.rfind("sim:", 0) != 0 || it == reg().factories.end())
            throw VbError(vberr::InvalidPortNumber, "Invalid Port Number");
        peer = it->second();
        reg().attached[com] = peer; // one instrument per port for the program's life
    }
    // The check must come before construction, because the destructor of a second transport would
    // clear the mark the first one still needs.
    if (reg().open[com]) throw VbError(vberr::PortAlreadyOpen, "Port already open");
    return std::make_unique<InProcessTransport>(com, std::move(peer), settings);
}

std::string portTarget(int com) {
    const std::string key = "COM" + std::to_string(com);
    std::string v =
        profile::GetPrivateProfileString("Ports", key, "", joinPath(AppPath(), "Ports.ini"));
    if (!v.empty()) return v;
    // COM3 without an entry becomes /dev/ttyS2.
    return "/dev/ttyS" + std::to_string(com - 1);
}

std::optional<LineSettings> parseSettings(const std::string& text) {
    LineSettings s;
    // After a miss, npos + 1 wraps to 0 and the next search starts over, so p3 can be found though
    // p2 was not; hence all three are tested.
    std::size_t p1 = text.find(','), p2 = text.find(',', p1 + 1), p3 = text.find(',', p2 + 1);
    if (p1 == std::string::npos || p2 == std::string::npos || p3 == std::string::npos)
        return std::nullopt;
    const auto baud = StrictLong(text.substr(0, p1));
    std::string par = text.substr(p1 + 1, p2 - p1 - 1);
    const auto dataBits = StrictLong(text.substr(p2 + 1, p3 - p2 - 1));
    const auto stopBits = StrictDouble(text.substr(p3 + 1));
    if (!baud || par.size() != 1 || !dataBits || !stopBits) return std::nullopt;
    s.baud = *baud;
    // Lower case is accepted: "9600,n,8,1" gives parity N.
    s.parity = static_cast<char>(std::toupper(static_cast<unsigned char>(par[0])));
    if (std::string("NEOMS").find(s.parity) == std::string::npos) return std::nullopt;
    s.dataBits = *dataBits;
    s.stopBits = *stopBits;
    if (s.baud <= 0 || s.dataBits < 4 || s.dataBits > 8) return std::nullopt;
    if (s.stopBits != 1 && s.stopBits != 1.5 && s.stopBits != 2) return std::nullopt;
    return s;
}

} // namespace platform::comm
