// The chart's commands: fitting the axes, clearing, the measurement mode,
// saving the data and the chart, opening a chart file, the popup menu of a
// curve, the cursor's readout, and the channel options that the chart's
// series follow.
#include "FrmChartDialogs.h"
#include "FrmSpectrograph.h"
#include "platform/chart/ChartFiles.h"
#include "platform/forms/FileDialog.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"

#include <algorithm>
#include <cmath>

namespace moravel {

using namespace platform; // MsgBox and its constants

using platform::chart::AxisKind;

namespace {
// Carries out what the user does to the chart: clearing, switching the measurement mode, saving,
// opening, and acting on a single curve. Commands that alter the series first ask
// refusedDuringRun, because a running measurement adds its points by series index. That index and
// the cleared and saved flags are shared with the measurement code: the index names the series for
// the next run, the flags decide whether a mode switch must ask about unsaved data. wireChart ties
// the handlers to the controls, and layoutChart sets the first state.
void resetAxes(platform::chart::TChart& chart) {
    chart.Axis(AxisKind::Bottom).SetMinMax(0, 100);
    chart.Axis(AxisKind::Left).SetMinMax(-100, 100);
}

// Shows the message, the file name and the reason on three lines; callers pass the reason on as
// the chart kit reported it.
void fileFailure(const std::string& zh, const std::string& en, const std::string& file,
                 const std::string& why) {
    MsgBox(Lang(zh, en) + "\n" + file + "\n" + why, vbExclamation, Lang("提示", "Prompt"));
}
} // namespace

// Collects the extremes of all visible curves first and sets each axis once, so that curves of
// several runs share one range.
void FrmSpectrograph::AutoScaleChart() {
    double xMin = 65535, xMax = -65535, yMin = 65535, yMax = -65535;
    bool anyPoint = false;
    for (int i = 0; i < TChart1.SeriesCount(); ++i) {
        const auto& s = TChart1.Series(i);
        // A hidden curve must not stretch the axes, and an empty one has no extremes to offer.
        if (!s.Active() || s.Count() == 0) continue;
        anyPoint = true;
        xMin = std::min(xMin, s.XValues().Minimum());
        xMax = std::max(xMax, s.XValues().Maximum());
        yMin = std::min(yMin, s.YValues().Minimum());
        yMax = std::max(yMax, s.YValues().Maximum());
    }
    // With nothing shown the start values would turn both axes inside out
    // (78642 .. -78642): the axes stay as they are.
    if (!anyPoint) return;
    // The data's range widened by a tenth of its width on each side. A flat
    // range (a steady signal, a single point) has no width: it gets a tenth of
    // its value on each side (0.1 around 0), so that the curve stays in sight
    // instead of off an axis left as it was.
    auto fit = [this](AxisKind axis, double lo, double hi) {
        // Each axis has its own try, so a range that is refused on one still lets the other be
        // fitted.
        try {
            if (lo != hi) {
                // A range of 0 to 100 becomes -10 to 110.
                TChart1.Axis(axis).SetMinMax(lo * 1.1 - hi * 0.1, hi * 1.1 - lo * 0.1);
            } else {
                // The absolute value keeps the margin positive for negative signals: a flat -50
                // gives a margin of 5 and an axis from -55 to -45.
                const double d = lo == 0 ? 0.1 : std::abs(lo) * 0.1;
                TChart1.Axis(axis).SetMinMax(lo - d, hi + d);
            }
        } catch (const std::exception&) {
        }
    };
    fit(AxisKind::Bottom, xMin, xMax);
    fit(AxisKind::Left, yMin, yMax);
}

// True means that a run is on and the user has been told, so the caller just returns.
bool FrmSpectrograph::refusedDuringRun() {
    if (!BlnSampling) return false;
    MsgBox(Lang("请先停止扫描！", "Please stop scanning first."), vbInformation,
           Lang("提示", "Prompt"));
    return true;
}

void FrmSpectrograph::CmdClearChart_Click() {
    if (refusedDuringRun()) return;
    if (MsgBox(Lang("清除所有曲线吗？", "Are you sure to clear all the curves?"),
               vbYesNo | vbExclamation, Lang("警告！！！", "Warning!")) != vbYes)
        return;
    // Takes the series themselves away, not only their points. The index therefore goes back to 0,
    // and the next stability run adds its series anew.
    TChart1.RemoveAllSeries();
    BlnChartCleared = true;
    ChartGrid1.setChart(&TChart1);
    LngSeriesIndex = 0;
    resetAxes(TChart1);
}

void FrmSpectrograph::OptFreqMeasurement_Click() {
    // Does nothing while the code itself sets the buttons, or when the click leaves this button
    // off.
    if (modeInCode_ || !OptFreqMeasurement.Value()) return;
    switchMeasurementMode(false);
}

void FrmSpectrograph::OptStabMeasurement_Click() {
    if (modeInCode_ || !OptStabMeasurement.Value()) return;
    switchMeasurementMode(true);
}

// Returns true once the page has changed over, false when it stays in its old mode. All refusals
// come before the first change, so a refused switch leaves chart, index and frames untouched.
bool FrmSpectrograph::switchMeasurementMode(bool toStability) {
    auto stay = [this] {
        // The clicked button is already on, so the one of the current mode has to be set again.
        // The flag keeps the Click handlers from taking this for a new request and asking a second
        // time.
        modeInCode_ = true;
        (stabilityMode_ ? OptStabMeasurement : OptFreqMeasurement).setValue(true);
        modeInCode_ = false;
        return false;
    };
    if (refusedDuringRun()) return stay();
    // A cleared chart has nothing to lose, so the question and the clearing are both passed over.
    if (!BlnChartCleared) {
        if (!BlnDataSaved) {
            const int answer = MsgBox(Lang("已测数据将被清除,是否保存？",
                                           "The data will be cleared, do you want to save?"),
                                      vbYesNoCancel, Lang("警告!", "Warning!"));
            // Cancel keeps the data and the mode; so does a save that did not
            // happen.
            if (answer == vbCancel) return stay();
            if (answer == vbYes) {
                MnuFileSave_Click();
                // The save handler returns nothing; the flag is the only sign that the file was
                // written, since a cancelled or failed export leaves it down.
                if (!BlnDataSaved) return stay();
            }
        }
        // Empties the curves but keeps the series, unlike CmdClearChart_Click; the next stability
        // run fills them again from index 0.
        for (int i = 0; i < TChart1.SeriesCount(); ++i)
            TChart1.Series(i).Clear();
        BlnChartCleared = true;
        ChartGrid1.setChart(&TChart1);
        LngSeriesIndex = 0;
        resetAxes(TChart1);
    }
    // Changed only here, because stay() relies on it to know which button to restore.
    stabilityMode_ = toStability;
    Frame7.setVisible(toStability);
    Frame2.setVisible(!toStability);
    TChart1.Axis(AxisKind::Bottom).setTitle(toStability ? "Sampling Counts" : "Wavelength(nm)");
    return true;
}

void FrmSpectrograph::CmdSaveData_Click() {
    platform::forms::CommonDialog CommonDialog1;
    CommonDialog1.setFilter(" Excel Files(*.xls)|*.xls|Text Files(*.txt)|*.txt");
    // Filters count from 1, so the text format is offered first.
    CommonDialog1.setFilterIndex(2);
    CommonDialog1.setFlags(platform::forms::cdlOFNOverwritePrompt);
    if (!CommonDialog1.ShowSave()) return;
    const std::string name = CommonDialog1.FileName();
    if (name.empty()) return;
    // The kind goes by the name's last three letters, as typed.
    const bool xls = name.size() >= 3 && name.compare(name.size() - 3, 3, "xls") == 0;
    platform::chart::XlsExport spreadsheet;
    platform::chart::TextExport text;
    // The cast gives both branches the common base type, without which the conditional would not
    // compile. The comparison minds upper and lower case: "run.xls" goes to the spreadsheet
    // export, "run.XLS" to the text export.
    platform::chart::ChartExportFormat& format =
        xls ? static_cast<platform::chart::ChartExportFormat&>(spreadsheet) : text;
    format.IncludeIndex = false;
    std::string why;
    if (!format.SaveToFile(TChart1, name, &why))
        fileFailure("数据文件无法保存：", "The data could not be saved:", name, why);
}

void FrmSpectrograph::CmdFileOpen_Click() {
    if (refusedDuringRun()) return;
    platform::forms::CommonDialog CommonDialog1;
    CommonDialog1.setFlags(platform::forms::cdlOFNHideReadOnly);
    CommonDialog1.setFilter("Tee Files(*.tee)|*.tee");
    CommonDialog1.setFilterIndex(2);
    if (!CommonDialog1.ShowOpen()) return;
    std::string why;
    if (!platform::chart::loadChartFile(TChart1, CommonDialog1.FileName(), &why)) {
        fileFailure("图表文件无法打开：",
                    "The chart file could not be opened:", CommonDialog1.FileName(), why);
        return;
    }
    // The grid is given the chart again after a change to its contents, here and in the other
    // commands. With five curves opened, the index below becomes 5, the sixth series.
    ChartGrid1.setChart(&TChart1);
    // The next run fills a series after those opened, never one of them.
    LngSeriesIndex = std::clamp<long>(TChart1.SeriesCount(), 0, 100);
}

void FrmSpectrograph::MnuFileOpen_Click() {
    CmdFileOpen_Click();
}

// Raises BlnDataSaved only for a file that was really written; switchMeasurementMode depends on
// this before it clears the chart.
void FrmSpectrograph::MnuFileSave_Click() {
    const auto result = platform::chart::showExportDialog(TChart1);
    switch (result.outcome) {
    case platform::chart::ExportOutcome::Saved:
        BlnDataSaved = true;
        break;
    case platform::chart::ExportOutcome::Failed:
        fileFailure("图表无法保存：", "The chart could not be saved:", result.fileName,
                    result.error);
        break;
    case platform::chart::ExportOutcome::Cancelled:
        break;
    }
}

void FrmSpectrograph::CmdXYRange_Click() {
    FrmChartXYRangeRef()().Show();
}

void FrmSpectrograph::CmdSeriesVis_Click() {
    FrmChartSeriesVisRef()().Show();
}

void FrmSpectrograph::TChart1_OnClickSeries(int series, int button) {
    if (button != platform::chart::mbRight) return;
    // Kept for the menu's commands, which are run later and are not told which curve was clicked.
    IntPopSeries = series;
    MnuPop.popup();
}

void FrmSpectrograph::MnuPopDelLine_Click() {
    if (refusedDuringRun()) return;
    // The remembered number may be out of date by the time the command runs, so it is checked
    // against the chart as it stands now.
    if (IntPopSeries < 0 || IntPopSeries >= TChart1.SeriesCount()) return;
    if (MsgBox(Lang("确认要删除这条曲线吗？", "Are you sure to delete this curve?"),
               vbYesNo | vbInformation, "") != vbYes)
        return;
    TChart1.RemoveSeries(IntPopSeries);
    // Never below the first series (a chart opened from a file, or more
    // curves deleted than runs added).
    LngSeriesIndex = std::max(0L, LngSeriesIndex - 1);
    // With the last curve gone there is nothing left to save, and a mode switch need not ask.
    if (TChart1.SeriesCount() == 0) BlnChartCleared = true;
}

// Mirrors the curve at zero by changing its stored values, so a second call restores them. A lone
// curve from 20 to 100 becomes -100 to -20, and its axis is fitted to -108 to -12.
void FrmSpectrograph::MnuPopOverturn_Click() {
    if (refusedDuringRun()) return;
    if (IntPopSeries < 0 || IntPopSeries >= TChart1.SeriesCount()) return;
    auto& ys = TChart1.Series(IntPopSeries).YValues();
    for (int i = 0; i < ys.Count(); ++i)
        ys.setValue(i, -ys.Value(i));
    AutoScaleChart();
    ChartGrid1.setChart(&TChart1);
}

// Switches the cursor tool, expected as the chart's first tool, and shows or hides the six readout
// controls with it.
void FrmSpectrograph::TChart1_OnDblClick() {
    auto& cursor = TChart1.Tools(0);
    cursor.setActive(!cursor.Active());
    const bool on = cursor.Active();
    for (Control* c : std::initializer_list<Control*>{&Label1[1], &LblXValues, &Label5[3],
                                                      &Label2[0], &LblYValues, &Label36})
        c->setVisible(on);
}

// Pads with zeros to a fixed width: an x of 546.07 reads "00546.07".
void FrmSpectrograph::TChart1_OnCursorToolChange(double x, double y) {
    LblXValues.setCaption(platform::Format(x, "00000.00"));
    LblYValues.setCaption(platform::Format(y, "00000"));
}

// The toolbar lets go of the chart while the middle button is held; TChart1_OnMouseUp gives it
// back.
void FrmSpectrograph::TChart1_OnMouseDown(int button) {
    if (button == platform::chart::mbMiddle) TeeCommander1.setChart(nullptr);
}

void FrmSpectrograph::TChart1_OnMouseUp(int button) {
    if (button == platform::chart::mbMiddle) TeeCommander1.setChart(&TChart1);
}

// Only the pair of the active method can be clicked. The other pair is disabled but keeps its
// selection, and modeDigitsOfPage does not look at it.
void FrmSpectrograph::OptSingleChannel_Click() {
    if (!OptSingleChannel.Value()) return;
    OptSingleChannelA.setEnabled(true);
    OptSingleChannelB.setEnabled(true);
    OptRatioMethodAB.setEnabled(false);
    OptRatioMethodBA.setEnabled(false);
}

void FrmSpectrograph::OptRatioMethod_Click() {
    if (!OptRatioMethod.Value()) return;
    OptSingleChannelA.setEnabled(false);
    OptSingleChannelB.setEnabled(false);
    OptRatioMethodAB.setEnabled(true);
    OptRatioMethodBA.setEnabled(true);
}

// The lambdas hold a plain pointer to the form, so the form has to outlive any event its controls
// can raise.
void FrmSpectrograph::wireChart() {
    CmdClearChart.Click = [this] { CmdClearChart_Click(); };
    CmdSaveData.Click = [this] { CmdSaveData_Click(); };
    CmdFileOpen.Click = [this] { CmdFileOpen_Click(); };
    CmdXYRange.Click = [this] { CmdXYRange_Click(); };
    CmdSeriesVis.Click = [this] { CmdSeriesVis_Click(); };
    MnuFileOpen.Click = [this] { MnuFileOpen_Click(); };
    MnuFileSave.Click = [this] { MnuFileSave_Click(); };
    MnuPopDelLine.Click = [this] { MnuPopDelLine_Click(); };
    MnuPopOverturn.Click = [this] { MnuPopOverturn_Click(); };
    OptFreqMeasurement.Click = [this] { OptFreqMeasurement_Click(); };
    OptStabMeasurement.Click = [this] { OptStabMeasurement_Click(); };
    OptSingleChannel.Click = [this] { OptSingleChannel_Click(); };
    OptRatioMethod.Click = [this] { OptRatioMethod_Click(); };
    // A click on an axis opens the range dialog, whichever axis it was.
    TChart1.OnClickAxis = [this](AxisKind, int, int, int, int) { CmdXYRange_Click(); };
    // The chart hands over more than the handler needs; only the series and the button go on.
    TChart1.OnClickSeries = [this](int series, int, int button, int, int, int) {
        TChart1_OnClickSeries(series, button);
    };
    TChart1.OnDblClick = [this] { TChart1_OnDblClick(); };
    TChart1.OnCursorToolChange = [this](double x, double y) { TChart1_OnCursorToolChange(x, y); };
    TChart1.OnMouseDown = [this](int button, int, int, int) { TChart1_OnMouseDown(button); };
    TChart1.OnMouseUp = [this](int button, int, int, int) { TChart1_OnMouseUp(button); };
}

// What the window's table does not hold: the mode shown at first, the
// readout hidden with the cursor, and the chart's axes kept clear of the
// readout, which lies over the chart's top and foot.
void FrmSpectrograph::layoutChart() {
    // As in switchMeasurementMode, the flag keeps this first setting from being handled as a
    // user's click.
    modeInCode_ = true;
    OptFreqMeasurement.setValue(true);
    modeInCode_ = false;
    Frame7.setVisible(false);
    Label36.setVisible(false);
    // Taken from the controls as they stand, so their positions must be set before this runs.
    const int top = TChart1.Top(), bottom = TChart1.Top() + TChart1.Height();
    const int middle = top + TChart1.Height() / 2;
    int marginTop = 0, marginBottom = 0;
    for (const Control* c : std::initializer_list<const Control*>{
             &Label1[1], &LblXValues, &Label5[3], &Label2[0], &LblYValues, &Label36}) {
        // True when the two rectangles share some area; controls that merely touch the chart's
        // edge do not count.
        const bool overChart = c->Left() < TChart1.Left() + TChart1.Width() &&
                               c->Left() + c->Width() > TChart1.Left() && c->Top() < bottom &&
                               c->Top() + c->Height() > top;
        if (!overChart) continue;
        // A control goes to the foot or the top by where its upper edge lies. On a chart from 480
        // to 6480, one starting at 6200 asks for 280 below; one from 500 to 800 asks for 320
        // above. The largest request on each side wins.
        if (c->Top() >= middle)
            marginBottom = std::max(marginBottom, bottom - c->Top());
        else
            marginTop = std::max(marginTop, c->Top() + c->Height() - top);
    }
    TChart1.setMarginTop(marginTop);
    TChart1.setMarginBottom(marginBottom);
}

} // namespace moravel
