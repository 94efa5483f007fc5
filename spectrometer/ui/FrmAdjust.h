#pragma once
// The wavelength calibration dialog: a short scan around a line of known
// wavelength (or the zero order) on one grating, the peak picked off the
// dialog's chart, and the correction written into the instrument.
#include "platform/chart/Chart.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FormTable.h"
#include "platform/forms/Forms.h"

#include <optional>
#include <string>
#include <vector>

namespace moravel {

using namespace platform::forms;

class FrmAdjust : public Form {
public:
    FrmAdjust();

    void Form_Load();
    void Form_QueryUnload(int& cancel);
    void Form_Unload();
    void Form_KeyUp(int& keyCode, int shift);
    void CmdStartScan_Click();
    void CmdStopScan_Click();
    void CmdAdjust_Click();
    void TChart1_OnCursorToolChange(double x, double y);
    void TChart1_OnClick();

    void LanguageConversion();
    bool ScanRunning() const { return scanRunning_; }
    // The dialog as designed: its controls in creation order, with their
    // places and texts.
    static platform::forms::Table table();

    // The calibration scan on grating 1, 2 or 3; any other number does nothing.
    // A link that fails under it, or a move that cannot be read back, raises.
    void Sampling(int grating);
    // Rejects gross errors among the readings one at a time, the kept ones
    // staying in front in their order; returns the index of the last kept one.
    long FindThick(std::vector<double>& readings);

    // The grating the dialog calibrates: the main window's at load.
    long LngGrating = 0;

    platform::chart::TChart TChart1{*this, "TChart1"};
    Label Label7{*this, "Label7"};
    Label Label1{*this, "Label1"};
    Label lblXValues{*this, "lblXValues"};
    Label Label2{*this, "Label2"};
    Label lblYValues{*this, "lblYValues"};
    Label Label3{*this, "Label3"};

    Frame FrmScanSet{*this, "FrmScanSet"};
    SparseControlArray<OptionButton> OptGrating{FrmScanSet, "OptGrating", {1, 2, 3}};
    ControlArray<Label> LblStart{FrmScanSet, "LblStart", 1};
    TextBox TxtStart{FrmScanSet, "TxtStart"};
    ControlArray<Label> LblEnd{FrmScanSet, "LblEnd", 1};
    TextBox TxtEnd{FrmScanSet, "TxtEnd"};
    Label Label18{FrmScanSet, "Label18"};
    ComboBox CboInterval{FrmScanSet, "CboInterval", 0};
    Label Label22{FrmScanSet, "Label22"};
    ComboBox CboDelayTime{FrmScanSet, "CboDelayTime", 0};
    Label Label21{FrmScanSet, "Label21"};
    ComboBox CboRepeatTimes{FrmScanSet, "CboRepeatTimes", 0};
    Label Label17{FrmScanSet, "Label17"};
    ComboBox CboSpeed{FrmScanSet, "CboSpeed", 0};
    CommandButton CmdStartScan{FrmScanSet, "CmdStartScan"};
    CommandButton CmdStopScan{FrmScanSet, "CmdStopScan"};

    Frame Frame1{*this, "Frame1"};
    Label Label6{Frame1, "Label6"};
    TextBox TxtWaveLenCurr{Frame1, "TxtWaveLenCurr"};
    Label Label4{Frame1, "Label4"};
    ComboBox CboWaveLenObj{Frame1, "CboWaveLenObj", 0};
    CommandButton CmdAdjust{Frame1, "CmdAdjust"};

private:
    // While the dialog's own scan runs (its waits included, when the link is
    // idle) the dialog stays open and starts or calibrates nothing else.
    bool scanRunning_ = false;

    void layout();
    void AutoScaleAdjustChart();
    // The four buttons a scan holds while the turret travels without being
    // measured: the dialog's start and stop, the main window's two stops.
    void enableScanButtons(bool on);
    void showWaiting(const std::string& chinese, const std::string& english);
    void hideWaiting();
    // One reading of the chosen collector in the chart's unit; nothing when
    // the scan must end (a stop seen after the reply, an abort) or the reading
    // failed. `ended` tells the first from the second.
    std::optional<double> takeReading(bool stopTest, bool& ended);
    // The ratio reading of gratings 2 and 3: channel A then B.
    std::optional<std::pair<double, double>> takeRatioReading();
};

platform::forms::FormRef<FrmAdjust>& FrmAdjustRef();

// True while the calibration dialog's scan runs: the main window's runs stay
// out of it as it stays out of theirs.
bool CalibrationScanRunning();

} // namespace moravel
