#pragma once
// A simulated instrument behind a pseudo-terminal, on the real clock: the
// program opens the slave side (/dev/pts/N) as it would a serial device.
#include "platform/comm/Simulator.h"

#include <memory>
#include <mutex>
#include <string>

namespace sim {

// Serves a simulated instrument behind a pseudo-terminal on the real clock:
// what the program writes to the slave side reaches the peer, and what the
// peer sends is written to the master side when it is due.
class PtyServer {
public:
    // Throws std::runtime_error when no pseudo-terminal can be had.
    // `settings` is what the line starts at; the instrument then sees the
    // baud rate and stop bits the program sets (a pseudo-terminal carries no
    // parity or data-bit setting: those stay as given).
    explicit PtyServer(std::shared_ptr<platform::comm::SimPeer> peer,
                       std::string settings = "9600,N,8,1");
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    // The device path the program opens (/dev/pts/N).
    const std::string& slavePath() const { return slavePath_; }
    // Serve on this thread until stop(), or until `watchFd` (when not -1)
    // reaches its end (the pty program watches its standard input).
    void run(int watchFd = -1);
    // Serve on a thread of its own; stop() (or the destructor) ends it.
    void start();
    void stop();
    // Servers whose instruments share state (a scene, a chained unit) share
    // one lock: the instrument hears and answers under it.
    void shareLock(std::shared_ptr<std::mutex> lock) { lock_ = std::move(lock); }

private:
    class Line;
    std::shared_ptr<platform::comm::SimPeer> peer_;
    std::unique_ptr<Line> line_;
    std::shared_ptr<std::mutex> lock_;
    std::string slavePath_;
    int master_ = -1;
    int slave_ = -1;
    int wake_[2] = {-1, -1};
    struct Thread;
    std::unique_ptr<Thread> thread_;
};

} // namespace sim
