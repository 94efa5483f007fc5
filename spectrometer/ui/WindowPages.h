#pragma once
// The main window's controls, one struct a page. The window derives from them
// in the order it lists them, and each struct creates its controls in the
// order written here: that order is the window's stacking and Tab order, and
// the order of the window's table (MainWindowTable.cpp), which the table test
// compares. A struct takes the containers it lies in from the ones before it.
#include "platform/activex/Dispatch.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartGrid.h"
#include "platform/chart/ChartToolbar.h"
#include "platform/comm/MSComm.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/TimerControl.h"
#include "spectrometer/common/ControlIds.h"

namespace moravel {

using namespace platform::forms;

// The serial ports and timers: created before and gone after every control.
struct PortsAndTimers {
    platform::comm::MSComm MSComm1;
    platform::comm::MSComm MSComm2;
    platform::TimerControl Timer1; // one-shot wait timer
    platform::TimerControl Timer2; // stability sampler, 250 ms
    platform::TimerControl Timer3; // run clock, 1 s
};

struct MenuBar {
    explicit MenuBar(Form& form) : form_(form) {}

private:
    Form& form_;

public:
    Menu MnuFile{form_, "MnuFile"};
    Menu MnuFileOpen{MnuFile, "MnuFileOpen"};
    Menu MnuFileSave{MnuFile, "MnuFileSave"};
    Menu MnuExit{MnuFile, "MnuExit"};
    Menu MnuComSet{form_, "MnuComSet"};
    Menu MnuSystem{form_, "MnuSystem"};
    Menu MnuRecoveryPara{MnuSystem, "MnuRecoveryPara"};
    Menu MnuBackupPara{MnuSystem, "MnuBackupPara"};
    Menu MnuCCDRunFile{form_, "MnuCCDRunFile"};
    Menu MnuFrmadjustShow{form_, "MnuFrmadjustShow"};
    Menu MnuLanguage{form_, "MnuLanguage"};
    Menu MnuChinese{MnuLanguage, "MnuChinese"};
    Menu MnuEnglish{MnuLanguage, "MnuEnglish"};
    // The popup menu of a curve: hidden on the bar (its table row says so),
    // it comes up only at a right click on a curve.
    Menu MnuPop{form_, "MnuPop"};
    Menu MnuPopDelLine{MnuPop, "MnuPopDelLine"};
    Menu MnuPopOverturn{MnuPop, "MnuPopOverturn"};
};

// Grating and speed, the hold buttons and the demo mark along the top.
struct TopBar {
    explicit TopBar(Form& form) : form_(form) {}

private:
    Form& form_;

public:
    Panel Toolbar1{form_, "Toolbar1"};
    Label Text4{Toolbar1, "Text4"};
    ComboBox CboGrating{Toolbar1, "CboGrating", 0};
    Label Text5{Toolbar1, "Text5"};
    ComboBox CboSpeed{Toolbar1, "CboSpeed", 0};
    CommandButton CmdMinHand{Toolbar1, "CmdMinHand"}; // "-", hold to move down
    CommandButton CmdMaxHand{Toolbar1, "CmdMaxHand"}; // "+", hold to move up
    CommandButton CmdStopTop{Toolbar1, "CmdStopTop"};
    Label TxtDemo{Toolbar1, "TxtDemo"};
};

struct ChartArea {
    explicit ChartArea(Form& form) : form_(form) {}

private:
    Form& form_;

public:
    platform::chart::ChartToolbar TeeCommander1{form_, "TeeCommander1"};
    platform::chart::TChart TChart1{form_, "TChart1"};
    platform::chart::ChartGrid ChartGrid1{form_, "ChartGrid1"};
    // The unit of the chart's value axis, over the chart.
    Label Label36{form_, "Label36"};
};

// The window's tabs and their first page: the wavelength display and the
// manual, target and increment modes.
struct MainPage {
    explicit MainPage(Form& form) : form_(form) {}

private:
    Form& form_;

public:
    TabControl SSTab1{form_, "SSTab1", 2};
    TabControl SSTab2{SSTab1.page(0), "SSTab2", 4};
    Frame Frame10{SSTab1.page(0), "Frame10"}; // manual mode
    CommandButton CmdMinHand1{Frame10, "CmdMinHand1"};
    CommandButton CmdMaxHand1{Frame10, "CmdMaxHand1"};
    Frame Frame11{SSTab1.page(0), "Frame11"}; // target mode
    ComboBox CboTarget{Frame11, "CboTarget", 0};
    CommandButton CmdRun{Frame11, "CmdRun"};
    Frame Frame12{SSTab1.page(0), "Frame12"}; // increment mode
    ComboBox CboDistance{Frame12, "CboDistance", 0};
    CommandButton CmdMin{Frame12, "CmdMin"};
    CommandButton CmdMax{Frame12, "CmdMax"};
    CommandButton CmdGotoZero{SSTab1.page(0), "CmdGotoZero"};
    CommandButton CmdStop{SSTab1.page(0), "CmdStop"};
    Label Label22{SSTab1.page(0), "Label22"};
    // (0) the cursor's "Y Value:" under the chart, (4) the heading, (1) the
    // parameters heading.
    SplitControlArray<Label> Label2{"Label2", {{form_, 1}, {SSTab1.page(0), 4}}};
    Label LblDisplay{SSTab1.page(0), "LblDisplay"};
    TextBox TxtDisplay{SSTab1.page(0), "TxtDisplay"};
};

// SSTab2 page 0, filled by the connect sequence: description, grating table,
// switch and power-on positions.
struct InstrumentPage {
    InstrumentPage(Container& page, Container& filterPage) : page_(page), filterPage_(filterPage) {}

private:
    Container& page_;
    Container& filterPage_;

public:
    CommandButton CmdSysParaOK{page_, "CmdSysParaOK"};
    // Model, instrument number, gratings, N, grating group.
    Label LblModul{page_, "LblModul"};
    ControlArray<Label> LblL{page_, "LblL", 4};
    // The grating table: each grating's number (Label9), then its zero-order
    // step, K, lines per mm and blaze wavelength.
    ControlArray<Label> Label9{page_, "Label9", 3};
    ControlArray<Label> LblGrating1{page_, "LblGrating1", 4};
    ControlArray<Label> LblGrating2{page_, "LblGrating2", 4};
    ControlArray<Label> LblGrating3{page_, "LblGrating3", 4};
    Label Label39{page_, "Label39"};
    // Switch positions of gratings 1 to 3, and the power-on wavelength (3).
    ControlArray<TextBox> TxtSwitchPos{page_, "TxtSwitchPos", 4};
    // Label21 is one array over two pages: elements 0 to 7 are the row labels
    // of the filter-wheel page (0 to 5 go with the start-wavelength boxes,
    // created before them so that the boxes lie in front; 6 and 7 are spare
    // rows, hidden), elements 8 to 10 the unit labels of grating 1 to 3's
    // switch positions on this page.
    SplitControlArray<Label> Label21{"Label21", {{filterPage_, 8}, {page_, 3}}};
    // The power-on mode: its two options in a frame of their own, so that they
    // form a group apart from every other option of the page.
    Frame FramePowerOn{page_, "FramePowerOn"};
    OptionButton OptAppointPos{FramePowerOn, "OptAppointPos"};
    OptionButton OptClosePos{FramePowerOn, "OptClosePos"};
    ComboBox CboOpenGratingID{page_, "CboOpenGratingID", 0};
    // The page's headings.
    Label Label17{page_, "Label17"};
    ControlArray<Label> Label3{page_, "Label3", 9};
    Label Label29{page_, "Label29"};
    Label Label30{page_, "Label30"};
    Label Label32{page_, "Label32"};
};

// SSTab2 page 1: the wheel on or off, the filter count and each filter's start
// wavelength (the row labels are Label21 of the instrument page).
struct FilterWheelPage {
    explicit FilterWheelPage(Container& page) : page_(page) {}

private:
    Container& page_;

public:
    CheckBox ChkUseFilter{page_, "ChkUseFilter"};
    CommandButton CmdFilterSet{page_, "CmdFilterSet"};
    Label Label13{page_, "Label13"};
    ControlArray<ComboBox> CboUseFilterNumber{page_, "CboUseFilterNumber", 1, 0};
    Label Label14{page_, "Label14"};
    ControlArray<TextBox> TxtP1{page_, "TxtP1", 6};
};

// SSTab2 page 2: the motorised dual exit and its automatic switching.
struct DualExitPage {
    explicit DualExitPage(Container& page) : page_(page) {}

private:
    Container& page_;

public:
    CheckBox ChkElectricDoubleOut{page_, "ChkElectricDoubleOut"};
    Frame Frame6{page_, "Frame6"};
    ControlArray<OptionButton> OptOut{Frame6, "OptOut", 2};
    Frame Frame8{page_, "Frame8"};
    CheckBox ChkSwitchWL{Frame8, "ChkSwitchWL"};
    TextBox TxtMirrorWL{Frame8, "TxtMirrorWL"};
    CommandButton CmdSetMirrorWL{Frame8, "CmdSetMirrorWL"};
    Label Label35{Frame8, "Label35"};
};

// SSTab2 page 3: the light source's own panel.
struct LightSourcePage {
    explicit LightSourcePage(Container& page) : page_(page) {}

private:
    Container& page_;

public:
    platform::activex::ControlSite OCXHalvoran{page_, "OCXHalvoran", "OCX_Halvoran.OCXHalvoran"};
};

// SSTab1 page 1 and SSTab4 page 0: the scan table and the stability run.
struct ScanPage {
    explicit ScanPage(Container& page) : page_(page) {}

private:
    Container& page_;

public:
    TabControl SSTab4{page_, "SSTab4", 5};
    Frame Frame2{SSTab4.page(0), "Frame2"}; // scan table
    // Start, end and interval of each grating's range.
    ControlArray<TextBox> TxtSamp1{Frame2, "TxtSamp1", 3};
    ControlArray<TextBox> TxtSamp2{Frame2, "TxtSamp2", 3};
    ControlArray<TextBox> TxtSamp3{Frame2, "TxtSamp3", 3};
    // The gratings a scan run covers ("1", "12", "123" ...), filled by the connect.
    ComboBox CboSelectGs{Frame2, "CboSelectGs", 0};
    // The exit in use, shown while the dual exit is enabled.
    Label Label8{Frame2, "Label8"}; // "Current exports:"
    Label Label12{Frame2, "Label12"};
    CommandButton CmdSamplingStart{Frame2, "CmdSamplingStart"};
    CommandButton CmdSamplingStop{Frame2, "CmdSamplingStop"};
    Frame Frame7{SSTab4.page(0), "Frame7"}; // stability
    CommandButton CmdStability{Frame7, "CmdStability"};
    // The rows' "NO.1".."NO.3" labels (Label5 (3) is the cursor's "nm" under
    // the chart) and their "nm" labels; Label6 (3) to (12) head the stability
    // panel's columns.
    SplitControlArray<Label> Label5{"Label5", {{Frame2, 3}, {*page_.form(), 1}}};
    SplitControlArray<Label> Label6{"Label6", {{Frame2, 3}, {Frame7, 10}}};
    Label LblSettle{Frame2, "LblSettle"}; // the settle time's label
    TextBox TxtDelay{Frame2, "TxtDelay"}; // settle time of a point, ms
    Label Label44{Frame2, "Label44"};     // elapsed time of the run
    // The stability panel: a row a channel.
    ControlArray<Label> lblchannel{Frame7, "lblchannel", 2};
    Label LblCurrentA{Frame7, "LblCurrentA"};
    Label lblMax{Frame7, "lblMax"};
    Label lblMin{Frame7, "lblMin"};
    Label lblAvg{Frame7, "lblAvg"};
    Label LblStabi1{Frame7, "LblStabi1"};
    Label LblCurrentB{Frame7, "LblCurrentB"};
    Label LblVisibleMax{Frame7, "LblVisibleMax"};
    Label LblVisibleMin{Frame7, "LblVisibleMin"};
    Label LblVisibleAvg{Frame7, "LblVisibleAvg"};
    Label LblStabi2{Frame7, "LblStabi2"};
};

// SSTab4 page 1: the acquisition unit's settings, as far as a settings
// reading shows them.
struct AcquisitionPage {
    explicit AcquisitionPage(Container& page) : page_(page) {}

private:
    Container& page_;

public:
    CommandButton CmdDASet{page_, "CmdDASet"};
    CommandButton CmdReConnect{page_, "CmdReConnect"};
    Label LblSampState{page_, "LblSampState"};
    // Integration count, settle time in us, the two DC outputs in volts.
    ComboBox CboIntegral{page_, "CboIntegral", 0};
    ComboBox CboDelaytime{page_, "CboDelaytime", 0};
    TextBox TxtDcOutA{page_, "TxtDcOutA"};
    TextBox TxtDcOutB{page_, "TxtDcOutB"};
    // Mains-frequency rejection (mode digit 0): the only options placed on
    // the page itself.
    OptionButton OptFrequencyClose{page_, "OptFrequencyClose"};
    OptionButton OptFrequency50{page_, "OptFrequency50"};
    OptionButton OptFrequency60{page_, "OptFrequency60"};
    // (2) data path (digit 2, never shown), (3) channel A (digit 3 and its
    // gain), (4) channel B (digit 4 and its gain), (8) trigger (digit 1).
    SparseControlArray<Frame> Frame3{page_, "Frame3", {2, 3, 4, 8}};
    OptionButton OptMonochromatorOut{Frame3[2], "OptMonochromatorOut"};
    OptionButton OptAcquisitionOut{Frame3[2], "OptAcquisitionOut"};
    OptionButton OptVoltageInputA{Frame3[3], "OptVoltageInputA"};
    OptionButton OptElectricityInputA{Frame3[3], "OptElectricityInputA"};
    ComboBox CboAGain{Frame3[3], "CboAGain", 0};
    OptionButton OptVoltageInputB{Frame3[4], "OptVoltageInputB"};
    OptionButton OptElectricityInputB{Frame3[4], "OptElectricityInputB"};
    ComboBox CboBGain{Frame3[4], "CboBGain", 0};
    OptionButton OptCommandTrigger{Frame3[8], "OptCommandTrigger"};
    OptionButton OptSignalTrigger{Frame3[8], "OptSignalTrigger"};
    // Channel mode (digit 5) and, under each mode, its channel or order
    // (digit 6). The two sub-choices sit in holders of their own, so that
    // each pair is a group apart from the mode buttons.
    Frame Frame5{page_, "Frame5"};
    OptionButton OptSingleChannel{Frame5, "OptSingleChannel"};
    Panel PicSingleChannel{Frame5, "PicSingleChannel"};
    OptionButton OptSingleChannelA{PicSingleChannel, "OptSingleChannelA"};
    OptionButton OptSingleChannelB{PicSingleChannel, "OptSingleChannelB"};
    OptionButton OptRatioMethod{Frame5, "OptRatioMethod"};
    Panel PicRatioMethod{Frame5, "PicRatioMethod"};
    OptionButton OptRatioMethodAB{PicRatioMethod, "OptRatioMethodAB"};
    OptionButton OptRatioMethodBA{PicRatioMethod, "OptRatioMethodBA"};
    // The labels.
    ControlArray<Label> LblSampling{page_, "LblSampling", 4};
    Label Label18{page_, "Label18"}; // us
    Label Label15{page_, "Label15"};
    Label Label25{page_, "Label25"}; // V
    Label Label19{page_, "Label19"};
    Label Label26{page_, "Label26"}; // V
    Label Label28{page_, "Label28"};
    Label LblGainA{Frame3[3], "LblGainA"};
    Label LblGainB{Frame3[4], "LblGainB"};
};

// SSTab4 pages 2 to 4: the lock-in amplifiers' own panels.
struct LockInPages {
    explicit LockInPages(TabControl& tabs) : tabs_(tabs) {}

private:
    TabControl& tabs_;

public:
    platform::activex::ControlSite LockIn830{tabs_.page(2), "LockIn830",
                                             moravel::dispid::lockin830::ClassID};
    platform::activex::ControlSite LockIn810{tabs_.page(3), "LockIn810",
                                             moravel::dispid::lockin810::ClassID};
    platform::activex::ControlSite Pellamy{tabs_.page(4), "Pellamy",
                                           moravel::dispid::pellamy::ClassID};
    platform::activex::ControlSite Tessaro{tabs_.page(4), "Tessaro",
                                           moravel::dispid::tessaro::ClassID};
};

// The chart's five buttons on its toolbar, the measurement mode, the grating
// choice's heading and the cursor's readout under the chart (with Label2 (0),
// Label5 (3) and Label36).
struct ChartCommandsPage {
    ChartCommandsPage(Form& form, Container& toolbar, Container& scanPage, Container& scanTable)
        : form_(form), toolbar_(toolbar), scanPage_(scanPage), scanTable_(scanTable) {}

private:
    Form& form_;
    Container& toolbar_;
    Container& scanPage_;
    Container& scanTable_;

public:
    CommandButton CmdFileOpen{toolbar_, "CmdFileOpen"};
    CommandButton CmdSaveData{toolbar_, "CmdSaveData"};
    CommandButton CmdXYRange{toolbar_, "CmdXYRange"};
    CommandButton CmdSeriesVis{toolbar_, "CmdSeriesVis"};
    CommandButton CmdClearChart{toolbar_, "CmdClearChart"};
    OptionButton OptFreqMeasurement{scanPage_, "OptFreqMeasurement"};
    OptionButton OptStabMeasurement{scanPage_, "OptStabMeasurement"};
    // (0) heads the scan table's grating choice, (1) is the readout's "X Value:".
    SplitControlArray<Label> Label1{"Label1", {{scanTable_, 1}, {form_, 1}}};
    Label LblXValues{form_, "LblXValues"};
    Label LblYValues{form_, "LblYValues"};
};

} // namespace moravel
