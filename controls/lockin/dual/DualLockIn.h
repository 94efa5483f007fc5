#pragma once
// The dual-channel lock-in amplifier control (LockIn830) and its
// single-channel build (LockIn810): one source, one class with a flag.
//
// Every member returns a failure value instead of raising: 8888 (or "8888")
// and 0 from ReadOneValue. Coercing an argument into its parameter type is the
// caller's affair and fails as the boundary does (Overflow, Type mismatch).
#include "controls/common/ControlFrame.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/TimerControl.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace controls::dual {

inline constexpr double Failed = 8888;
inline constexpr const char* FailedText = "8888";

class DualLockIn : public ControlFrame {
public:
    DualLockIn(void* parentWidget, bool singleChannel);

    // The panel: what the members and the refresh touch of it.
    platform::forms::Frame frameChannelOne{surface, "frameChannelOne"};
    platform::forms::Frame frameChannelTwo{surface, "frameChannelTwo"};
    platform::forms::Frame frameReference{surface, "frameReference"};
    platform::forms::Frame frameTimeConstant{surface, "frameTimeConstant"};
    platform::forms::Frame frameSignalin{surface, "frameSignalin"};
    platform::forms::Frame frameSensitivity{surface, "frameSensitivity"};
    platform::forms::Frame frameReserve{surface, "frameReserve"};
    platform::forms::Frame frameFilters{surface, "frameFilters"};
    platform::forms::Frame frameSetup{surface, "frameSetup"};
    platform::forms::Frame frameAuto{surface, "frameAuto"};
    platform::forms::Label LblCH1Display{frameChannelOne, "LblCH1Display"};
    platform::forms::Label LblCH2Display{frameChannelTwo, "LblCH2Display"};
    platform::forms::ComboBox cboTimeConstant{frameTimeConstant, "cboTimeConstant", 2};
    platform::forms::ComboBox cboSensitiv{frameSensitivity, "cboSensitiv", 2};
    platform::forms::CommandButton CmdAutoGain{frameAuto, "CmdAutoGain"};
    platform::forms::CommandButton CmdTest{surface, "CmdTest"};
    platform::forms::CommandButton Command1{surface, "Command1"};
    platform::TimerControl Timer1;

    // The panel's cache of the settings last read or set.
    std::int16_t m_IntTimeConstant = 0, m_IntSensitivity = 0, m_IntSlope = 0, m_IntSynxFilter = 0,
                 m_IntReserve = 0, m_IntInputType = 0, m_IntCoupling = 0, m_IntGrounding = 0,
                 m_IntNotchFilter = 0, m_IntRefSource = 0, m_IntRefTrigger = 0, m_IntCH1Display = 0,
                 m_IntCH2Display = 0, m_IntCH1Ratio = 0, m_IntCH2Ratio = 0, m_IntCH1Output = 0,
                 m_IntCH2Output = 0, m_IntExpandX = 0, m_IntExpandY = 0, m_IntExpandR = 0,
                 m_IntRefFace = 0;
    double m_DblPhase = 0, m_DblOffsetX = 0, m_DblOffsetY = 0, m_DblOffsetR = 0;
    bool m_BlnRefreshing = false;
    bool m_BlnContinueRefresh = false;
    std::vector<std::string> m_StrParts;

    std::int16_t OpenCom(std::int16_t comId);
    std::int16_t CloseCom();
    std::int16_t RefreshPanel();
    void CmdAutoGain_Click();
    // How long the Gain button lets the amplifier settle before asking the
    // sensitivity it chose.
    static constexpr double AutoGainSettle = 2.0;

    // The exchange. nullopt: no reply ending in CR within 2 s.
    std::optional<std::string> GetCom(const std::string& command);
    void WriteCom(const std::string& command);
    void WaitReplyDual();

    // Members by their result kind; nullopt is the member's failure.
    std::optional<double> askNumber(const std::string& command);
    std::optional<std::int16_t> askInteger(const std::string& command);
    std::optional<std::string> askText(const std::string& command);
    double ReadOneValue(std::int16_t whichValue);
    std::int16_t AskInputType();
    std::string ReadDisplayValue(std::int16_t channel);
    std::string ReadManyValues(const std::vector<std::int16_t>& indices);
    std::string ReadBufferData(std::int16_t channel, std::int32_t startPoint,
                               std::int32_t numPoint);

private:
    void defineMembers();
    // A Set member: range tests done by the caller; sends, then reads back.
    double setReadBack(const std::string& command, const std::string& ask, double expected,
                       double tolerance);
    double setOnly(const std::string& command);
    // The members the main program reads with (ReadOneValue, AskInputType)
    // do not give up on a link that another exchange holds while it waits for
    // its reply (the panel's timer, mostly): once that reply is in they run
    // their own query and hand the reply on. Raises LinkBusy when the link
    // cannot be used.
    struct LinkBusy {};
    std::optional<std::string> exchangeBesideWaiting(const std::string& command);
    void onTimer();
    bool singleChannel_;
    // The deadlines of the queries waiting for their replies, innermost last.
    std::vector<double> awaiting_;
};

} // namespace controls::dual
