// The cost of one scan point on the chart kit, as the main window spends it:
// the point is added, the data grid is bound again and scrolled to the newest
// row, and both axes are fitted to the shown series. A scan does this after
// every point, so the cost must not grow with the series. Measured on a shown
// chart with its grid, at 1k, 10k and 100k points (the series is refilled to
// its size every kWindow points, so each figure belongs to its size). One
// iteration is one point: the time column is the cost of a point.
//
// events=1 also runs a pass of the event loop after every point, as the
// scan's waits do. The redraws of the chart and the grid happen once a frame
// (at most 25 a second, and at most a fifth of the time), shared by all points
// of that frame: BM_Redraw gives the cost of one frame at each size, and
// BM_ScanGrowing a whole scan of 100k points fed as fast as possible, frames
// included, as the cost per point.
#include "platform/chart/Chart.h"
#include "platform/chart/ChartGrid.h"
#include "platform/forms/Forms.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using namespace platform::chart;
using platform::forms::Form;

constexpr int kWindow = 1000;

struct Scene {
    Form form{"FrmBench"};
    TChart chart{form, "TChart1"};
    ChartGrid grid{form, "ChartGrid1"};

    Scene() {
        form.Move(0, 0, 15 * 1000, 15 * 640);
        chart.Move(0, 0, 15 * 760, 15 * 600);
        grid.Move(15 * 760, 0, 15 * 230, 15 * 600);
        form.Show();
        chart.AddSeries(scLine);
        grid.setChart(&chart);
    }
};

std::unique_ptr<Scene> gScene;

// The main window's axis fitting over the shown series.
void autoScale(TChart& chart) {
    double xMax = -65535, xMin = 65535, yMax = -65535, yMin = 65535;
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        const ChartSeries& s = chart.Series(i);
        if (!s.Active()) continue;
        xMax = std::max(xMax, s.XValues().Maximum());
        xMin = std::min(xMin, s.XValues().Minimum());
        yMax = std::max(yMax, s.YValues().Maximum());
        yMin = std::min(yMin, s.YValues().Minimum());
    }
    if (xMax != xMin)
        chart.Axis(AxisKind::Bottom).SetMinMax(xMin * 1.1 - xMax * 0.1, xMax * 1.1 - xMin * 0.1);
    if (yMax != yMin)
        chart.Axis(AxisKind::Left).SetMinMax(yMin * 1.1 - yMax * 0.1, yMax * 1.1 - yMin * 0.1);
    else if (yMax == 0)
        chart.Axis(AxisKind::Left).SetMinMax(-0.1, 0.1);
}

double wavelength(int k) {
    return 200.0 + 0.005 * k;
}
double signal(int k) {
    return 1000.0 * std::sin(k * 0.0007) + (k * 37 % 101);
}

void scanPoint(Scene& s, int k) {
    s.chart.Series(0).AddXY(wavelength(k), signal(k), "", clTeeColor);
    s.grid.setChart(&s.chart);
    s.grid.setRow(k + 2);
    s.grid.setTopRow(s.grid.RowCount() - 1);
    autoScale(s.chart);
}

void refill(Scene& s, int size) {
    ChartSeries& series = s.chart.Series(0);
    series.Clear();
    for (int k = 0; k < size; ++k)
        series.AddXY(wavelength(k), signal(k));
    autoScale(s.chart);
    s.chart.Refresh();
    s.grid.Refresh();
    QCoreApplication::processEvents();
}

void BM_ScanPoint(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool events = state.range(1) != 0;
    Scene& s = *gScene;
    refill(s, size);
    int k = size;
    for (auto _ : state) {
        if (k >= size + kWindow) {
            state.PauseTiming();
            refill(s, size);
            k = size;
            state.ResumeTiming();
        }
        scanPoint(s, k++);
        if (events) QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_ScanPoint)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"points", "events"})
    ->Unit(benchmark::kMicrosecond);

// One full redraw of the chart and its grid at that size: what a frame costs.
void BM_Redraw(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    Scene& s = *gScene;
    refill(s, size);
    for (auto _ : state) {
        s.chart.Refresh();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_Redraw)->Arg(1000)->Arg(10000)->Arg(100000)->ArgName("points")->Unit(
    benchmark::kMillisecond);

void BM_ScanGrowing(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    Scene& s = *gScene;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.chart.Series(0).Clear();
        s.chart.Refresh();
        s.grid.Refresh();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < points; ++k) {
            scanPoint(s, k);
            QCoreApplication::processEvents();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["us_per_point"] =
        seconds * 1e6 / (static_cast<double>(state.iterations()) * points);
}
BENCHMARK(BM_ScanGrowing)
    ->Arg(100000)
    ->ArgName("points")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    platform::forms::initApplication(argc, argv);
    gScene = std::make_unique<Scene>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gScene.reset();
    return 0;
}
