#pragma once
// The main window. Its controls are its pages (WindowPages.h); its procedures
// are split by subject over spectrometer/link (monochromator control),
// spectrometer/scan (acquisition, scanning, calibration) and spectrometer/ui
// (texts, menus, chart commands); they share the window's members below and
// the module's globals, as one window does.
#include "WindowPages.h"
#include "platform/runtime/EventLoop.h"
#include "spectrometer/link/BackupFile.h"
#include "spectrometer/link/Protocol.h"
#include "spectrometer/scan/Kovrin.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace moravel {

using namespace platform::forms;

// The bases are created in this order, each page after the ones whose
// containers it lies in.
class FrmSpectrograph : public Form,
                        public PortsAndTimers,
                        public MenuBar,
                        public TopBar,
                        public ChartArea,
                        public MainPage,
                        public InstrumentPage,
                        public FilterWheelPage,
                        public DualExitPage,
                        public LightSourcePage,
                        public ScanPage,
                        public AcquisitionPage,
                        public LockInPages,
                        public ChartCommandsPage {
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
    // The two calibration writes say whether they wrote: false when they
    // refused with their own box (or had to stay out of a busy link).
    bool SetRealyZeroPos(long GratingDeskNO, int GratingNO, double ZeroWaveL);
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
    // StartWaveLength(i) is filter i's start, element 0 unused; an array too
    // short for the count sends nothing.
    void SetFilterWorkWaveL(long UsingFilterCounts, const std::vector<double>& StartWaveLength);
    void SetMirrorAnchor(long lngPos);
    void GetTessaroMode();
    void ChangeRunSpeed(int speed);
    double DblPosToWaveL(int intGratingNO, long lngPos);
    void SpecClose();
    bool SetRealyEmendation(long GratingDeskNO, int GratingNO, double StandWaveL,
                            double EmendationWaveL);

    // ---- Parameter programming, the power-on record and the backup ----
    void ChangePowerOnPos(int mode, long s1, long s2, long s3, long p);
    void CmdSysParaOK_Click();
    void OptClosePos_Click();
    void MnuBackupPara_Click();
    void MnuRecoveryPara_Click();
    // The calibration dialog, modeless: neither demo mode nor a running
    // operation keeps it closed.
    void MnuFrmadjustShow_Click();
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

    // ---- Instrument page and connect ----
    // One grating query inside the read sequence of ConnectSpec. A reply field
    // that did not arrive or is not a number raises a run-time error (VbError 13),
    // which ends the caller's connect through its failure path.
    void GetGratingParameter(int g);
    // The grating of the power-on step p on a turret of N steps with `gratings`
    // gratings: the grating whose sector holds it, 88 when p lies outside the turn,
    // 0 when the count is neither 2 nor 3.
    static int PowerOnGrating(long gratings, long N, long p);

    // The instrument as the window describes it (tests compare two of them).
    struct InstrumentDescription {
        long SpecNo, SpecTotalSteps, SpecGratingCounts, GratingDesk;
        int SpecModel;
        std::array<long, 4> ZeroPos;
        std::array<float, 4> Emendation;
        std::array<long, 4> ReticleCounts;
        std::array<long, 4> BlazeWaveL;
        std::array<bool, 4> GratingValid;
    };
    InstrumentDescription describedInstrument() const;
    // The failure path of the connect: demo mode and the box. A read sequence
    // that "Q" opened is closed first.
    void connectFailed(bool readSequenceOpen);
    // The polling of step "?": true once the instrument has identified itself,
    // false when the connect ended in demo mode (time-out or Demo button).
    bool identifyInstrument(const platform::Stopwatch& t0);
    // The number of whole replies (each ended by its terminator) in a text.
    static int CompleteReplies(const std::string& text);
    // Lets the answers still owed to earlier "?" arrive (each within 0.5 s of
    // the one before) and drops them; ends at the first silence.
    void dropLateAnswers(int owed);
    void endInDemoMode();
    // Fills the grating table, the grating lists and the shown rows from the
    // instrument description.
    void showGratings();
    // Applies a "P" reply (power-on mode, switch steps of gratings 1 to 3,
    // power-on step) to the switch and power-on controls and fields. False, with
    // nothing changed, when a field is not a whole number; a missing field is 0.
    bool ApplyPowerOnReply(const std::string& reply);

    // ---- Filter wheel ----
    // Shows the rows 0..N of the start wavelengths for the chosen filter count.
    void CboUseFilterNumber_Click(int Index);
    // The wheel on or off: "S", "f1"/"f0", "E" + group + "1", then the read-back.
    void ChkUseFilter_MouseUp(int Button, int Shift, float X, float Y);
    // Programs every grating's filter table from the typed start wavelengths.
    void CmdFilterSet_Click();
    // Reads the wheel's state, geometry and the reference grating's filter table
    // into the window.
    void GetFilterWheelSet();
    // The CR-terminated fields of a reply, in order; an unterminated tail (a reply
    // cut short by its time-out) is no field.
    static std::vector<std::string> ReplyFields(const std::string& reply);
    void wireFilterWheel();

    // ---- Exit mirror ----
    // Enables ("D1") or disables ("D0") the motorised dual exit.
    void ChkElectricDoubleOut_Click();
    // Turns the mirror to exit Index under the user-interface lock; also called
    // as a procedure (the connect sequence, the CCD program's start).
    void OptOut_Click(int Index);
    // A user's click on an exit button: refused while the link is busy or in demo
    // mode, so that no exit command cuts into a running exchange.
    void OptOut_UserClick(int Index);
    // Automatic exit switching on or off.
    void ChkSwitchWL_Click();
    // Writes the switching wavelength typed in TxtMirrorWL (at most 5000 nm).
    void CmdSetMirrorWL_Click();
    // Writes the typed switching wavelength after a change of automatic switching.
    void ApplyMirrorSwitchWL();
    // Reads the switching wavelength back into DblReadSwitchWL and TxtMirrorWL.
    void GetMirrorSwitchWL();
    // GetChannelMode when the acquisition unit is the collector (kinds 0 and 5):
    // its channel mode follows the exit.
    void ReadUnitChannelMode();
    // Shows the exit last read back (IntMirrorStatus) on the exit buttons.
    void ShowExitInUse();
    void wireExitMirror();

    // ---- Acquisition unit: its connect and exchanges ----
    // Reads the settings back through the monochromator link (the end of
    // ConnectSpec, which holds BlnBusy; cleared here at the end). Whatever the
    // unit answers only decides whether the unit counts as connected: the result
    // is false only when the link itself failed (the write could not be made),
    // which is the connect's failure.
    bool ConnectDataAcquisitionViaSpec();
    // Reads the settings and sets only the channel-mode buttons (the exit-mirror
    // procedures). A reply whose first piece is not the number 1 changes nothing;
    // status 1 with a mode field that lacks its digits 5 and 6 raises VbError 9 or
    // 13 for the caller's own failure handling.
    void GetChannelMode();

    // What a settings reading found.
    enum class DASettings {
        Ready,      // well formed, status 1
        NotReady,   // well formed, another status
        Incomplete, // fewer than eleven fields (a mute or cut reply)
        Malformed,  // a status that is no number, or a mode field without its seven digits
    };
    // Empties StrDAField, reads the settings reply held in `buffer` into it and
    // judges it (JudgeDASettings).
    DASettings ReadDASettings(const std::string& buffer);
    // Judges StrDAField after `fieldsRead` fields ended by CR; a well-formed
    // reading stores its mode digits in StrDAParams, any other leaves them.
    DASettings JudgeDASettings(int fieldsRead);
    // Shows the settings of StrDAField and StrDAParams on the page; the DC output
    // volts are rounded to two decimals (halves to the even neighbour) and
    // formatted with `dcPattern` ("#.00" after a connect).
    void ShowDASettings(const std::string& dcPattern);

    // The attachment in use (IntDASerial 1: MSComm2 and StrReceiver2, else the
    // monochromator link MSComm1 and StrReceiver).
    platform::comm::MSComm& DAPort();
    std::string& DAReceiver();
    // One exchange with the unit on its attachment: empty the reply buffer, mode
    // 9, write the command and CR, Delay(wait). BlnBusy is the caller's. The "I"
    // reading is ExchangeDA("I") and DecodeKovrinSample of DAReceiver().
    void ExchangeDA(const std::string& command, double wait = 2);

    // The page's lists and choices as it starts, before any reading (its
    // positions and texts are the window's table).
    void layoutAcquisition();

    // The steps of ConnectDataAcquisition.
    void waitTimer1(long milliseconds);
    // Reads the settings reply on the own port while it arrives; the number of
    // fields ended by CR when it ended.
    int readOwnPortSettings();
    void daConnectFailedBox();
    void daErrorCodePath();
    void daNotReadyOnOwnPort();

    // ---- Manual motion ----
    void CboGrating_Click();
    void CboSpeed_Click();
    void CmdMax_Click();
    void CmdMin_Click();
    void CmdRun_Click();
    // The increment up (true) or down by the distance in CboDistance.
    void IncrementMove(bool up);
    void CmdMaxHand1_MouseDown(int Button, int Shift, float X, float Y);
    void CmdMinHand1_MouseDown(int Button, int Shift, float X, float Y);
    void CmdMaxHand1_MouseUp(int Button, int Shift, float X, float Y);
    // The end of a hold press on every way out: the position read back,
    // BlnBusy clear, without a message.
    void endHoldPress();
    void CmdGotoZero_Click();
    void wireManualMotion();
    // The grating query of the manual controls: "g" in reply mode; BlnBusy stays set.
    void QueryCurrentGrating();
    // A hold press's release arrived before its move started (a quick click).
    bool BlnHoldReleased = false;
    bool BlnHoldPressing = false;

    // ---- Acquisition settings ----
    void CmdDASet_Click();
    void CmdReConnect_Click();
    // The seven mode digits the page's buttons give, digit 0 first; a digit
    // whose buttons are all clear keeps `previous`.
    KovrinModeDigits modeDigitsOfPage(long count, const KovrinModeDigits& previous);

    // ---- Collectors ----
    // The collector-connected test of a kind (-1 and unknown kinds: false).
    bool CollecterConnected(int kind);
    // One reading of a lock-in collector (kinds 1 to 4) in the chart's unit;
    // nothing when the control reported a failure (8888 from the dual-channel
    // controls) or for another kind.
    std::optional<double> ReadLockIn(int kind);
    // One "I" exchange with the acquisition unit on its attachment; the wait ends
    // when the sample and its end mark are in, or on an error code, or at 2 s.
    // Nothing when the reply is no sample (an error code, short, garbled).
    std::optional<KovrinSample> ReadKovrin(bool ratio);

    // ---- Scan ----
    void CmdSamplingStart_Click();
    void CmdSamplingStop_Click();
    void EndSampling();
    void CboSelectGs_Click();
    void Timer3_Timer();
    // The grating loop of one character of the grating set.
    bool scanGrating(char gratingChar); // false: the run was stopped
    // Prepares the series of this grating's scan; how many (0 skips it).
    int prepareScanSeries();
    // The wavelengths of one grating's scan: start, end and interval.
    static std::vector<double> ScanPoints(double start, double end, double interval);
    // The last series a run fills: the chart keeps at most this many curves.
    static constexpr long LastSeries = 100;
    // The run would write into the last series while it holds another run's
    // points (`count` series from LngSeriesIndex on).
    bool lastSeriesTaken(int count);
    void chartFullBox();
    // Fits the chart's axes to every shown series.
    void AutoScaleChart();
    double scanStartMono_ = 0; // the run clock's start, in elapsed time
    bool scanRunning_ = false; // a scan run, not a stability run, holds BlnSampling

    // ---- Stability ----
    void CmdStability_Click();
    void Timer2_Timer();
    // Max, min and the index-ordered sum of a series' Y values, kept as points
    // are appended and recounted in full after any other change to the series.
    struct RunningFigures {
        unsigned long serial = 0;
        unsigned long edits = 0;
        int count = 0;
        double sum = 0;
        double max = 0;
        double min = 0;
        // Brings the figures up to the series' points.
        void update(const platform::chart::ChartSeries& s);
        double average() const { return count ? sum / count : 0; }
    };
    RunningFigures stabFigures_[2];
    bool stabilityRunning() const { return BlnSampling && !scanRunning_ && Timer2.Enabled(); }
    bool stabTickWaiting_ = false; // a tick waits for its reading
    unsigned long stabRun_ = 0; // counts starts and stops: a tick outlived by its run adds nothing

    // ---- The scan pages' set-up ----
    void layoutScan();
    void languageScan();
    void wireScan();

    // ---- Chart commands ----
    void CmdClearChart_Click();
    void CmdSaveData_Click();
    void CmdFileOpen_Click();
    void MnuFileOpen_Click();
    void MnuFileSave_Click();
    void CmdXYRange_Click();
    void CmdSeriesVis_Click();
    void MnuPopDelLine_Click();
    void MnuPopOverturn_Click();
    void OptFreqMeasurement_Click();
    void OptStabMeasurement_Click();
    void OptSingleChannel_Click();
    void OptRatioMethod_Click();
    void TChart1_OnClickSeries(int series, int button);
    void TChart1_OnDblClick();
    void TChart1_OnCursorToolChange(double x, double y);
    void TChart1_OnMouseDown(int button);
    void TChart1_OnMouseUp(int button);
    // The mode switch of either option; false when it was refused or cancelled
    // (the other option is selected again).
    bool switchMeasurementMode(bool toStability);
    // A run fills the chart's series: a command that would remove, empty or
    // replace them is refused with a box while it lasts.
    bool refusedDuringRun();
    // The measurement mode shown, to go back to when a switch is refused.
    bool stabilityMode_ = false;
    bool modeInCode_ = false;
    void wireChart();
    void layoutChart();
    void MnuCCDRunFile_Click();
    void MnuComSet_Click();
    void Form_KeyDown(int KeyCode, int Shift);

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
// The main window that exists (the one a test made too), loading it when
// there is none: for the dialogs, which work on the window that opened them.
FrmSpectrograph& TheMainWindow();
inline FrmSpectrograph& FrmSpectrographInstance() {
    return MainWindow()();
}

} // namespace moravel
