/*
 * Implements a line chart control on top of QCustomPlot. TChart is the face the program sees;
 * ChartState behind it owns the series, axes, tools and the link to the plot widget. A change is
 * stored in the model first, then copied to the plot's own objects, and then a redraw is
 * requested, which the Coalescer merges with others and spaces out. Mouse input runs the other
 * way: the plot's signals update the axes and cursor and are raised as the chart's events.
 * Listeners hear of changes to data and structure, not of changes to looks alone.
 */
#include "platform/chart/Chart.h"

#include "platform/chart/ChartImpl.h"
#include "platform/forms/QtSupport.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/VbError.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace platform::chart {

namespace {

[[noreturn]] void indexOutOfRange() {
    throw VbError(errIndexOutOfRange, "Subscript out of range");
}
[[noreturn]] void invalidArgument() {
    throw VbError(vberr::InvalidProcedureCall, "Invalid procedure call or argument");
}

// Colours a new series takes in turn: dark enough to read on the white plot.
constexpr long kPalette[] = {0x0000FF, 0x008000, 0xFF0000, 0x0080FF, 0x800080, 0x808000,
                             0x000080, 0xFF00FF, 0x008080, 0x800000, 0x404040};

// A frame of the chart's redraw: 25 a second is smooth enough for a scan.
constexpr int kFrameMs = 40;

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// An item drawn over the plot that the mouse never meets: a click under it
// goes to the series or the axis beneath, as if it were not there. (The plot
// gives a click to the topmost thing under the pointer, and the cursor's
// lines are always under it.)
template <class Item> class PassedThrough final : public Item {
public:
    using Item::Item;
    // QCustomPlot takes a negative distance as no hit.
    double selectTest(const QPointF&, bool, QVariant* = nullptr) const override { return -1; }
};

} // namespace

// ---------------------------------------------------------------------------
// Inner parts

namespace detail {

// The interval is kept in nanoseconds so that it compares directly with QElapsedTimer: 40 ms
// becomes 40000000.
Coalescer::Coalescer(std::function<void()> work, int frameMs)
    : work_(std::move(work)), frameNs_(static_cast<qint64>(frameMs) * 1000000) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { run(); });
}

// Requests made while the timer runs are absorbed by the run already due. The gap grows with the
// cost of the last run, to leave time for other events: if drawing took 30 ms the gap is 120 ms
// rather than 40, and a request 50 ms after that run waits 70 ms. Before the first run since
// equals gap, so the wait is 0.
void Coalescer::request() {
    if (timer_.isActive()) return;
    const qint64 gap = std::max(frameNs_, 4 * lastCostNs_);
    const qint64 since = sinceRun_.isValid() ? sinceRun_.nsecsElapsed() : gap;
    const qint64 waitNs = gap - since;
    // Rounded up to a whole millisecond, since rounding down would fire before the gap is over.
    timer_.start(waitNs > 0 ? static_cast<int>((waitNs + 999999) / 1000000) : 0);
}

// Stopping the timer cancels the pending run, which would otherwise repeat this work.
void Coalescer::runNow() {
    timer_.stop();
    run();
}

void Coalescer::run() {
    QElapsedTimer cost;
    cost.start();
    work_();
    lastCostNs_ = cost.nsecsElapsed();
    // Timed from the end of the work, so the gap is idle time between two runs.
    sinceRun_.start();
}

// A series is drawn either by a graph, which keeps its points sorted by x, or by a curve, which
// keeps them in the order they were added. One of the two pointers is set and the other null until
// dropFromPlot clears both. It starts as a graph and changes to a curve when an x value would
// break the order.
SeriesDrawing::SeriesDrawing(QCustomPlot& p, const QPen& linePen) : plot(&p), pen(linePen) {
    graph = plot->addGraph();
    graph->setPen(pen);
}

SeriesDrawing::~SeriesDrawing() = default;

QCPAbstractPlottable* SeriesDrawing::plottable() const {
    if (graph) return graph;
    return curve;
}

// Both lists must already hold the new point. After x values 1, 2, 3 an x of 3 or 4 is added to
// the graph; an x of 2.5, or one that isn't finite, goes to toCurve, which copies the lists whole
// and so includes the point without a separate add.
void SeriesDrawing::append(const ValueList& xs, const ValueList& ys, double x, double y) {
    const int n = xs.Count(); // the new point included
    if (graph) {
        if (std::isfinite(x) && (n == 1 || x >= xs.Value(n - 2))) {
            graph->data()->add(QCPGraphData(x, y));
            return;
        }
        toCurve(xs, ys);
        return;
    }
    curve->data()->add(QCPCurveData(n - 1, x, y));
}

// Removing a plottable also deletes it, so the new graph gets its pen, name and visibility from
// the copies kept in this object.
void SeriesDrawing::clear() {
    if (curve) {
        // An empty series starts again as a graph.
        plot->removePlottable(curve);
        curve = nullptr;
        graph = plot->addGraph();
        graph->setPen(pen);
        graph->setName(name);
        graph->setVisible(visible);
        return;
    }
    graph->data()->clear();
}

// Expects the lists to hold v already, since toCurve reads it from there. Point i sits at position
// i in either container because the order is kept: with x values 1, 2, 3, setting the middle one
// to 2.5 is done in place, while 3.5 would pass its neighbour and turns the series into a curve.
void SeriesDrawing::setValue(const ValueList& xs, const ValueList& ys, bool isX, int i, double v) {
    if (graph) {
        auto it = graph->data()->begin() + i;
        if (!isX) {
            it->value = v;
            return;
        }
        const int n = xs.Count();
        if (std::isfinite(v) && (i == 0 || xs.Value(i - 1) <= v) &&
            (i + 1 >= n || v <= xs.Value(i + 1))) {
            it->key = v;
            return;
        }
        toCurve(xs, ys);
        return;
    }
    // A curve is sorted by its index parameter, not by x, so any x can be written in place.
    auto it = curve->data()->begin() + i;
    if (isX)
        it->key = v;
    else
        it->value = v;
}

// The point's index serves as the curve parameter, which makes the data sorted from the start; the
// true passed to set says so and saves a sort. The new curve registers with the plot, which owns
// it, and the graph is removed once its replacement is complete.
void SeriesDrawing::toCurve(const ValueList& xs, const ValueList& ys) {
    QVector<QCPCurveData> data;
    data.reserve(xs.Count());
    for (int i = 0; i < xs.Count(); ++i)
        data.append(QCPCurveData(i, xs.Value(i), ys.Value(i)));
    curve = new QCPCurve(plot->xAxis, plot->yAxis);
    curve->data()->set(data, true);
    curve->setPen(pen);
    curve->setName(name);
    curve->setVisible(visible);
    plot->removePlottable(graph);
    graph = nullptr;
}

// Deletes the plottable through the plot. Destroying a ChartSeries doesn't do this, so it has to
// be called before a series is erased from a chart that lives on. plottable() is null afterwards.
void SeriesDrawing::dropFromPlot() {
    plot->removePlottable(plottable());
    graph = nullptr;
    curve = nullptr;
}

void PlotWidget::showEvent(QShowEvent* e) {
    QCustomPlot::showEvent(e);
    // redraw() does nothing while the plot is hidden, so changes made in that time are drawn from
    // here.
    if (state_) state_->requestRedraw();
}

ChartState::ChartState(TChart& o)
    : owner(o), plot(new PlotWidget(this)), redrawer([this] { redraw(); }, kFrameMs) {
    // Axes and tools come first: the ranges below are read from the axes, and applyTools needs
    // both tools as well as the three plot items.
    bottom = makeAxis(AxisKind::Bottom);
    left = makeAxis(AxisKind::Left);
    cursor.reset(new CursorTool(*this));
    annotation.reset(new AnnotationTool(*this));

    plot->setMouseTracking(true);
    plot->setBackground(QBrush(forms::detail::toQColor(panelColor)));
    plot->axisRect()->setBackground(QBrush(Qt::white));
    plot->xAxis->setRange(bottom->Minimum(), bottom->Maximum());
    plot->yAxis->setRange(left->Minimum(), left->Maximum());

    // The cursor moves with the mouse: on a layer of its own, so that it is
    // redrawn without the series.
    QCPLayer* overlay = plot->layer(QStringLiteral("overlay"));
    // A buffered layer has its own paint buffer, which lets mouseMoved replot it alone.
    overlay->setMode(QCPLayer::lmBuffered);
    QPen cursorPen(QColor(0x40, 0x40, 0x40), 0, Qt::DashLine);
    for (auto** line : {&cursorV, &cursorH}) {
        *line = new PassedThrough<QCPItemStraightLine>(plot);
        (*line)->setLayer(overlay);
        (*line)->setPen(cursorPen);
        (*line)->setSelectable(false);
    }
    annotationText = new PassedThrough<QCPItemText>(plot);
    // Placed as a fraction of the axis rectangle, one hundredth in from the top left, so the text
    // stays put when the axes are zoomed or dragged.
    annotationText->position->setType(QCPItemPosition::ptAxisRectRatio);
    annotationText->position->setCoords(0.01, 0.01);
    annotationText->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    annotationText->setSelectable(false);
    applyTools();

    // What the user's zoom or drag does to the axes shows in the model.
    auto follow = [this](ChartAxis& axis) {
        return [this, &axis](const QCPRange& r) {
            // Ranges set by applyAxis are ignored here. It may widen an empty range for drawing,
            // and without this test the widened limits would overwrite the ones the program set.
            if (settingRange) return;
            axis.min_ = r.lower;
            axis.max_ = r.upper;
        };
    };
    QObject::connect(plot->xAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), &guard,
                     follow(*bottom));
    QObject::connect(plot->yAxis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), &guard,
                     follow(*left));
    QObject::connect(plot, &QCustomPlot::mouseMove, &guard,
                     [this](QMouseEvent* e) { mouseMoved(e); });
    connectEvents();
}

namespace {
// Any button other than right or middle is reported as the left one.
int buttonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}
} // namespace

void ChartState::connectEvents() {
    using forms::detail::shiftState;
    // An event without a handler is skipped before RaiseEvent is involved.
    auto raise = [](const auto& handler, auto&&... args) {
        if (handler) RaiseEvent([&] { handler(args...); });
    };
    auto px = [](QMouseEvent* e) {
        const QPointF p = e->position();
        return std::pair<int, int>{static_cast<int>(p.x()), static_cast<int>(p.y())};
    };
    QObject::connect(plot, &QCustomPlot::mousePress, &guard, [this, raise, px](QMouseEvent* e) {
        const auto [x, y] = px(e);
        raise(owner.OnMouseDown, buttonCode(e->button()), shiftState(), x, y);
    });
    QObject::connect(plot, &QCustomPlot::mouseRelease, &guard, [this, raise, px](QMouseEvent* e) {
        const auto [x, y] = px(e);
        raise(owner.OnMouseUp, buttonCode(e->button()), shiftState(), x, y);
        // A press and release on the chart is its click, whatever was under it.
        raise(owner.OnClick);
    });
    QObject::connect(plot, &QCustomPlot::mouseDoubleClick, &guard,
                     [this, raise](QMouseEvent*) { raise(owner.OnDblClick); });
    QObject::connect(
        plot, &QCustomPlot::axisClick, &guard,
        [this, raise, px](QCPAxis* axis, QCPAxis::SelectablePart, QMouseEvent* e) {
            const auto [x, y] = px(e);
            // Any axis but the bottom one is reported as Left.
            const AxisKind kind = axis == plot->xAxis ? AxisKind::Bottom : AxisKind::Left;
            raise(owner.OnClickAxis, kind, buttonCode(e->button()), shiftState(), x, y);
        });
    QObject::connect(plot, &QCustomPlot::plottableClick, &guard,
                     [this, raise, px](QCPAbstractPlottable* p, int dataIndex, QMouseEvent* e) {
                         // The index is looked up at the time of the click by comparing
                         // plottables, because RemoveSeries shifts the ones behind it and a change
                         // to a curve replaces the plottable.
                         for (std::size_t i = 0; i < series.size(); ++i) {
                             if (series[i]->drawing_->plottable() != p) continue;
                             const auto [x, y] = px(e);
                             raise(owner.OnClickSeries, static_cast<int>(i), dataIndex,
                                   buttonCode(e->button()), shiftState(), x, y);
                             // Leaves at once, so the loop doesn't go on over a series list that
                             // the handler may have changed.
                             return;
                         }
                     });
}

ChartState::~ChartState() {
    if (plot) plot->detach();
    // The loop runs over a copy, so a listener may take itself off the list while it is being
    // told.
    const auto told = listeners;
    for (ChartListener* l : told)
        l->chartDestroyed();
}

std::unique_ptr<ChartSeries> ChartState::makeSeries(std::string title, long color) {
    return std::unique_ptr<ChartSeries>(new ChartSeries(*this, std::move(title), color));
}

std::unique_ptr<ChartAxis> ChartState::makeAxis(AxisKind kind) {
    return std::unique_ptr<ChartAxis>(new ChartAxis(*this, kind));
}

void ChartState::checkSeriesIndex(int i) const {
    if (i < 0 || i >= static_cast<int>(series.size())) indexOutOfRange();
}

void ChartState::requestRedraw() {
    redrawer.request();
}

// Used directly for an added point, which leaves the earlier ones as they were. valuesChanged and
// structureChanged first raise their own revision number, so by the time a listener is called it
// can tell an edit or a clear, or a series added, removed or renamed, from a plain append.
void ChartState::dataChanged() {
    requestRedraw();
    for (ChartListener* l : listeners)
        l->chartChanged();
}

void ChartState::valuesChanged() {
    ++valuesRev;
    dataChanged();
}

void ChartState::structureChanged() {
    ++structureRev;
    dataChanged();
}

void ChartState::redraw() {
    // A hidden chart is drawn when it is shown.
    if (!plot->isVisible()) return;
    // Draws into the plot's buffers now and leaves the repaint of the widget to the event loop.
    plot->replot(QCustomPlot::rpQueuedRefresh);
}

void ChartState::applyAxis(AxisKind kind) {
    const ChartAxis& a = kind == AxisKind::Bottom ? *bottom : *left;
    QCPAxis* axis = kind == AxisKind::Bottom ? plot->xAxis : plot->yAxis;
    double lo = a.Minimum();
    double hi = a.Maximum();
    // The width is compared with the size of the limit, since a tiny span on a large number can't
    // be drawn. For 5 to 5 the plot shows 4 to 6; for 5000000 to 5000000 d is 5, giving 4999995 to
    // 5000005. The model keeps the limits it was given.
    if (!(hi - lo > std::abs(hi) * 1e-12)) {
        // An empty range is drawn one unit (or a millionth) wide around it.
        const double d = std::max(1.0, std::abs(lo) * 1e-6);
        lo -= d;
        hi += d;
    }
    settingRange = true;
    axis->setRange(lo, hi);
    settingRange = false;
}

void ChartState::applyMargins() {
    using forms::detail::toPixels;
    // Automatic margins must be off, or the layout would replace the ones set next.
    plot->plotLayout()->setAutoMargins(QCP::msNone);
    plot->plotLayout()->setMargins(QMargins(0, toPixels(marginTop), 0, toPixels(marginBottom)));
    requestRedraw();
}

// Copies the tools' state to the plot items without drawing; the caller decides how much to
// redraw. A straight line item runs on endlessly through its two points, so the vertical line
// needs the same x at any two different heights, and the horizontal one likewise.
void ChartState::applyTools() {
    const bool showCursor = cursor->Active();
    cursorV->setVisible(showCursor);
    cursorH->setVisible(showCursor);
    cursorV->point1->setCoords(cursor->XValue(), 0);
    cursorV->point2->setCoords(cursor->XValue(), 1);
    cursorH->point1->setCoords(0, cursor->YValue());
    cursorH->point2->setCoords(1, cursor->YValue());
    annotationText->setText(qs(annotation->Text()));
    annotationText->setVisible(annotation->Active() && !annotation->Text().empty());
}

void ChartState::mouseMoved(QMouseEvent* e) {
    const QPointF pos = e->position();
    if (cursor->Active()) {
        // Written to the fields rather than through setXValue and setYValue, which would ask for a
        // full redraw on each mouse move.
        cursor->x_ = plot->xAxis->pixelToCoord(pos.x());
        cursor->y_ = plot->yAxis->pixelToCoord(pos.y());
        applyTools();
        // A pending full redraw will draw this layer too, so replotting it now would be wasted.
        if (!redrawer.pending()) plot->layer(QStringLiteral("overlay"))->replot();
        if (owner.OnCursorToolChange) {
            const double x = cursor->x_, y = cursor->y_;
            RaiseEvent([&] { owner.OnCursorToolChange(x, y); });
        }
    }

    bool overSeries = false;
    for (const auto& s : series) {
        // Hidden or empty series and those without the hand pointer can't change the pointer, so
        // the costlier distance test is skipped for them.
        if (!s->Active() || s->Cursor() != crHandPoint || s->Count() == 0) continue;
        const double d = s->drawing_->plottable()->selectTest(pos, false);
        if (d >= 0 && d <= plot->selectionTolerance()) {
            overSeries = true;
            break;
        }
    }
    // The widget's pointer is touched just when the answer changes, not on each move.
    if (overSeries != pointerOverSeries) {
        pointerOverSeries = overSeries;
        if (overSeries)
            plot->setCursor(Qt::PointingHandCursor);
        else
            plot->unsetCursor();
    }
}

} // namespace detail

// ---------------------------------------------------------------------------
// ValueList

double ValueList::Value(int i) const {
    if (i < 0 || i >= Count()) indexOutOfRange();
    return values_[static_cast<std::size_t>(i)];
}

void ValueList::setValue(int i, double v) {
    if (i < 0 || i >= Count()) indexOutOfRange();
    double& slot = values_[static_cast<std::size_t>(i)];
    const double old = slot;
    // Stored before the owner is told, because the drawing may rebuild itself from this list.
    slot = v;
    if (!stale_) {
        // Replacing an extreme needs a full scan, which is put off; other values just widen the
        // range. With 1, 5, 9, changing 9 to 7 marks the list stale, while changing 5 to 12 sets
        // the maximum to 12 at once. A NaN in the old slot equals neither extreme and so causes no
        // scan.
        if (hasExtremes_ && (old == min_ || old == max_) && !(old == v))
            stale_ = true; // the extreme may have gone: find it again when asked
        else if (std::isfinite(v)) {
            if (!hasExtremes_) {
                min_ = max_ = v;
                hasExtremes_ = true;
            } else {
                min_ = std::min(min_, v);
                max_ = std::max(max_, v);
            }
        }
    }
    owner_->valueChanged(isX_, i, v);
}

// Doesn't tell the owner: at this moment the x and y lists may differ in length, and AddXY reports
// the point once both have it. Non-finite values are stored but left out of the extremes.
void ValueList::append(double v) {
    values_.push_back(v);
    if (stale_ || !std::isfinite(v)) return;
    if (!hasExtremes_) {
        min_ = max_ = v;
        hasExtremes_ = true;
        return;
    }
    if (v < min_) min_ = v;
    if (v > max_) max_ = v;
}

void ValueList::clear() {
    values_.clear();
    min_ = max_ = 0;
    hasExtremes_ = false;
    stale_ = false;
}

// Skips non-finite values, so a list without a finite one ends with no extremes, and Minimum and
// Maximum then give 0.
void ValueList::recompute() const {
    hasExtremes_ = false;
    for (double v : values_) {
        if (!std::isfinite(v)) continue;
        if (!hasExtremes_) {
            min_ = max_ = v;
            hasExtremes_ = true;
        } else {
            min_ = std::min(min_, v);
            max_ = std::max(max_, v);
        }
    }
    stale_ = false;
}

double ValueList::Minimum() const {
    // The scan waits until an extreme is asked for, so a run of edits costs one scan rather than
    // one each.
    if (stale_) recompute();
    return hasExtremes_ ? min_ : 0.0;
}

double ValueList::Maximum() const {
    if (stale_) recompute();
    return hasExtremes_ ? max_ : 0.0;
}

// ---------------------------------------------------------------------------
// ChartSeries

namespace {
// Numbers start at 1 and aren't given again when a series is removed, so a new series at an old
// index can be told from the one before it.
unsigned long nextSeriesSerial() {
    static unsigned long serial = 0;
    return ++serial;
}
} // namespace

ChartSeries::ChartSeries(detail::ChartState& chart, std::string title, long color)
    : chart_(&chart), title_(std::move(title)), color_(color), serial_(nextSeriesSerial()) {
    drawing_ = std::make_unique<detail::SeriesDrawing>(*chart.plot,
                                                       QPen(forms::detail::toQColor(color_), 1));
    drawing_->name = qs(title_);
    drawing_->plottable()->setName(drawing_->name);
}

// The plot owns the drawing's plottable: it goes with the plot, or with
// RemoveSeries.
ChartSeries::~ChartSeries() = default;

int ChartSeries::AddXY(double x, double y, const std::string& label, long color) {
    const int i = Count();
    x_.append(x);
    y_.append(y);
    const auto at = static_cast<std::size_t>(i);
    if (!label.empty()) {
        // Labels and colours are stored as far as the last point that has its own. If just point 3
        // has a label, labels_ has 4 entries, the first three empty, and later points read as
        // unlabelled because they lie past the end.
        labels_.resize(at + 1);
        labels_[at] = label;
    }
    if (color != clTeeColor) {
        colors_.resize(at + 1, clTeeColor);
        colors_[at] = color;
    }
    // Needs both lists to hold the point. edits_ stays as it is, since no existing value changed.
    drawing_->append(x_, y_, x, y);
    chart_->dataChanged();
    return i;
}

void ChartSeries::Clear() {
    ++edits_;
    x_.clear();
    y_.clear();
    labels_.clear();
    colors_.clear();
    drawing_->clear();
    chart_->valuesChanged();
}

void ChartSeries::checkIndex(int i) const {
    if (i < 0 || i >= Count()) indexOutOfRange();
}

std::string ChartSeries::PointLabel(int i) const {
    checkIndex(i);
    const auto at = static_cast<std::size_t>(i);
    return at < labels_.size() ? labels_[at] : std::string();
}

long ChartSeries::PointColor(int i) const {
    checkIndex(i);
    const auto at = static_cast<std::size_t>(i);
    // A point without a colour of its own follows the series, so setColor changes it too.
    return at < colors_.size() && colors_[at] != clTeeColor ? colors_[at] : color_;
}

void ChartSeries::valueChanged(bool isX, int i, double v) {
    ++edits_;
    drawing_->setValue(x_, y_, isX, i, v);
    chart_->valuesChanged();
}

void ChartSeries::setActive(bool on) {
    if (on == active_) return;
    active_ = on;
    // Kept in the drawing as well, because a later change between graph and curve builds a new
    // plottable from these copies. Name and pen are kept for the same reason.
    drawing_->visible = on;
    drawing_->plottable()->setVisible(on);
    chart_->requestRedraw();
}

void ChartSeries::setTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    drawing_->name = qs(title_);
    drawing_->plottable()->setName(drawing_->name);
    chart_->structureChanged();
}

void ChartSeries::setColor(long bgr) {
    color_ = bgr;
    drawing_->pen = QPen(forms::detail::toQColor(bgr), 1);
    drawing_->plottable()->setPen(drawing_->pen);
    chart_->requestRedraw();
}

void ChartSeries::setCursor(int cursor) {
    cursor_ = cursor;
}

// ---------------------------------------------------------------------------
// ChartAxis and the tools

void ChartAxis::SetMinMax(double min, double max) {
    // Checked before anything is stored, so a refused call leaves the axis as it was. Limits in
    // the wrong order are swapped: 10 and 2 give 2 to 10.
    if (!std::isfinite(min) || !std::isfinite(max)) invalidArgument();
    if (min > max) std::swap(min, max);
    min_ = min;
    max_ = max;
    chart_->applyAxis(kind_);
    chart_->requestRedraw();
}

void ChartAxis::setTitle(const std::string& title) {
    title_ = title;
    (kind_ == AxisKind::Bottom ? chart_->plot->xAxis : chart_->plot->yAxis)->setLabel(qs(title));
    chart_->requestRedraw();
}

void ChartTool::setActive(bool on) {
    active_ = on;
    chart_->applyTools();
    chart_->requestRedraw();
}

// The tool's real type decides, so asking the annotation for a cursor raises a type mismatch
// instead of returning a wrong reference.
CursorTool& ChartTool::asCursor() {
    if (auto* t = dynamic_cast<CursorTool*>(this)) return *t;
    throw VbError(vberr::TypeMismatch, "Type mismatch");
}

AnnotationTool& ChartTool::asAnnotation() {
    if (auto* t = dynamic_cast<AnnotationTool*>(this)) return *t;
    throw VbError(vberr::TypeMismatch, "Type mismatch");
}

void CursorTool::setXValue(double x) {
    x_ = x;
    chart_->applyTools();
    chart_->requestRedraw();
}

void CursorTool::setYValue(double y) {
    y_ = y;
    chart_->applyTools();
    chart_->requestRedraw();
}

void AnnotationTool::setText(const std::string& text) {
    text_ = text;
    chart_->applyTools();
    chart_->requestRedraw();
}

// ---------------------------------------------------------------------------
// TChart

TChart::TChart(forms::Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index),
      state_(std::make_unique<detail::ChartState>(*this)) {
    attach(state_->plot);
    // Goes through the setter so that the stored colour and the plot's background agree; state_
    // must exist by then.
    setPanelColor(forms::vbButtonFace);
}

TChart::~TChart() = default;

int TChart::SeriesCount() const {
    return static_cast<int>(state_->series.size());
}

int TChart::AddSeries(int seriesClass) {
    if (seriesClass != scLine) invalidArgument();
    auto& s = *state_;
    // The colour follows the number of series present, the name the number made. After adding two
    // and removing one, the next is "Series2" but takes the second colour. The palette has 11
    // entries, so a twelfth series starts again at the first.
    const long color = kPalette[s.series.size() % std::size(kPalette)];
    s.series.push_back(s.makeSeries("Series" + std::to_string(s.seriesMade), color));
    ++s.seriesMade;
    s.structureChanged();
    return SeriesCount() - 1;
}

ChartSeries& TChart::Series(int i) {
    state_->checkSeriesIndex(i);
    return *state_->series[static_cast<std::size_t>(i)];
}

const ChartSeries& TChart::Series(int i) const {
    state_->checkSeriesIndex(i);
    return *state_->series[static_cast<std::size_t>(i)];
}

void TChart::RemoveSeries(int i) {
    auto& s = *state_;
    s.checkSeriesIndex(i);
    // Must come before the erase, which destroys the drawing that knows the plottable; the line
    // would otherwise stay on the plot. Series behind i move down by one, so indexes held by a
    // caller change.
    s.series[static_cast<std::size_t>(i)]->drawing_->dropFromPlot();
    s.series.erase(s.series.begin() + i);
    s.structureChanged();
}

void TChart::RemoveAllSeries() {
    auto& s = *state_;
    for (auto& series : s.series)
        series->drawing_->dropFromPlot();
    s.series.clear();
    // Names start again at "Series0", which RemoveSeries doesn't cause even when it removes the
    // last series.
    s.seriesMade = 0;
    s.structureChanged();
}

ChartAxis& TChart::Axis(AxisKind which) {
    return which == AxisKind::Bottom ? *state_->bottom : *state_->left;
}

const ChartAxis& TChart::Axis(AxisKind which) const {
    return which == AxisKind::Bottom ? *state_->bottom : *state_->left;
}

int TChart::ToolCount() const {
    return 2;
}

// Tool 0 is the cursor and 1 the annotation; ToolCount must agree with these cases.
ChartTool& TChart::Tools(int i) {
    if (i == 0) return *state_->cursor;
    if (i == 1) return *state_->annotation;
    indexOutOfRange();
}

long TChart::PanelColor() const {
    return state_->panelColor;
}

void TChart::setPanelColor(long color) {
    state_->panelColor = color;
    state_->plot->setBackground(QBrush(forms::detail::toQColor(color)));
    state_->requestRedraw();
}

int TChart::MarginTop() const {
    return state_->marginTop;
}

int TChart::MarginBottom() const {
    return state_->marginBottom;
}

void TChart::setMarginTop(int twips) {
    // A negative margin is stored as 0, and that is what the getter then returns.
    state_->marginTop = std::max(0, twips);
    state_->applyMargins();
}

void TChart::setMarginBottom(int twips) {
    state_->marginBottom = std::max(0, twips);
    state_->applyMargins();
}

void TChart::Refresh() {
    // Draws before returning and drops a redraw that was waiting. A hidden chart is still not
    // drawn.
    state_->redrawer.runNow();
}

} // namespace platform::chart
