#pragma once
// What an open serial port stands on: a Linux serial device, or an in-process
// simulated instrument on the same clock as the program.
#include <memory>
#include <optional>
#include <string>

namespace platform::comm {

class SerialTransport {
public:
    virtual ~SerialTransport() = default;
    // Write all bytes; false when the line is gone.
    virtual bool write(const std::string& bytes) = 0;
    // When bytes are (or will be) there to read: a monotonic time, or nothing.
    virtual std::optional<double> nextArrival() = 0;
    // Everything that has arrived by now.
    virtual std::string readArrived() = 0;
    // Bytes written but not yet on the wire.
    virtual std::size_t pendingOutput() const { return 0; }
    virtual void discardInput() {}
    // A descriptor that turns readable when bytes arrive, or -1 (a simulated
    // line, whose arrivals nextArrival() already foresees).
    virtual int pollHandle() const { return -1; }
};

// Line settings "9600,N,8,1": baud, parity (N, E, O, M, S), data bits, stop bits.
struct LineSettings {
    int baud = 9600;
    char parity = 'N';
    int dataBits = 8;
    double stopBits = 1;
};
// Parses a settings string; nothing when it is malformed.
std::optional<LineSettings> parseSettings(const std::string& text);

// Opens a serial device raw, with the settings, exclusively. Throws VbError
// 8002 when the device does not exist or cannot be opened, 8005 when another
// program or port object holds it.
std::unique_ptr<SerialTransport> openDevice(const std::string& path, const LineSettings& settings);

} // namespace platform::comm
