// A serial device as Linux has it: opened raw and exclusively, with the line
// settings of the port, no flow control, read without blocking.
#include "../runtime/Clock.h"
#include "../runtime/VbError.h"
#include "Transport.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace platform::comm {

namespace {

// A write that makes no progress for this long has lost its line.
constexpr int WriteStallMs = 2000;

std::optional<speed_t> baudConstant(int baud) {
    static const struct {
        int baud;
        speed_t constant;
    } rates[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000},
    };
    for (const auto& r : rates)
        if (r.baud == baud) return r.constant;
    return std::nullopt;
}

// A pseudo-terminal carries no character size or parity: Linux keeps it at 8
// bits without parity and, once the line has nothing else to change, refuses a
// request for another size or parity outright. Such a line still serves a
// program that asks for 7 bits with parity (a simulated instrument behind it
// sees whole characters either way).
bool isPseudoTerminal(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned int m = major(st.st_rdev);
    // Unix98 slaves (136..143), and the legacy BSD-style slaves (3).
    return (m >= 136 && m <= 143) || m == 3;
}

constexpr tcflag_t SizeAndParity = CSIZE | PARENB | PARODD | CMSPAR;

// Sets the line; on a pseudo-terminal that refuses the size or parity asked
// for, sets everything else and keeps the size and parity it has.
bool setLine(int fd, termios wanted) {
    if (::tcsetattr(fd, TCSANOW, &wanted) == 0) return true;
    if (errno != EINVAL || !isPseudoTerminal(fd)) return false;
    termios now{};
    if (::tcgetattr(fd, &now) != 0) return false;
    wanted.c_cflag = (wanted.c_cflag & ~SizeAndParity) | (now.c_cflag & SizeAndParity);
    return ::tcsetattr(fd, TCSANOW, &wanted) == 0;
}

class TermiosTransport final : public SerialTransport {
public:
    explicit TermiosTransport(int fd) : fd_(fd) {}
    ~TermiosTransport() override {
        // The exclusive mark stays on the tty until its last close; another
        // holder (a simulator on a pty) must not keep us out next time.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_); // releases the lock
    }

    bool write(const std::string& bytes) override {
        if (gone_) return false;
        std::size_t off = 0;
        while (off < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + off, bytes.size() - off);
            if (n > 0) {
                off += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                pollfd p{fd_, POLLOUT, 0};
                const int r = ::poll(&p, 1, WriteStallMs);
                if (r > 0 && (p.revents & POLLOUT)) continue;
                if (r < 0 && errno == EINTR) continue;
            }
            return false;
        }
        return true;
    }

    // The time the bytes were first seen: a pass of the event loop that took
    // its "now" before that finds them due at its next pass.
    std::optional<double> nextArrival() override {
        if (buffer_.empty()) fill();
        if (buffer_.empty()) return std::nullopt;
        return seenAt_;
    }

    std::string readArrived() override {
        fill();
        std::string out;
        out.swap(buffer_);
        return out;
    }

    std::size_t pendingOutput() const override {
        int n = 0;
        if (::ioctl(fd_, TIOCOUTQ, &n) == 0 && n > 0) return static_cast<std::size_t>(n);
        return 0;
    }

    void discardInput() override {
        ::tcflush(fd_, TCIFLUSH);
        buffer_.clear();
    }

    // A line that hung up would read as readable for ever: it no longer wakes.
    int pollHandle() const override { return gone_ ? -1 : fd_; }

private:
    // Takes in what the device holds. A line that hangs up (the device
    // unplugged, the far end of a pty closed) reads as gone from then on, so it
    // never looks readable without giving bytes.
    void fill() {
        while (!gone_) {
            pollfd p{fd_, POLLIN, 0};
            const int r = ::poll(&p, 1, 0);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return;
            if (!(p.revents & POLLIN)) {
                if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) gone_ = true;
                return;
            }
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                if (buffer_.empty()) seenAt_ = clock().monotonic();
                buffer_.append(buf, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
            gone_ = true;
        }
    }

    int fd_;
    std::string buffer_;
    double seenAt_ = 0.0;
    bool gone_ = false;
};

} // namespace

std::unique_ptr<SerialTransport> openDevice(const std::string& path, const LineSettings& settings) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EBUSY) throw VbError(vberr::PortAlreadyOpen, "Port already open");
        throw VbError(vberr::InvalidPortNumber, "Invalid Port Number");
    }
    bool exclusive = false;
    const auto give_up = [&](int number, const char* text) {
        if (exclusive) ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        throw VbError(number, text);
    };
    if (!::isatty(fd)) give_up(vberr::InvalidPortNumber, "Invalid Port Number");
    // TIOCEXCL keeps other programs out, but not a privileged one; the lock
    // also keeps out a second port object of any program.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) give_up(vberr::PortAlreadyOpen, "Port already open");
        give_up(vberr::InvalidPortNumber, "Invalid Port Number");
    }
    if (::ioctl(fd, TIOCEXCL) != 0) give_up(vberr::InvalidPortNumber, "Invalid Port Number");
    exclusive = true;

    termios t{};
    const auto speed = baudConstant(settings.baud);
    if (!speed || ::tcgetattr(fd, &t) != 0)
        give_up(vberr::InvalidPortNumber, "Invalid Port Number");
    ::cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    switch (settings.dataBits) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    default:
        t.c_cflag |= CS8;
        break;
    }
    switch (settings.parity) {
    case 'E':
        t.c_cflag |= PARENB;
        break;
    case 'O':
        t.c_cflag |= PARENB | PARODD;
        break;
    case 'M':
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case 'S':
        t.c_cflag |= PARENB | CMSPAR;
        break;
    default:
        break;
    }
    // Linux has no 1.5 stop bits of its own; the UART gives 1.5 for 5 data
    // bits when asked for 2.
    if (settings.stopBits > 1) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (::cfsetispeed(&t, *speed) != 0 || ::cfsetospeed(&t, *speed) != 0 || !setLine(fd, t))
        give_up(vberr::InvalidPortNumber, "Invalid Port Number");
    // What the device held before the port was opened is not for this program.
    ::tcflush(fd, TCIOFLUSH);
    return std::make_unique<TermiosTransport>(fd);
}

} // namespace platform::comm
