#pragma once
// The control of the 7225 lock-in amplifier (Tessaroocx) and its build for
// the 7265 (Tessineocx): one source, the build chosen at creation.
//
// Every command goes out one character at a time, m_DblComInterval apart, as
// the amplifier needs; WriteCom and GetCom hold the busy flag for the whole
// exchange and refuse while it is set. Members return False, "" or 0 when
// they cannot run. The panel shows the link, a test display, the input modes,
// the time constant, the line frequency and the sensitivity; the sensitivity
// labels and codes live in System.ini beside the control's library.
#include "controls/common/ControlFrame.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FormTable.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/TimerControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace controls::dsp {

// What tells the two builds apart.
struct Build {
    int model;                     // the number "ID" must read
    bool tessine;                  // the 7265 build's panel
    const char* writingEnglish;    // LblBusy during WriteCom
    const char* readingEnglish;    // ... during GetCom
    const char* sensitivityOkName; // the OK button of the sensitivity frame
    const char* okBusyEnglish;     // what that button says while the link is busy
    const char* okErrorChinese;    // ... and on a failure
};
inline constexpr Build Tessaro{7225,
                               false,
                               "Writing...",
                               "Reading...",
                               "CmdSEN",
                               "The device is busy, please try again later.",
                               "灵敏度设置有误，取消操作。"};
inline constexpr Build Tessine{7265,
                               true,
                               "Write...",
                               "Read...",
                               "ComSEN",
                               "Device is busy, try again later.",
                               "灵敏度设置有误,取消操作。"};

// The panel's table for that build: every control in creation order, its
// place, design caption, texts and font.
std::vector<platform::forms::Row> panelTable(const Build& b);

class DspLockIn : public ControlFrame {
    // First, so that the panel can be built by it.
    const Build build_;
    const std::vector<platform::forms::Row> table_ = panelTable(build_);

public:
    DspLockIn(void* parentWidget, const Build& build);
    ~DspLockIn() override;

    // The panel.
    platform::forms::Frame Frame1{surface, "Frame1"};
    platform::forms::Panel Picture1{Frame1, "Picture1"};
    platform::forms::Label LblResult{Picture1, "LblResult"};
    platform::forms::Label LblConnectStatus{Frame1, "LblConnectStatus"};
    platform::forms::Label LblBusy{Frame1, "LblBusy"};
    platform::forms::Label Label2{Frame1, "Label2"};
    platform::forms::ComboBox CboCom{Frame1, "CboCom"};
    platform::forms::Label Label3{Frame1, "Label3"};
    platform::forms::ComboBox CboTime{Frame1, "CboTime"};
    platform::forms::CommandButton CmdConnect{Frame1, "CmdConnect"};
    platform::forms::ComboBox CboDspType{Frame1, "CboDspType"};
    platform::forms::CommandButton CmdTest{Frame1, "CmdTest"};
    platform::forms::Frame Frame4{surface, "Frame4"};
    platform::forms::ControlArray<platform::forms::OptionButton> OptIMode{Frame4, "OptIMode", 3};
    platform::forms::Frame Frame5{surface, "Frame5"};
    platform::forms::SparseControlArray<platform::forms::OptionButton> OptVMode{
        Frame5, "OptVMode", {1, 2, 3}};
    platform::forms::Label Label4{surface, "Label4"};
    platform::forms::ComboBox CboTimeConst{surface, "CboTimeConst"};
    platform::forms::Frame Frame6{surface, "Frame6"};
    platform::forms::OptionButton Opt50Hz{Frame6, "Opt50Hz"};
    platform::forms::OptionButton Opt60Hz{Frame6, "Opt60Hz"};
    platform::forms::Frame Frame2{surface, "Frame2"};
    platform::forms::Label Label1{Frame2, "Label1"};
    platform::forms::Label Label5{Frame2, "Label5"};
    // The 7265 build's lists take typed text, so that any stored label shows.
    platform::forms::ComboBox Combo1{Frame2, "Combo1", build_.tessine ? 0 : 2};
    platform::forms::ComboBox Combo2{Frame2, "Combo2", build_.tessine ? 0 : 2};
    platform::forms::CommandButton CmdSEN{Frame2, build_.sensitivityOkName};
    platform::forms::CommandButton CmdReset{surface, "CmdReset"};
    platform::forms::CommandButton CmdRefresh{surface, "CmdRefresh"};
    platform::forms::CommandButton CmdSetI{surface, "CmdSetI"};
    platform::forms::CommandButton CmdSetV{surface, "CmdSetV"};
    platform::forms::Frame Frame3{surface, "Frame3"};
    platform::forms::ControlArray<platform::forms::OptionButton> OptRef{Frame3, "OptRef", 3};
    platform::TimerControl Timer1;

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
    void RefreshDsp();
    void setLanguage(std::int16_t language);

private:
    void defineMembers();
    void buildPanel();
    void wirePanel();
    bool usable() const { return m_BlnConnectStatus && !m_BlnBusy; }
    // Messages and the busy label: English for any language but 0.
    bool englishText() const { return m_IntLanguage != 0; }
    // One write or query on the link, the busy flag left to the caller.
    bool write(const std::string& cmd, double pauseTime);
    std::string query(const std::string& cmd, double pauseTime);
    // A query of a reading: beside the exchange holding the link, if any.
    std::string readingQuery(const std::string& cmd, double pauseTime);
    bool setMode(const char* query, std::int16_t itype, bool (*allowed)(std::int16_t));
    void ShowConnectStatus(bool connected);
    void showIdle();
    void LanguageConversion();
    // The panel handlers' common refusal: false when not connected, a box when busy.
    bool handlerMayRun();
    void enableModeFrames(int imode);
    void applySensitivity();
    void refreshSensitivity(int imode);
    void CmdSEN_Click();
    void CmdTest_Click();
    bool testRunning_ = false;
};

} // namespace controls::dsp
