#pragma once
// The serial communications control: the properties and the receive event that
// the programs and controls use. One byte is one character of a std::string.
#include "../runtime/EventLoop.h"
#include "Transport.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::comm {

inline constexpr int comEvReceive = 2;
inline constexpr int comEventRxOver = 1006;

class MSComm final : public EventSource {
public:
    MSComm() = default;
    ~MSComm() override;

    int CommPort() const { return commPort_; }
    // Raises VbError 8005 while the port is open, 8002 for a number below 1.
    void setCommPort(int port);
    const std::string& Settings() const { return settings_; }
    void setSettings(const std::string& s);

    bool PortOpen() const { return transport_ != nullptr; }
    // Opening: VbError 8002 when the port does not exist or cannot be opened,
    // 8005 when it is in use. Closing a closed port does nothing.
    void setPortOpen(bool open);

    // Raises VbError 8018 when the port is closed.
    void setOutput(const std::string& bytes);
    // InputLen characters of what has arrived (all of it when InputLen is 0).
    std::string Input();
    int InputLen() const { return inputLen_; }
    void setInputLen(int n) { inputLen_ = n < 0 ? 0 : n; }
    int InputMode() const { return inputMode_; }
    void setInputMode(int m) { inputMode_ = m; }
    int InBufferCount();
    void setInBufferCount(int n); // 0 discards what has arrived
    int OutBufferCount() const;
    void setOutBufferCount(int) {} // output is written at once
    int InBufferSize() const { return inBufferSize_; }
    void setInBufferSize(int n) { inBufferSize_ = n > 0 ? n : 1024; }
    int OutBufferSize() const { return outBufferSize_; }
    void setOutBufferSize(int n) { outBufferSize_ = n > 0 ? n : 512; }
    int RThreshold() const { return rThreshold_; }
    void setRThreshold(int n) { rThreshold_ = n < 0 ? 0 : n; }
    int CommEvent() const { return commEvent_; }

    // The OnComm event.
    std::function<void()> OnComm;

    std::optional<double> nextDue() override;
    void dispatch() override;
    int waitHandle() const override;

private:
    void pull();
    int commPort_ = 1;
    std::string settings_ = "9600,N,8,1";
    std::unique_ptr<SerialTransport> transport_;
    std::string in_;
    int inputLen_ = 0;
    int inputMode_ = 0;
    int inBufferSize_ = 1024;
    int outBufferSize_ = 512;
    int rThreshold_ = 1;
    int commEvent_ = 0;
};

} // namespace platform::comm
