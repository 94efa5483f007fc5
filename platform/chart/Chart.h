#pragma once
// The chart kit: a chart control with numbered series of (X, Y) points, a
// bottom and a left axis, and two tools. The model is complete on its own: it
// answers the same whether or not the chart is shown, and the drawing follows
// it on the event loop.
//
// A scan adds one point and refits both axes after every point, over series of
// up to a hundred thousand points, so the model keeps the costs of that path
// flat: a value list keeps its running minimum and maximum (a full pass only
// after an edit removed an extreme), a point is appended to the drawing
// without copying the series, and the redraw is coalesced (at most one per
// frame, whatever the number of points added meanwhile).
//
// Series and tools are reached by index and live until removed; a reference
// to a series stays valid while the series exists, also when others are
// removed. A call with an index that does not exist raises run-time error 9,
// as the callers' error handlers expect of the kit.
#include "platform/forms/Forms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::chart {

// Series classes for AddSeries.
inline constexpr int scLine = 0;

// The automatic colour: a series takes the next colour of the chart's palette,
// a point the colour of its series.
inline constexpr long clTeeColor = 0x20000000;

// Mouse cursors of a series (shown while the mouse is over the series' line).
inline constexpr int crDefault = 0;
inline constexpr int crHandPoint = -21;

// Mouse buttons in the chart's events.
inline constexpr int mbLeft = 0;
inline constexpr int mbRight = 1;
inline constexpr int mbMiddle = 2;

// Run-time error raised for an index out of range.
inline constexpr int errIndexOutOfRange = 9;

namespace detail {
struct ChartState;
struct SeriesDrawing;
struct Probe;
} // namespace detail

class ChartSeries;

// The X or the Y values of a series, in the order the points were added.
class ValueList {
public:
    ValueList(const ValueList&) = delete;
    ValueList& operator=(const ValueList&) = delete;

    int Count() const { return static_cast<int>(values_.size()); }
    double Value(int i) const;
    // Rewrites the value of point i (the point keeps its place).
    void setValue(int i, double v);
    // The extremes over the finite values; 0 when there is none.
    double Minimum() const;
    double Maximum() const;

private:
    friend class ChartSeries;
    ValueList(ChartSeries& owner, bool isX) : owner_(&owner), isX_(isX) {}
    void append(double v);
    void clear();
    void recompute() const;

    ChartSeries* owner_;
    bool isX_;
    std::vector<double> values_;
    mutable double min_ = 0;
    mutable double max_ = 0;
    mutable bool hasExtremes_ = false; // some finite value seen
    mutable bool stale_ = false;       // an edit took away an extreme
};

class ChartSeries {
public:
    ~ChartSeries();
    ChartSeries(const ChartSeries&) = delete;
    ChartSeries& operator=(const ChartSeries&) = delete;

    // Appends a point and returns its index. The label and the colour stay
    // with the point; a line is drawn in its series' colour throughout.
    int AddXY(double x, double y, const std::string& label = {}, long color = clTeeColor);
    // Removes every point; the series stays, with its title, colour and flags.
    void Clear();
    int Count() const { return x_.Count(); }
    ValueList& XValues() { return x_; }
    ValueList& YValues() { return y_; }
    const ValueList& XValues() const { return x_; }
    const ValueList& YValues() const { return y_; }
    std::string PointLabel(int i) const;
    long PointColor(int i) const;

    // Shown on the chart; a hidden series keeps its points.
    bool Active() const { return active_; }
    void setActive(bool on);
    const std::string& Title() const { return title_; }
    void setTitle(const std::string& title);
    // 0x00BBGGRR.
    long Color() const { return color_; }
    void setColor(long bgr);
    // crDefault or crHandPoint.
    int Cursor() const { return cursor_; }
    void setCursor(int cursor);

    // Changes other than an appended point (a value rewritten, the points
    // removed) count up Edits(); Serial() tells this series from any other
    // made before or after it. Figures kept over a series as it grows hold
    // while both stay the same.
    unsigned long Edits() const { return edits_; }
    unsigned long Serial() const { return serial_; }

private:
    friend struct detail::ChartState;
    friend class ValueList;
    friend class TChart;
    friend struct detail::Probe;
    ChartSeries(detail::ChartState& chart, std::string title, long color);
    void valueChanged(bool isX, int i, double v);
    void checkIndex(int i) const;

    detail::ChartState* chart_;
    std::unique_ptr<detail::SeriesDrawing> drawing_;
    ValueList x_{*this, true};
    ValueList y_{*this, false};
    // Grown only when a point brings a label or a colour of its own.
    std::vector<std::string> labels_;
    std::vector<long> colors_;
    std::string title_;
    long color_;
    int cursor_ = crDefault;
    bool active_ = true;
    unsigned long edits_ = 0;
    unsigned long serial_;
};

enum class AxisKind { Left, Bottom };

class ChartAxis {
public:
    ChartAxis(const ChartAxis&) = delete;
    ChartAxis& operator=(const ChartAxis&) = delete;

    // Shows the range from min to max. A minimum above the maximum is taken as
    // the range between them; a value that is not finite raises run-time
    // error 5 and leaves the axis as it was.
    void SetMinMax(double min, double max);
    double Minimum() const { return min_; }
    double Maximum() const { return max_; }
    const std::string& Title() const { return title_; }
    void setTitle(const std::string& title);

private:
    friend struct detail::ChartState;
    ChartAxis(detail::ChartState& chart, AxisKind kind) : chart_(&chart), kind_(kind) {}
    detail::ChartState* chart_;
    AxisKind kind_;
    double min_ = 0;
    double max_ = 100;
    std::string title_;
};

class CursorTool;
class AnnotationTool;

// The chart's tools: Tools(0) is the cursor (a cross over the plot that
// follows the mouse while the tool is active; inactive at first), Tools(1) a
// text shown at the top left of the plot (active at first, hidden while its
// text is empty). Neither takes a click: a click on a series or an axis under
// the cross or the text reaches that series or axis.
class ChartTool {
public:
    virtual ~ChartTool() = default;
    ChartTool(const ChartTool&) = delete;
    ChartTool& operator=(const ChartTool&) = delete;

    bool Active() const { return active_; }
    void setActive(bool on);
    // The tool as its own kind; run-time error 13 when it is another kind.
    CursorTool& asCursor();
    AnnotationTool& asAnnotation();

protected:
    ChartTool(detail::ChartState& chart, bool active) : chart_(&chart), active_(active) {}
    detail::ChartState* chart_;

private:
    bool active_;
};

class CursorTool final : public ChartTool {
public:
    // The position of the cross in axis values.
    double XValue() const { return x_; }
    double YValue() const { return y_; }
    void setXValue(double x);
    void setYValue(double y);

private:
    friend struct detail::ChartState;
    explicit CursorTool(detail::ChartState& chart) : ChartTool(chart, false) {}
    double x_ = 0;
    double y_ = 0;
};

class AnnotationTool final : public ChartTool {
public:
    const std::string& Text() const { return text_; }
    void setText(const std::string& text);

private:
    friend struct detail::ChartState;
    explicit AnnotationTool(detail::ChartState& chart) : ChartTool(chart, true) {}
    std::string text_;
};

class TChart final : public forms::Control {
public:
    TChart(forms::Container& parent, std::string name, int index = -1);
    ~TChart() override;

    int SeriesCount() const;
    // Appends a series of the given class (scLine) and returns its index;
    // another class raises run-time error 5.
    int AddSeries(int seriesClass);
    ChartSeries& Series(int i);
    const ChartSeries& Series(int i) const;
    void RemoveSeries(int i);
    void RemoveAllSeries();

    ChartAxis& Axis(AxisKind which);
    const ChartAxis& Axis(AxisKind which) const;

    int ToolCount() const;
    ChartTool& Tools(int i);

    // The colour around the plot (VB colour; system colours such as
    // vbButtonFace follow the desktop's palette).
    long PanelColor() const;
    void setPanelColor(long color);

    // Room kept free at the chart's top and at its foot, in twips: the axes,
    // their labels and titles are drawn between, so that controls laid over
    // the chart there cover none of them.
    int MarginTop() const;
    int MarginBottom() const;
    void setMarginTop(int twips);
    void setMarginBottom(int twips);

    // Draws now what is pending instead of at the next frame.
    void Refresh();

    // The chart's events. Buttons are the kit's codes (mbLeft, mbRight,
    // mbMiddle), the shift state is the forms' (1 Shift, 2 Ctrl, 4 Alt), x and y
    // are pixels in the chart. Each is raised through RaiseEvent.
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(AxisKind axis, int button, int shift, int x, int y)> OnClickAxis;
    std::function<void(int series, int valueIndex, int button, int shift, int x, int y)>
        OnClickSeries;
    std::function<void(int button, int shift, int x, int y)> OnMouseDown;
    std::function<void(int button, int shift, int x, int y)> OnMouseUp;
    // The cursor tool followed the mouse to (x, y) in axis values.
    std::function<void(double x, double y)> OnCursorToolChange;

    // For the kit's own grid and toolbar; opaque outside the kit.
    detail::ChartState& state() const { return *state_; }

private:
    std::unique_ptr<detail::ChartState> state_;
};

} // namespace platform::chart
