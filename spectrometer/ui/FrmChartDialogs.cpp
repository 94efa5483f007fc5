/*
 * Two small dialogs that work straight on the main window's TChart1 and keep no copy of its state.
 * The range dialog turns the axis limits into text when it loads, and on OK parses that text back
 * into limits; the curve dialog hands the chart to a list box. Each raises its own flag in
 * Module() on load and drops it in its unload handler, so every way of closing goes through unload
 * on the dialog's FormRef.
 */
#include "FrmChartDialogs.h"

#include "FrmSpectrograph.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/Vb.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace moravel {

using namespace platform; // MsgBox and its constants

using platform::chart::AxisKind;

namespace {
// A box's text as a number: blanks around it allowed, "," taken as the
// decimal point too (a comma-decimal desktop); nothing when it is no number.
std::optional<double> numberOf(std::string text) {
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    for (char& c : text)
        if (c == ',') c = '.';
    // from_chars takes a leading minus but no plus, so the plus is removed here. " +1,5 " arrives
    // at the parser as "1.5".
    if (!text.empty() && text.front() == '+') text.erase(text.begin());
    double v = 0;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, v);
    // The whole text must be used up: "1,234.5" has become "1.234.5", parsing stops at the second
    // point and the result is nothing. from_chars also accepts words such as "inf" and "nan",
    // which the isfinite test turns away.
    if (text.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v))
        return std::nullopt;
    return v;
}
} // namespace

FormRef<FrmChartXYRange>& FrmChartXYRangeRef() {
    static FormRef<FrmChartXYRange> ref;
    return ref;
}

FrmChartXYRange::FrmChartXYRange() : Form("FrmChartXYRange") {
    setBorderStyle(BorderStyle::FixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    Move(0, 0, 6000, 4600);
    setStartUpPosition(2);
    // The boxes line up with this frame's corners. It spans 1500 to 5700 across and 300 to 3000
    // down; txtMaxX ends at 4400 + 1300 = 5700 and txtMinY at 2685 + 315 = 3000. Moving the frame
    // means moving the four boxes too.
    Frame1.Move(1500, 300, 4200, 2700);
    txtMaxY.Move(120, 300, 1300, 315);
    txtMinY.Move(120, 2685, 1300, 315);
    txtMinX.Move(1500, 3100, 1300, 315);
    txtMaxX.Move(4400, 3100, 1300, 315);
    for (TextBox* t : {&txtMaxY, &txtMinY})
        t->setBackColor(0xC0C0FF); // light red
    for (TextBox* t : {&txtMinX, &txtMaxX})
        t->setBackColor(0xFFC0C0); // light blue
    for (TextBox* t : {&txtMaxY, &txtMinY, &txtMinX, &txtMaxX})
        t->setAlignment(2);
    CmdOK.Move(2300, 3600, 1300, 420);
    CmdCancel.Move(3800, 3600, 1300, 420);
    LoadHandler = [this] { Form_Load(); };
    CmdOK.Click = [this] { CmdOK_Click(); };
    CmdCancel.Click = [] { FrmChartXYRangeRef().unload(); };
    onCloseRequest = [] { FrmChartXYRangeRef().unload(); };
    // The flag is cleared here and not in the buttons, so OK, Cancel and the close box all leave
    // it right.
    UnloadHandler = [] { Module().BlnXYRangeOpen = false; };
}

void FrmChartXYRange::Form_Load() {
    Module().BlnXYRangeOpen = true;
    LanguageConversion();
    auto& chart = FrmSpectrographInstance().TChart1;
    const auto& left = chart.Axis(AxisKind::Left);
    const auto& bottom = chart.Axis(AxisKind::Bottom);
    // The vertical limits are shown as whole numbers and the horizontal ones with two decimals,
    // padded with zeros: 350.5 on the bottom axis reads 00350.50. OK reads these same texts back.
    txtMinY.setText(platform::Format(left.Minimum(), "00000"));
    txtMaxY.setText(platform::Format(left.Maximum(), "00000"));
    txtMinX.setText(platform::Format(bottom.Minimum(), "00000.00"));
    txtMaxX.setText(platform::Format(bottom.Maximum(), "00000.00"));
}

void FrmChartXYRange::LanguageConversion() {
    const bool en = MessagesAreEnglish();
    setFontName(FontOfLanguage(en));
    setFontNameOfControls(FontOfLanguage(en));
    setCaption(en ? "Range" : "更改图表显示区域");
    CmdOK.setCaption(en ? "OK" : "确定");
    CmdCancel.setCaption(en ? "Cancel" : "取消");
}

void FrmChartXYRange::CmdOK_Click() {
    // Every box is read before an axis changes: a box that holds no number
    // is pointed out and nothing is set.
    TextBox* boxes[] = {&txtMinX, &txtMaxX, &txtMinY, &txtMaxY};
    // Filled in the order of boxes: minimum X, maximum X, minimum Y, maximum Y. The left axis
    // therefore takes entries 2 and 3, the bottom axis 0 and 1.
    double v[4];
    for (int i = 0; i < 4; ++i) {
        const auto n = numberOf(boxes[i]->Text());
        if (!n) {
            MsgBox(Lang("请输入数字！", "Please enter a number."), vbInformation,
                   Lang("提示", "Prompt"));
            boxes[i]->SetFocus();
            return;
        }
        v[i] = *n;
    }
    auto& chart = FrmSpectrographInstance().TChart1;
    chart.Axis(AxisKind::Left).SetMinMax(v[2], v[3]);
    chart.Axis(AxisKind::Bottom).SetMinMax(v[0], v[1]);
    FrmChartXYRangeRef().unload();
}

FormRef<FrmChartSeriesVis>& FrmChartSeriesVisRef() {
    static FormRef<FrmChartSeriesVis> ref;
    return ref;
}

FrmChartSeriesVis::FrmChartSeriesVis() : Form("FrmChartSeriesVis") {
    setBorderStyle(BorderStyle::FixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    Move(0, 0, 4800, 4200);
    setStartUpPosition(1);
    TeeListBox1.Move(0, 0, 4700, 3700);
    LoadHandler = [this] { Form_Load(); };
    onCloseRequest = [] { FrmChartSeriesVisRef().unload(); };
    UnloadHandler = [] { Module().BlnSeriesVisOpen = false; };
}

void FrmChartSeriesVis::Form_Load() {
    Module().BlnSeriesVisOpen = true;
    // The list box gets a pointer to the main window's own chart, so it works on the live curves
    // and not on a copy.
    TeeListBox1.setChart(&FrmSpectrographInstance().TChart1);
    LanguageConversion();
}

void FrmChartSeriesVis::LanguageConversion() {
    const bool en = MessagesAreEnglish();
    setFontName(FontOfLanguage(en));
    setCaption(en ? "Show/Hide Curve" : "各曲线显示与隐藏/曲线颜色设置");
}

} // namespace moravel
