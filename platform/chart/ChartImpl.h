#pragma once
// Inside the chart kit: the Qt side of the chart, its grid and its toolbar.
// Only the kit's own sources include it (tests read the screen through
// ChartProbe.h).
#include "platform/chart/Chart.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <qcustomplot.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::chart::detail {

// Runs a piece of work once the event loop gets control, at most once a frame
// and never taking more than a fifth of the time: many requests between two
// runs cost one run.
class Coalescer {
public:
    Coalescer(std::function<void()> work, int frameMs);
    void request();
    bool pending() const { return timer_.isActive(); }
    // Runs the work now (when pending or not) and drops the pending request.
    void runNow();

private:
    void run();
    std::function<void()> work_;
    QTimer timer_;
    QElapsedTimer sinceRun_;
    qint64 lastCostNs_ = 0;
    qint64 frameNs_;
};

// Told of every change of a chart (the grid follows it) and of its end.
class ChartListener {
public:
    virtual ~ChartListener() = default;
    virtual void chartChanged() = 0;
    virtual void chartDestroyed() = 0;
};

// The drawing of one series. A series whose X values do not decrease (a
// spectrum, a count) is drawn as a graph, which thins out dense data for the
// screen; the first point out of order turns it into a curve, which keeps the
// data order at a higher drawing cost.
struct SeriesDrawing {
    SeriesDrawing(QCustomPlot& plot, const QPen& pen);
    ~SeriesDrawing();
    QCPAbstractPlottable* plottable() const;
    void append(const ValueList& xs, const ValueList& ys, double x, double y);
    void clear();
    void setValue(const ValueList& xs, const ValueList& ys, bool isX, int i, double v);
    void toCurve(const ValueList& xs, const ValueList& ys);
    void dropFromPlot();

    QCustomPlot* plot;
    QCPGraph* graph = nullptr;
    QCPCurve* curve = nullptr;
    bool visible = true;
    QString name;
    QPen pen;
};

struct ChartState;

class PlotWidget final : public QCustomPlot {
public:
    explicit PlotWidget(ChartState* state) : state_(state) {}
    void detach() { state_ = nullptr; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    ChartState* state_;
};

struct ChartState {
    explicit ChartState(TChart& owner);
    ~ChartState();

    // Something drawn changed: redraw at the next frame.
    void requestRedraw();
    // The data changed: redraw and tell the listeners.
    void dataChanged();
    void structureChanged();
    void valuesChanged();
    void redraw();
    void applyAxis(AxisKind kind);
    void applyTools();
    void applyMargins();
    void mouseMoved(QMouseEvent* e);
    void connectEvents();
    std::unique_ptr<ChartSeries> makeSeries(std::string title, long color);
    std::unique_ptr<ChartAxis> makeAxis(AxisKind kind);
    void checkSeriesIndex(int i) const;

    TChart& owner;
    QPointer<PlotWidget> plot; // owned by the control's widget tree
    std::vector<std::unique_ptr<ChartSeries>> series;
    std::unique_ptr<ChartAxis> bottom;
    std::unique_ptr<ChartAxis> left;
    std::unique_ptr<CursorTool> cursor;
    std::unique_ptr<AnnotationTool> annotation;
    QCPItemStraightLine* cursorV = nullptr;
    QCPItemStraightLine* cursorH = nullptr;
    QCPItemText* annotationText = nullptr;
    long panelColor = forms::vbWhite;
    int marginTop = 0;    // twips kept free above the axes
    int marginBottom = 0; // twips kept free below the bottom axis' title
    int seriesMade = 0;
    bool settingRange = false;
    bool pointerOverSeries = false;
    // Revisions the grid compares: points edited or removed, series added,
    // removed or renamed. Appending a point changes neither.
    std::uint64_t valuesRev = 0;
    std::uint64_t structureRev = 0;
    std::vector<ChartListener*> listeners;
    Coalescer redrawer;
    // Context of every Qt connection: destroyed first, so no signal of the
    // widgets (which the control deletes after this state) reaches it.
    QObject guard;
};

// A view that follows one chart's data (the grid, the series list): bound to
// at most one chart, it shows the chart's changes at most once a frame, and
// shows an empty chart when its chart goes.
class ChartFollower : public ChartListener {
public:
    ChartFollower() : sync([this] { flush(); }, kFollowFrameMs) {}
    ~ChartFollower() override { bind(nullptr); }
    ChartFollower(const ChartFollower&) = delete;
    ChartFollower& operator=(const ChartFollower&) = delete;

    void chartChanged() override { sync.request(); }
    void chartDestroyed() override {
        chart = nullptr;
        flush();
    }
    void bind(TChart* c) {
        if (c == chart) return;
        if (chart) std::erase(chart->state().listeners, static_cast<ChartListener*>(this));
        chart = c;
        if (chart) chart->state().listeners.push_back(this);
    }
    // Shows the bound chart (none: empty) now.
    virtual void flush() = 0;

    TChart* chart = nullptr;
    Coalescer sync;

private:
    static constexpr int kFollowFrameMs = 40;
};

} // namespace platform::chart::detail
