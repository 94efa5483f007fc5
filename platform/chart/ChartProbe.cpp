/*
 * Reads the chart's drawn state straight from its QCustomPlot and drives the plot with made-up
 * mouse events. The readers of points, visibility, range and mouse mode take what the plot holds
 * at the moment of the call, without refreshing it. Whatever turns axis values into pixels, or
 * measures the axes, refreshes the chart first, because that mapping depends on the current
 * layout. Events go out through sendEvent, which returns only after the plot has handled them, so
 * their effect can be read on the next line.
 */
#include "platform/chart/ChartProbe.h"

#include "platform/chart/ChartImpl.h"
#include "platform/chart/ChartToolbar.h"
#include "platform/forms/QtSupport.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QMouseEvent>

namespace platform::chart::detail {

std::vector<std::pair<double, double>> Probe::drawnPoints(const TChart& chart, int i) {
    const SeriesDrawing& d = *chart.Series(i).drawing_;
    std::vector<std::pair<double, double>> out;
    // Either graph or curve holds the points. A graph's container is sorted by X and a curve's by
    // its running parameter, so plain iteration gives the joining order in both cases.
    if (d.graph)
        for (auto it = d.graph->data()->constBegin(); it != d.graph->data()->constEnd(); ++it)
            out.emplace_back(it->key, it->value);
    else
        for (auto it = d.curve->data()->constBegin(); it != d.curve->data()->constEnd(); ++it)
            out.emplace_back(it->key, it->value);
    return out;
}

bool Probe::drawnVisible(const TChart& chart, int i) {
    return chart.Series(i).drawing_->plottable()->visible();
}

std::pair<double, double> Probe::drawnRange(const TChart& chart, AxisKind axis) {
    const QCustomPlot* plot = chart.state().plot;
    const QCPRange r = (axis == AxisKind::Bottom ? plot->xAxis : plot->yAxis)->range();
    return {r.lower, r.upper};
}

int Probe::mouseMode(const TChart& chart) {
    const QCustomPlot* plot = chart.state().plot;
    // Zoom is tested first, so it would win if range dragging were enabled as well.
    if (plot->selectionRectMode() == QCP::srmZoom) return tbZoom;
    if (plot->interactions().testFlag(QCP::iRangeDrag)) return tbMove;
    return 0;
}

bool Probe::handOverPoint(TChart& chart, int i, int p) {
    ChartState& s = chart.state();
    chart.Refresh(); // lays out the axes, so pixels map to values
    const ChartSeries& series = chart.Series(i);
    const QPointF at(s.plot->xAxis->coordToPixel(series.XValues().Value(p)),
                     s.plot->yAxis->coordToPixel(series.YValues().Value(p)));
    // No button is held, so the plot takes this as hovering and not as a drag.
    QMouseEvent move(QEvent::MouseMove, at, s.plot->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(s.plot, &move);
    // A widget without a cursor of its own reports its parent's; the attribute test makes sure the
    // hand was set on the plot itself.
    return s.plot->testAttribute(Qt::WA_SetCursor) &&
           s.plot->cursor().shape() == Qt::PointingHandCursor;
}

namespace {
QPointF pixelOf(TChart& chart, double x, double y) {
    ChartState& s = chart.state();
    chart.Refresh();
    return {s.plot->xAxis->coordToPixel(x), s.plot->yAxis->coordToPixel(y)};
}
void send(TChart& chart, QEvent::Type type, QPointF at, Qt::MouseButton button) {
    ChartState& s = chart.state();
    // Qt lists the buttons still down after the event, so a release must leave its own button out.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, at, s.plot->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(s.plot, &e);
}
Qt::MouseButton qtButton(int button) {
    return button == mbRight    ? Qt::RightButton
           : button == mbMiddle ? Qt::MiddleButton
                                : Qt::LeftButton;
}
} // namespace

std::pair<int, int> Probe::pixelAt(TChart& chart, double x, double y) {
    const QPointF at = pixelOf(chart, x, y);
    // Rounds to the nearest whole pixel: 10.6 becomes 11.
    return {qRound(at.x()), qRound(at.y())};
}

void Probe::moveTo(TChart& chart, double x, double y) {
    send(chart, QEvent::MouseMove, pixelOf(chart, x, y), Qt::NoButton);
}

void Probe::clickAt(TChart& chart, double x, double y, int button) {
    // The pixel is worked out once, so press and release hit the same spot even if the press
    // changes the axes.
    const QPointF at = pixelOf(chart, x, y);
    send(chart, QEvent::MouseButtonPress, at, qtButton(button));
    send(chart, QEvent::MouseButtonRelease, at, qtButton(button));
}

void Probe::doubleClickAt(TChart& chart, double x, double y) {
    const QPointF at = pixelOf(chart, x, y);
    // Qt delivers a double click as press, release, double click, release: the double click event
    // stands in for the second press.
    send(chart, QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(chart, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    send(chart, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    send(chart, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

Probe::Area Probe::axisText(TChart& chart, AxisKind axis) {
    ChartState& s = chart.state();
    chart.Refresh();
    const QCPAxisRect* r = s.plot->axisRect();
    const QRect outer = r->outerRect();
    const QRect inner = r->rect();
    QRect text;
    if (axis == AxisKind::Bottom) {
        // QRect takes both corners as inside. With the plot ending at pixel 279 and the outer area
        // at 319, the strip runs from 280 to 319 and is 40 pixels high.
        text = QRect(QPoint(outer.left(), inner.bottom() + 1), outer.bottomRight());
    } else {
        // The first and the last tick label stand half above and below the plot.
        const int half = QFontMetrics(s.plot->yAxis->tickLabelFont()).height() / 2 + 1;
        text = QRect(QPoint(outer.left(), inner.top() - half),
                     QPoint(inner.left() - 1, inner.bottom() + half));
    }
    using forms::detail::toTwips;
    return {toTwips(text.left()), toTwips(text.top()), toTwips(text.width()),
            toTwips(text.height())};
}

} // namespace platform::chart::detail
