/*
 * Runs a SimPeer on the master side of a pseudo-terminal with a single poll loop. Bytes read from
 * the master go to the peer, whose answers enter the Line's timed queue; each pass moves the due
 * ones to a buffer and writes as much as the master takes. A pipe wakes the loop when stop() is
 * called, from whichever thread. The peer is called under the shared lock, if one was set.
 */
#include "PtyServer.h"

#include "platform/comm/Transport.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace sim {

using platform::comm::SimLine;

namespace {

constexpr std::pair<int, speed_t> Speeds[] = {{300, B300},       {600, B600},      {1200, B1200},
                                              {2400, B2400},     {4800, B4800},    {9600, B9600},
                                              {19200, B19200},   {38400, B38400},  {57600, B57600},
                                              {115200, B115200}, {230400, B230400}};

// Gives 0 for a rate outside the table, which settings() then reports as the baud rate.
int baudOf(speed_t s) {
    for (const auto& [baud, code] : Speeds)
        if (code == s) return baud;
    return 0;
}

// Puts the line to `settings` as a device would start ("9600,N,8,1").
void applySettings(termios& t, const std::string& settings) {
    // Settings that cannot be parsed leave t untouched, and a baud rate missing from the table
    // leaves its speed as it was.
    const auto s = platform::comm::parseSettings(settings);
    if (!s) return;
    for (const auto& [baud, code] : Speeds)
        if (baud == s->baud) {
            ::cfsetispeed(&t, code);
            ::cfsetospeed(&t, code);
        }
    // The size bits form one field, so the old size must be cleared before another is or-ed in.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
    t.c_cflag |= s->dataBits == 7 ? CS7 : s->dataBits == 6 ? CS6 : s->dataBits == 5 ? CS5 : CS8;
    if (s->parity == 'E' || s->parity == 'O') t.c_cflag |= PARENB;
    if (s->parity == 'O') t.c_cflag |= PARODD;
    if (s->stopBits > 1) t.c_cflag |= CSTOPB;
}

} // namespace

// The peer's end of the line: a queue of byte chunks in order of due time, on a clock in seconds.
class PtyServer::Line final : public SimLine {
public:
    explicit Line(std::string settings) : settings_(std::move(settings)) {}
    void watch(int fd) { fd_ = fd; }
    void send(const std::string& bytes, double delay) override {
        if (bytes.empty()) return;
        double at = now() + std::max(delay, 0.0);
        // A chunk never falls due before the one queued ahead of it: with one waiting for 5.00, a
        // chunk meant for 4.98 also gets 5.00. This keeps the bytes in sending order and lets
        // takeDue() and nextAt() look at the front alone.
        if (!queue_.empty() && queue_.back().at > at) at = queue_.back().at;
        queue_.push_back({at, bytes});
    }
    // Drops what is still queued; bytes that takeDue() has already handed to run() are written all
    // the same.
    void cancelPending() override { queue_.clear(); }
    double now() const override {
        using namespace std::chrono;
        // The steady clock keeps due times right when the system time is changed.
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    // What the program has set the line to, as a settings string. A
    // pseudo-terminal keeps the baud rate and the stop bits the program sets
    // but always runs 8 bits without parity: those two come from the
    // settings the server was given.
    std::string settings() const override {
        termios t{};
        const auto given = platform::comm::parseSettings(settings_);
        // Before watch() there is no descriptor, so the given string comes back; the constructor
        // relies on this when it applies the starting settings.
        if (fd_ < 0 || !given || ::tcgetattr(fd_, &t) != 0) return settings_;
        return std::to_string(baudOf(::cfgetospeed(&t))) + "," + given->parity + "," +
               std::to_string(given->dataBits) + "," + ((t.c_cflag & CSTOPB) ? "2" : "1");
    }

    std::string takeDue(double t) {
        std::string out;
        while (!queue_.empty() && queue_.front().at <= t) {
            out += queue_.front().bytes;
            queue_.pop_front();
        }
        return out;
    }
    std::optional<double> nextAt() const {
        if (queue_.empty()) return std::nullopt;
        return queue_.front().at;
    }

private:
    struct Chunk {
        double at;
        std::string bytes;
    };
    std::string settings_;
    int fd_ = -1;
    std::deque<Chunk> queue_;
};

struct PtyServer::Thread {
    std::thread thread;
};

PtyServer::PtyServer(std::shared_ptr<platform::comm::SimPeer> peer, std::string settings)
    : peer_(std::move(peer)), line_(std::make_unique<Line>(std::move(settings))) {
    // The destructor does not run when a constructor throws, so the descriptors opened so far are
    // closed here. errno is saved first because close() may change it.
    const auto fail = [this](const char* what) {
        const int e = errno;
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
        for (int& fd : wake_)
            if (fd >= 0) ::close(fd);
        throw std::runtime_error(std::string(what) + ": " + std::to_string(e));
    };
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) fail("posix_openpt");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) fail("grantpt");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) fail("ptsname");
    slavePath_ = name;
    // Holding the slave open keeps the line (and its raw mode) alive between
    // the program's opens, so the master never sees a hang-up.
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) fail("open slave");
    termios t{};
    if (::tcgetattr(slave_, &t) != 0) fail("tcgetattr");
    ::cfmakeraw(&t);
    applySettings(t, line_->settings());
    if (::tcsetattr(slave_, TCSANOW, &t) != 0) fail("tcsetattr");
    line_->watch(slave_);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // Non-blocking at both ends: run() can empty the pipe until read() fails, and stop() cannot
    // hang on a full one.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) fail("pipe");
}

PtyServer::~PtyServer() {
    // The serving thread must have ended before the descriptors it polls are closed.
    stop();
    for (int fd : {slave_, master_, wake_[0], wake_[1]})
        if (fd >= 0) ::close(fd);
}

void PtyServer::start() {
    if (thread_) return;
    thread_ = std::make_unique<Thread>();
    thread_->thread = std::thread([this] { run(-1); });
}

void PtyServer::stop() {
    if (wake_[1] >= 0) {
        const char x = 'x';
        [[maybe_unused]] auto n = ::write(wake_[1], &x, 1);
    }
    if (thread_ && thread_->thread.joinable()) thread_->thread.join();
    thread_.reset();
}

void PtyServer::run(int watchFd) {
    const auto locked = [this] {
        // Without a shared lock this yields an empty unique_lock, which holds nothing.
        return lock_ ? std::unique_lock<std::mutex>(*lock_) : std::unique_lock<std::mutex>();
    };
    {
        auto held = locked();
        peer_->opened(*line_);
    }
    std::string out; // due bytes the master has not taken yet
    char buf[4096];
    for (;;) {
        out += line_->takeDue(line_->now());
        // The master may take only part of the bytes; the rest stays in out for the next pass.
        while (!out.empty()) {
            const ssize_t n = ::write(master_, out.data(), out.size());
            if (n > 0) {
                out.erase(0, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break; // full (EAGAIN): wait for room below
        }
        int timeoutMs = 100;
        if (auto next = line_->nextAt()) {
            // Rounded up so that poll() does not return just short of the due time and spin: 12.3
            // ms waits 13. An overdue chunk gives 0, and one 2.5 s away waits 100 ms and is looked
            // at again.
            const double ms = std::ceil((*next - line_->now()) * 1000.0);
            timeoutMs = static_cast<int>(std::clamp(ms, 0.0, 100.0));
        }
        // POLLOUT is asked for only while bytes are left over; a master with room would otherwise
        // end every poll() at once.
        pollfd fds[3] = {{master_, static_cast<short>(POLLIN | (out.empty() ? 0 : POLLOUT)), 0},
                         {wake_[0], POLLIN, 0},
                         {watchFd, POLLIN, 0}};
        const int r = ::poll(fds, watchFd >= 0 ? 3 : 2, timeoutMs);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // The pipe is emptied before leaving, so that bytes already in it do not end a later
        // run().
        if (fds[1].revents & POLLIN) {
            while (::read(wake_[0], buf, sizeof buf) > 0) {
            }
            break;
        }
        // What arrives on watchFd is thrown away; only its end or a real read error stops the
        // loop.
        if (watchFd >= 0 && fds[2].revents) {
            const ssize_t n = ::read(watchFd, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
        }
        // Input is tested before hang-up, so bytes still waiting are read first. Answers the peer
        // queues during received() are picked up by takeDue() on the next pass.
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) {
                auto held = locked();
                peer_->received(*line_, std::string(buf, static_cast<std::size_t>(n)));
            }
        } else if (fds[0].revents & (POLLERR | POLLNVAL)) {
            break;
        } else if (fds[0].revents & POLLHUP) {
            // Nobody holds the slave side (we always do; be safe): do not spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Each break out of the loop comes here, so the peer hears closed() after a stop, the end of
    // watchFd or a poll failure alike.
    auto held = locked();
    peer_->closed();
}

} // namespace sim
