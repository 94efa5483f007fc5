#pragma once
// The main window. Its procedures are split by subject over spectrometer/link
// (monochromator control), spectrometer/scan (acquisition, scanning,
// calibration) and spectrometer/ui (texts, menus, chart commands); they share
// the window's members below and the module's globals, as one window does.
#include "platform/activex/Dispatch.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartGrid.h"
#include "platform/chart/ChartToolbar.h"
#include "platform/comm/MSComm.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/TimerControl.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/link/BackupFile.h"
#include "spectrometer/link/Protocol.h"
#include "spectrometer/scan/Kovrin.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace moravel {

using namespace platform::forms;

class FrmSpectrograph : public Form {
public:
    FrmSpectrograph();
    ~FrmSpectrograph() override;

    // ---- Public variables, in the order the window declares them ----
    std::string StrReceiver;
    std::string StrReceiver2;
    int IntDoubleOutStype = 0;
    long LngCurrentSpeed = 0;
    int IntCurrentGrating = 0;
    bool BlnBusy = false;
    int IntMirrorStatus = 0;
    long LngCom_Mode = ReplyMode::Query; // what the receive handler does (Protocol.h)
    bool BlnCanntStopRun = false;

    // ---- Public operations ----
    void ConnectDataAcquisition();
    void SetRealyZeroPos(long GratingDeskNO, int GratingNO, double ZeroWaveL);
    void Delay_data();
    void ConnectSpec();
    void ConnectCollecter();
    void EnableTrueOrFalse(bool Status);
    void Delay(double DblTime);
    void DelaySecond(double dblSecond);
    long WaveLenghToPos(int GratingIndex, double& WaveLength);
    long ChangeWavelenghToStep(double& WaveLengh);
    float ChangeStepToWavelengh(long Step);
    void MoveStep(long lngStep);
    // False when the position could not be read back after the move (the
    // caller's error path); the display is then left as it was.
    bool MoveWaveLength(int intGrating, double& dblWavelen);
    void SamplingDelay();
    void SaveParameter(const std::string& strFilePath);
    void ChangeGrating(long NewGrating);
    void Sampling(int intCurGrating);
    void CmdStop_Click();
    void CmdStopTop_Click();
    void RefreshPosition();
    void SetMirrorOutlet(int Index);
    void SetMirrorSwitchWL(double dblWavelen);
    void GetSwitchStatus();
    void LoadParameter(const std::string& strFilePath);
    void SetNewInstrument(long LngGratingDeskNO, long SpecNo, long SpecGratingCounts,
                          long SpecTotalSteps);
    void SetNewGrating(long LngGratingDeskNO, int GratingNO, long LngZeropos,
                       long EmendationParameter, long GratingLines, long GratingBlazeWaveL);
    void SetInstrumentType(const std::string& Instument, const std::string& Types);
    void SetNewFilterWheel(long FilterCount, long FirstFilterPos, long FilterTotalSteps,
                           const std::array<long, 8>& Filterpos);
    void SetFilterWorkWaveL(long UsingFilterCounts, const std::array<double, 6>& StartWaveLength);
    void SetMirrorAnchor(long lngPos);
    void GetTessaroMode();
    void ChangeRunSpeed(int speed);
    double DblPosToWaveL(int intGratingNO, long lngPos);
    void SpecClose();
    void SetRealyEmendation(long GratingDeskNO, int GratingNO, double StandWaveL,
                            double EmendationWaveL);

    // ---- Parameter programming, the power-on record and the backup ----
    void ChangePowerOnPos(int mode, long s1, long s2, long s3, long p);
    void CmdSysParaOK_Click();
    void OptClosePos_Click();
    void MnuBackupPara_Click();
    void MnuRecoveryPara_Click();
    // The system-parameter page as last read from the instrument (Cancel).
    void ShowPowerOnFields();
    // What a backup of the instrument holds; nothing when the page's filter
    // count has no start-wavelength boxes.
    std::optional<ParameterBackup> backupOfInstrument();
    // The description a restore has just programmed, for its conversions.
    void describeProgrammedInstrument(const ParameterBackup& b);
    void wireParameters();
    // One line of a calibration write: mode 1, WaitReply.
    void writeCalibrationLine(const std::string& line);

    // ---- Procedures used across the window's parts ----
    void WaitReply();
    long lngWaveLToPos(int grating, double wavelength);
    double StepToWavelengh(int grating, long step);
    // The display rule: LblDisplay shows the wavelength with two decimals and
    // TxtDisplay copies the caption.
    void ShowWavelength(double w);
    // Writes one command (text without its CR) on the monochromator link.
    void SendSpec(const std::string& text);
    // Empties the reply buffer, sets mode 9 and BlnBusy, writes the command and
    // waits: one query exchange.
    void QuerySpec(const std::string& text, double wait = 2);
    // BlnBusy, or a reply wait of the link still running below the caller
    // (a stop clears BlnBusy while the stopped motion's wait goes on): a
    // handler that finds the link busy must not start an exchange of its own.
    bool Busy() const { return BlnBusy || linkWaits_ > 0; }
    // Re-applies the automatic exit switching after a grating change and clears
    // BlnBusy.
    void SetSwitchWL(int Status);
    // Reads the exit port in use into IntMirrorStatus and the exit buttons.
    void GetMirrorStatus();
    // The window's start-up and shut-down.
    void Form_Load();
    void Form_Unload();
    // Applies IntLanguageMode to every text of the window.
    void LanguageConversion();
    // Start-up steps that belong to the pages' own subjects.
    void startupHideExitDisplay();
    void startupFillFilterCounts();
    void startupScanTable();
    void setupChartCompanions();
    void LanguageOfOpenDialogs();
    void MnuChinese_Click();
    void MnuEnglish_Click();
    void MnuExit_Click();
    // The receive handlers.
    void MSComm1_OnComm();
    void MSComm2_OnComm();

    // ---- Private members, in the order the window declares them ----
    bool BlnIgnoreClick = true;
    // Sets a check box's or an option button's value from code: the Click that
    // the change raises finds BlnIgnoreClick and valueInCode_ set and only
    // clears the flag (also in demo mode, where a user's click is refused).
    template <class Box, class Value> void SetValueInCode(Box& box, Value value) {
        BlnIgnoreClick = true;
        valueInCode_ = true;
        box.setValue(value);
        valueInCode_ = false;
        BlnIgnoreClick = false;
    }
    bool valueInCode_ = false;
    bool BlnScanCancelled = false;
    std::string StrCommand;
    std::string StrMoveBuffer;
    int IntSpecModel = 0;
    double DblCurrentWaveL = 0;
    long LngCurrentPos = 0;
    double DblTargetWaveL = 0;
    long LngTargetPos = 0;
    int IntFilterWheelState = 0;
    long LngFirstFilterPos = 0;
    long LngFilterCount = 0;
    long LngFilterTotalSteps = 0;
    double DblSwitchWaveL1 = 0, DblSwitchWaveL2 = 0, DblSwitchWaveL3 = 0;
    bool BlnOpenAtClosePos = false;
    double DblOpenWaveL = 0;
    unsigned char BytOpenGrating = 0;
    std::array<bool, 4> BlnGratingValid{};
    long LngSpecNo = 0;
    long LngSpecTotalSteps = 0;
    long LngSpecGratingCounts = 0;
    long LngGratingDesk = 0;
    std::array<long, 4> LngZeroPos{};
    std::array<float, 4> SngEmendation{};
    std::array<long, 4> LngReticleCounts{};
    std::array<long, 4> LngBlazeWaveL{};
    double DblReadSwitchWL = 0;
    int IntAutoSwitchOut = 0;
    double DblMirrorSwitchWL = 0;
    long LngMirrorAnchor = 0;
    double DblPI = 0;
    int IntPopSeries = 0;
    std::array<std::string, 11> StrDAField{};
    bool BlnSampling = false;
    long LngSeriesIndex = 0;
    double DblXMin = 10000, DblXMax = -10000, DblYMin = 10000, DblYMax = -10000;
    long LngStabCount = 0;
    double DatScanStart = 0; // seconds of the day
    double DatScanEnd = 0;
    bool BlnDataSaved = true;
    bool BlnChartCleared = true;

    // ---- Serial ports and timers ----
    platform::comm::MSComm MSComm1;
    platform::comm::MSComm MSComm2;
    platform::TimerControl Timer1; // one-shot wait timer
    platform::TimerControl Timer2; // stability sampler, 250 ms
    platform::TimerControl Timer3; // run clock, 1 s

    // ---- Menus ----
    Menu MnuFile{*this, "MnuFile"};
    Menu MnuFileOpen{MnuFile, "MnuFileOpen"};
    Menu MnuFileSave{MnuFile, "MnuFileSave"};
    Menu MnuExit{MnuFile, "MnuExit"};
    Menu MnuComSet{*this, "MnuComSet"};
    Menu MnuSystem{*this, "MnuSystem"};
    Menu MnuBackupPara{MnuSystem, "MnuBackupPara"};
    Menu MnuRecoveryPara{MnuSystem, "MnuRecoveryPara"};
    Menu MnuFrmadjustShow{MnuSystem, "MnuFrmadjustShow"};
    Menu MnuLanguage{*this, "MnuLanguage"};
    Menu MnuChinese{MnuLanguage, "MnuChinese"};
    Menu MnuEnglish{MnuLanguage, "MnuEnglish"};

    // ---- Top bar ----
    Panel Toolbar1{*this, "Toolbar1"};
    Label Text4{Toolbar1, "Text4"};
    ComboBox CboGrating{Toolbar1, "CboGrating", 0};
    Label Text5{Toolbar1, "Text5"};
    ComboBox CboSpeed{Toolbar1, "CboSpeed", 0};
    CommandButton CmdMinHand{Toolbar1, "CmdMinHand"}; // "-", hold to move down
    CommandButton CmdMaxHand{Toolbar1, "CmdMaxHand"}; // "+", hold to move up
    CommandButton CmdStopTop{Toolbar1, "CmdStopTop"};
    Label TxtDemo{Toolbar1, "TxtDemo"};

    // ---- Chart ----
    platform::chart::ChartToolbar TeeCommander1{*this, "TeeCommander1"};
    platform::chart::TChart TChart1{*this, "TChart1"};
    platform::chart::ChartGrid ChartGrid1{*this, "ChartGrid1"};

    // ---- Tabs ----
    TabControl SSTab1{*this, "SSTab1", 2};
    // Main page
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
    ControlArray<Label> Label2{SSTab1.page(0), "Label2",
                               5}; // (4) the heading, (1) the parameters heading
    Label LblDisplay{SSTab1.page(0), "LblDisplay"};
    TextBox TxtDisplay{SSTab1.page(0), "TxtDisplay"};

    // Instrument page (SSTab2 page 0)
    CommandButton CmdSysParaOK{SSTab2.page(0), "CmdSysParaOK"};
    // Filter-wheel page (SSTab2 page 1)
    CheckBox ChkUseFilter{SSTab2.page(1), "ChkUseFilter"};
    CommandButton CmdFilterSet{SSTab2.page(1), "CmdFilterSet"};
    // Dual-exit page (SSTab2 page 2)
    CheckBox ChkElectricDoubleOut{SSTab2.page(2), "ChkElectricDoubleOut"};
    Frame Frame6{SSTab2.page(2), "Frame6"};
    ControlArray<OptionButton> OptOut{Frame6, "OptOut", 2};
    Frame Frame8{SSTab2.page(2), "Frame8"};
    CheckBox ChkSwitchWL{Frame8, "ChkSwitchWL"};
    TextBox TxtMirrorWL{Frame8, "TxtMirrorWL"};
    CommandButton CmdSetMirrorWL{Frame8, "CmdSetMirrorWL"};
    // Light-source page (SSTab2 page 3)
    platform::activex::ControlSite OCXHalvoran{SSTab2.page(3), "OCXHalvoran",
                                               "OCX_Halvoran.OCXHalvoran"};

    // The controls and procedures of each subject, declared in the window's
    // order: instrument page and connect, filter wheel, exit mirror.
#include "members/ExitMirror.inc"
#include "members/FilterWheel.inc"
#include "members/Instrument.inc"

    // Scan page
    TabControl SSTab4{SSTab1.page(1), "SSTab4", 5};
    Frame Frame2{SSTab4.page(0), "Frame2"}; // scan table
    // Start, end and interval of each grating's range.
    ControlArray<TextBox> TxtSamp1{Frame2, "TxtSamp1", 3};
    ControlArray<TextBox> TxtSamp2{Frame2, "TxtSamp2", 3};
    ControlArray<TextBox> TxtSamp3{Frame2, "TxtSamp3", 3};
    // The gratings a scan run covers ("1", "12", "123" ...), filled by the connect.
    ComboBox CboSelectGs{Frame2, "CboSelectGs", 0};
    Label Label8{Frame2, "Label8"};   // "Current exports:"
    Label Label12{Frame2, "Label12"}; // the exit in use
    CommandButton CmdSamplingStart{Frame2, "CmdSamplingStart"};
    CommandButton CmdSamplingStop{Frame2, "CmdSamplingStop"};
    Frame Frame7{SSTab4.page(0), "Frame7"}; // stability
    CommandButton CmdStability{Frame7, "CmdStability"};
    // Acquisition-unit settings page (SSTab4 page 1)
    CommandButton CmdDASet{SSTab4.page(1), "CmdDASet"};
    CommandButton CmdReConnect{SSTab4.page(1), "CmdReConnect"};
    Label LblSampState{SSTab4.page(1), "LblSampState"};
#include "members/Acquisition.inc"
    // The lock-in amplifiers' own panels (SSTab4 pages 2 to 4).
    platform::activex::ControlSite LockIn830{SSTab4.page(2), "LockIn830",
                                             moravel::dispid::lockin830::ClassID};
    platform::activex::ControlSite LockIn810{SSTab4.page(3), "LockIn810",
                                             moravel::dispid::lockin810::ClassID};
    platform::activex::ControlSite Pellamy{SSTab4.page(4), "Pellamy",
                                           moravel::dispid::pellamy::ClassID};
    platform::activex::ControlSite Tessaro{SSTab4.page(4), "Tessaro",
                                           moravel::dispid::tessaro::ClassID};
#include "members/ManualMotion.inc"
#include "members/Scan.inc"

private:
    int linkWaits_ = 0;
    // Set while the program itself selects a power-on option.
    bool powerOnOptionByCode_ = false;
    void setOptionInCode(OptionButton& option);
    void designTexts();
    void wireEvents();
    void wireLockInFocus();
    void Timer1_Timer();
    // Decodes the motion stream of StrMoveBuffer (the body of Delay in mode 1).
    void decodeMotion(double& previous, platform::Stopwatch& lastReport, bool& endMarkWaiting);
    void lampRule(double previous, double now);
};

// The one main window of the program.
FormRef<FrmSpectrograph>& MainWindow();
inline FrmSpectrograph& FrmSpectrographInstance() {
    return MainWindow()();
}

} // namespace moravel
