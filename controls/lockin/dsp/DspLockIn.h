#pragma once
// The control of the 7225 lock-in amplifier (Tessaroocx) and its build for
// the 7265 (Tessineocx): one source, the build chosen at creation.
//
// Every command goes out one character at a time, m_DblComInterval apart, as
// the amplifier needs; WriteCom and GetCom hold the busy flag for the whole
// exchange and refuse while it is set. Members return False, "" or 0 when
// they cannot run.
#include "controls/common/ControlFrame.h"
#include "platform/forms/Forms.h"

#include <cstdint>
#include <string>

namespace controls::dsp {

// What tells the two builds apart.
struct Build {
    int model;                     // the number "ID" must read
    const char* writingEnglish;    // LblBusy during WriteCom
    const char* readingEnglish;    // ... during GetCom
    const char* sensitivityOkName; // the OK button of the sensitivity frame
};
inline constexpr Build Tessaro{7225, "Writing...", "Reading...", "CmdSEN"};
inline constexpr Build Tessine{7265, "Write...", "Read...", "ComSEN"};

class DspLockIn : public ControlFrame {
public:
    DspLockIn(void* parentWidget, const Build& build);
    ~DspLockIn() override;

    // What the members touch of the panel.
    platform::forms::Label LblConnectStatus{surface, "LblConnectStatus"};
    platform::forms::Label LblBusy{surface, "LblBusy"};
    platform::forms::Label Label2{surface, "Label2"};
    platform::forms::ComboBox CboCom{surface, "CboCom"};
    platform::forms::CommandButton CmdConnect{surface, "CmdConnect"};

    double m_DblComInterval = 0.01;

    void OpenCom(std::int16_t comId);
    void CloseCom();
    bool WriteCom(const std::string& cmd, double pauseTime);
    std::string GetCom(const std::string& cmd, double pauseTime);
    bool SetRefIn(std::int16_t itype);
    bool SetIMode(std::int16_t itype);
    bool SetVMode(std::int16_t itype);
    bool SetSEN(std::int16_t itype);
    double GetTimeConst();
    double ReadResult(std::int32_t times);
    void setLanguage(std::int16_t language);

private:
    void defineMembers();
    bool usable() const { return m_BlnConnectStatus && !m_BlnBusy; }
    // One exchange's characters and terminator under the busy flag.
    bool send(const std::string& cmd, const char* englishLabel, const char* chineseLabel);
    bool setMode(const char* query, std::int16_t itype, bool (*allowed)(std::int16_t));
    void ShowConnectStatus(bool connected);
    void showIdle();
    void LanguageConversion();
    Build build_;
};

} // namespace controls::dsp
