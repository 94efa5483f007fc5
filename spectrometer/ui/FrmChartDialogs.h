#pragma once
// The chart's two small dialogs: the range dialog, in which the user types
// the ranges of the two axes, and the curve dialog, which hosts the chart
// kit's series list box on the main chart.
#include "platform/chart/SeriesListBox.h"
#include "platform/forms/Forms.h"

namespace moravel {

using namespace platform::forms;

class FrmChartXYRange : public Form {
public:
    FrmChartXYRange();
    void Form_Load();
    void LanguageConversion();
    void CmdOK_Click();

    Frame Frame1{*this, "Frame1"}; // the plot area
    TextBox txtMaxY{*this, "txtMaxY"};
    TextBox txtMinY{*this, "txtMinY"};
    TextBox txtMinX{*this, "txtMinX"};
    TextBox txtMaxX{*this, "txtMaxX"};
    CommandButton CmdOK{*this, "CmdOK"};
    CommandButton CmdCancel{*this, "CmdCancel"};
};
FormRef<FrmChartXYRange>& FrmChartXYRangeRef();

class FrmChartSeriesVis : public Form {
public:
    FrmChartSeriesVis();
    void Form_Load();
    void LanguageConversion();

    platform::chart::SeriesListBox TeeListBox1{*this, "TeeListBox1"};
};
FormRef<FrmChartSeriesVis>& FrmChartSeriesVisRef();

} // namespace moravel
