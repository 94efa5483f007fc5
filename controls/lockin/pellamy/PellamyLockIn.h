#pragma once
// The control of the 5210 lock-in amplifier (Pellamyocx): it identifies the
// amplifier, reads its time constant at connect, and reads the magnitude
// scaled by the sensitivity the amplifier reports. The panel shows the live
// reading while the control has the focus.
//
// Queries go out one character at a time, 0.1 s apart, and end with CR LF;
// writes go out at once and end with CR; every reply ends with CR LF. Members
// return False, "" or 0 when they cannot run.
#include "controls/common/ControlFrame.h"
#include "platform/forms/FormTable.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/TimerControl.h"

#include <cstdint>
#include <optional>
#include <string>

namespace controls::pellamy {

// The label and full scale (volts) of a sensitivity code; nullopt outside 0..15.
struct Sensitivity {
    const char* label;
    double fullScale;
};
std::optional<Sensitivity> sensitivityOf(long long code);

// The panel's table: every control in creation order, its place, design
// caption, texts and font.
platform::forms::Table panelTable();

class PellamyLockIn : public ControlFrame {
public:
    explicit PellamyLockIn(void* parentWidget);
    ~PellamyLockIn() override;

    platform::forms::Label Label1{surface, "Label1"};
    platform::forms::Label Label4{surface, "Label4"};
    platform::forms::Label Label3{surface, "Label3"};
    platform::forms::Label LblConnectStatus{surface, "LblConnectStatus"};
    platform::forms::Label Label2{surface, "Label2"};
    platform::forms::ComboBox CboCom{surface, "CboCom"};
    platform::forms::CommandButton CmdRefresh{surface, "CmdRefresh"};
    platform::TimerControl Timer1;

    bool m_BlnContinueRefresh = false;
    std::int16_t m_IntTimeConstant = 0;
    double m_DblComPause = 0.05;
    double m_DblFullScale = 0;

    void OpenCom(std::int16_t comId);
    void CloseCom();
    std::string GetCom(const std::string& cmd, double pauseTime);
    bool WriteCom(const std::string& cmd, double pauseTime);
    std::string GetSEN();
    double ReadResult(std::int32_t times);
    void setLanguage(std::int16_t language);
    void setComUsed(std::int16_t port);
    void setContinueRefresh(bool on);

private:
    void defineMembers();
    bool usable() const { return m_BlnConnectStatus && !m_BlnBusy; }
    // The sensitivity's label, "" for a code outside the table; nullopt when
    // the query failed (busy, no reply, no number).
    std::optional<std::string> askSensitivity();
    std::optional<std::string> sensitivityFrom(const std::string& reply);
    // One query on the link, the busy flag left to the caller.
    std::string query(const std::string& cmd, double pauseTime);
    // A query of a reading: beside the exchange holding the link, if any.
    std::string readingQuery(const std::string& cmd, double pauseTime);
    void ReadTimeConstant();
    void showReading();
    void ShowConnectStatus(bool connected);
    void LanguageConversion();
    void notConnected();
};

} // namespace controls::pellamy
