#pragma once
// The dual-channel lock-in amplifier control (LockIn830) and its
// single-channel build (LockIn810): one source, one class with a flag.
//
// Every member returns a failure value instead of raising: 8888 (or "8888")
// and 0 from ReadOneValue. Coercing an argument into its parameter type is the
// caller's affair and fails as the boundary does (Overflow, Type mismatch).
#include "controls/common/ControlFrame.h"
#include "platform/forms/FormTable.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/TimerControl.h"

#include "platform/forms/ControlArray.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace controls::dual {

inline constexpr double Failed = 8888;
inline constexpr const char* FailedText = "8888";

// The panel's table for that build: every control in creation order, its
// place, design caption and font.
std::vector<platform::forms::Row> panelTable(bool singleChannel);

class DualLockIn : public ControlFrame {
public:
    DualLockIn(void* parentWidget, bool singleChannel);

    // The panel. Each option group sits in a holder of its own.
    using Option = platform::forms::OptionButton;
    using Options = platform::forms::ControlArray<Option>;
    using Label = platform::forms::Label;
    using Button = platform::forms::CommandButton;
    using Frame = platform::forms::Frame;
    Frame frameChannelOne{surface, "frameChannelOne"};
    Frame frameChannelTwo{surface, "frameChannelTwo"};
    Frame frameReference{surface, "frameReference"};
    Frame frameTimeConstant{surface, "frameTimeConstant"};
    Frame frameSignalin{surface, "frameSignalin"};
    Frame frameSensitivity{surface, "frameSensitivity"};
    Frame frameReserve{surface, "frameReserve"};
    Frame frameFilters{surface, "frameFilters"};
    Frame frameSetup{surface, "frameSetup"};
    Frame frameAuto{surface, "frameAuto"};

    // One channel's display and groups.
    struct Channel {
        Channel(Frame& f, int n, bool sync);
        platform::forms::Panel area;
        Label display, unit, offsetLamp, ratioLamp, expandLamp;
        std::unique_ptr<Label> syncLamp;
        Frame displayFrame, outputFrame, ratioFrame, expandFrame, offsetFrame;
        Options displays, outputs, ratios, expands;
        Button cycleDisplay, cycleExpand, offsetOnOff, offsetAuto, offsetModify;
    };
    Channel ch1{frameChannelOne, 1, true};
    Channel ch2{frameChannelTwo, 2, false};
    Label& LblCH1Display = ch1.display;
    Label& LblCH2Display = ch2.display;

    platform::forms::Panel refArea{frameReference, "picReference"};
    Label lblReference{refArea, "lblReference"};
    Label lbl_RefUnit{refArea, "lbl_RefUnit"};
    platform::forms::ControlArray<Label> lbl_RefFaceView{refArea, "lbl_RefFaceView", 8};
    platform::forms::SplitControlArray<Button> CmdRefFaceChange{
        "CmdRefFaceChange", {{frameSetup, 4}, {frameReference, 4}}};
    Button CmdAdd90{frameReference, "CmdAdd90"};
    Button CmdSub90{frameReference, "CmdSub90"};
    Frame fraSource{frameReference, "fraSource"};
    Options opnSource{fraSource, "opnSource", 2};
    Frame fraTrig{frameReference, "fraTrig"};
    Options opnTrig{fraTrig, "opnTrig", 3};
    Frame fraNumInput{frameReference, "fraNumInput"};
    platform::forms::TextBox TxtNumInput{fraNumInput, "TxtNumInput"};
    Button CmdNumInputOK{fraNumInput, "CmdNumInputOK"};

    platform::forms::ComboBox cboTimeConstant{frameTimeConstant, "cboTimeConstant", 2};
    Frame fraSlope{frameTimeConstant, "fraSlope"};
    Options opnSlope{fraSlope, "opnSlope", 4};
    Frame fraSynxFilter{frameTimeConstant, "fraSynxFilter"};
    Options opnSynxFilter{fraSynxFilter, "opnSynxFilter", 2};
    platform::forms::Panel fraSignalIn{frameSignalin, "fraSignalIn"};
    Options opnSignalIn{fraSignalIn, "opnSignalIn", 4};
    Frame fraCouple{frameSignalin, "fraCouple"};
    Options opnCouple{fraCouple, "opnCouple", 2};
    Frame fraGround{frameSignalin, "fraGround"};
    Options opnGround{fraGround, "opnGround", 2};
    platform::forms::ComboBox cboSensitiv{frameSensitivity, "cboSensitiv", 2};
    Options opnReserve{frameReserve, "opnReserve", 3};
    Options opnFilter{frameFilters, "opnFilter", 4};
    Button CmdSave{frameSetup, "CmdSave"};
    Button CmdRecall{frameSetup, "CmdRecall"};
    Button CmdAutoPhase{frameAuto, "CmdAutoPhase"};
    Button CmdAutoGain{frameAuto, "CmdAutoGain"};
    Button CmdAutoReserve{frameAuto, "CmdAutoReserve"};
    Button CmdTest{surface, "CmdTest"};
    Button Command1{surface, "Command1"};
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
    std::int16_t HighlightRefFace(std::int16_t face);
    void CmdAutoGain_Click();
    // How long the Gain and Reserve buttons let the amplifier settle before
    // asking the setting it chose.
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
    // A member of this control, called as the panel calls it.
    double member(std::int32_t dispid, std::vector<platform::activex::Variant> args = {});
    std::string textMember(std::int32_t dispid, std::vector<platform::activex::Variant> args = {});

    // An option group or list of the panel and its handler's rules.
    struct Group {
        std::function<int()> chosen;
        std::function<void(int)> choose;
        std::function<double(int)> set;
        std::int16_t* cache;
        // nullopt: the cache is the undo source.
        std::function<double()> undo;
        std::function<void(bool)> followUp; // with the member's success
        bool armed = false;
    };
    std::vector<std::unique_ptr<Group>> groups_;
    Group& group(Options& options, std::function<double(int)> set, std::int16_t& cache,
                 std::function<double()> undo = {}, std::function<void(bool)> followUp = {});
    Group& group(platform::forms::ComboBox& list, std::function<double(int)> set,
                 std::int16_t& cache, std::function<double()> undo = {});
    void groupClick(Group& g);
    void buildPanel();
    void wirePanel();
    void wireChannel(int n);
    Channel& channel(int n) { return n == 1 ? ch1 : ch2; }
    std::int16_t& displayOf(int n) { return n == 1 ? m_IntCH1Display : m_IntCH2Display; }
    std::int16_t& ratioOf(int n) { return n == 1 ? m_IntCH1Ratio : m_IntCH2Ratio; }
    // The offset and expand a channel's display uses, or none.
    struct Quantity {
        std::int16_t which;
        double* offset;
        std::int16_t* expand;
    };
    std::optional<Quantity> quantityOf(int n);
    void showUnit(int n);
    void showOffsetLamp(int n);
    void showRatioLamp(int n);
    void showExpandLamp(int n);
    void showSync();
    void displayFollowUp(int n);
    void expandClick(int n);
    void offsetOnOff(int n);
    void offsetModify(int n);
    void offsetAuto(int n);
    void refFaceClick(int face);
    void numInputOk();
    void stepPhase(double by);
    void saveOrRecall(bool save);
    bool expandArmed_[3] = {false, false, false};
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
    // The ends of the pauses of the writes under way, innermost last.
    std::vector<double> writing_;
};

} // namespace controls::dual
