/*
 * Shows the points of a chart in a read-only Qt table, with an X and a Y column per series. The
 * setters record what is wanted and request an update; flush() then brings the model's row and
 * column counts in line with the chart and afterwards applies a pending row selection or scroll
 * position. Cell texts are not stored but read from the chart when the view asks. Row numbers in
 * the public methods count the FixedRows header rows first, while the model counts data rows from
 * 0.
 */
#include "platform/chart/ChartGrid.h"

#include "platform/chart/ChartImpl.h"
#include "platform/chart/ChartProbe.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace platform::chart {

namespace {

// The table as last brought up to date; cells read the chart directly, so a
// cell is never older than the frame that shows it.
class GridModel final : public QAbstractTableModel {
public:
    TChart* chart = nullptr;
    // The counts the view has been told of. They may lag behind the chart and must change between
    // the matching begin and end calls, or the view's own bookkeeping goes wrong.
    int rows = 0;
    int cols = 0;

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : cols;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (role != Qt::DisplayRole || !chart || !index.isValid()) return {};
        // Columns go in pairs: column 5 is the Y column of series 2.
        const int s = index.column() / 2;
        // The chart may have lost series or points since the last flush(), and Series() raises an
        // error for a missing index. The row test below also leaves the cells of shorter series
        // blank.
        if (s >= chart->SeriesCount()) return {};
        const ChartSeries& series = chart->Series(s);
        if (index.row() >= series.Count()) return {};
        const ValueList& values = index.column() % 2 == 0 ? series.XValues() : series.YValues();
        // Ten significant digits are for display: 1/3 shows as 0.3333333333, while the exports
        // write the full value.
        return QString::number(values.Value(index.row()), 'g', 10);
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Vertical) return QString::number(section);
        if (!chart || section / 2 >= chart->SeriesCount()) return {};
        return QString::fromStdString(chart->Series(section / 2).Title()) +
               (section % 2 == 0 ? QStringLiteral("\nX") : QStringLiteral("\nY"));
    }

    Qt::ItemFlags flags(const QModelIndex&) const override {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    void reset(TChart* c, int r, int k) {
        beginResetModel();
        chart = c;
        rows = r;
        cols = k;
        endResetModel();
    }
    // Qt takes the first and last new row, both included: growing from 5 to 8 announces rows 5 to
    // 7. r must be above rows.
    void growTo(int r) {
        beginInsertRows({}, rows, r - 1);
        rows = r;
        endInsertRows();
    }
    void shrinkTo(int r) {
        beginRemoveRows({}, r, rows - 1);
        rows = r;
        endRemoveRows();
    }
    void touchAll() {
        if (rows > 0 && cols > 0) emit dataChanged(index(0, 0), index(rows - 1, cols - 1));
    }
};

int longestSeries(const TChart* chart) {
    if (!chart) return 0;
    int n = 0;
    for (int i = 0; i < chart->SeriesCount(); ++i)
        n = std::max(n, chart->Series(i).Count());
    return n;
}

} // namespace

struct ChartGrid::Impl final : detail::ChartFollower {

    void flush() override {
        const int rows = longestSeries(chart);
        const int cols = chart ? 2 * chart->SeriesCount() : 0;
        const std::uint64_t structure = chart ? chart->state().structureRev : 0;
        // An equal column count does not prove that the series are the same, so the structure
        // revision is compared as well. A reset makes the view drop its selection, which is why
        // mere changes in length take the other branch.
        if (chart != model.chart || cols != model.cols || structure != shownStructure) {
            model.reset(chart, rows, cols);
        } else {
            if (rows > model.rows)
                model.growTo(rows);
            else if (rows < model.rows)
                model.shrinkTo(rows);
            // Values in rows that were already there may have been rewritten without any change in
            // the counts.
            model.touchAll();
        }
        shownStructure = structure;

        if (!rowPending && !topPending) return;
        view->doItemsLayout(); // the scroll range must know the new rows
        // The chart may have shrunk since setRow() clamped the row, and an empty table has no row
        // to select.
        if (rowPending && row - FixedRows < model.rows) {
            const QModelIndex at = model.index(row - FixedRows, 0);
            view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
            view->scrollTo(at);
        }
        // Comes after scrollTo(), so a requested top row wins over the scrolling that shows the
        // selected row.
        if (topPending) view->verticalScrollBar()->setValue(topRow - FixedRows);
        rowPending = topPending = false;
    }

    // The outer max keeps the upper bound from falling below FixedRows for an empty chart, as
    // std::clamp requires. With 5 points the range is FixedRows to FixedRows + 4.
    int clampRow(int r) const {
        const int last = std::max(FixedRows, FixedRows + longestSeries(chart) - 1);
        return std::clamp(r, FixedRows, last);
    }

    QPointer<QTableView> view; // owned by the control's widget tree
    GridModel model;
    std::uint64_t shownStructure = 0;
    int row = FixedRows;
    int topRow = FixedRows;
    bool rowPending = false;
    bool topPending = false;
};

ChartGrid::ChartGrid(forms::Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index), impl_(std::make_unique<Impl>()) {
    auto* view = new QTableView;
    view->setModel(&impl_->model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setWordWrap(false);
    // Fixed row heights keep a long table cheap to lay out.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    impl_->view = view;
    attach(view);
}

ChartGrid::~ChartGrid() {
    // The view does not own the model, which goes away with impl_, so the two are parted first.
    // The QPointer is null if the view is already gone.
    if (impl_->view) impl_->view->setModel(nullptr);
}

TChart* ChartGrid::Chart() const {
    return impl_->chart;
}

void ChartGrid::setChart(TChart* chart) {
    impl_->bind(chart);
    impl_->sync.request();
}

int ChartGrid::RowCount() const {
    // Counts from the chart itself, so the answer is current even before the table has been
    // updated.
    return FixedRows + longestSeries(impl_->chart);
}

int ChartGrid::Row() const {
    return impl_->row;
}

void ChartGrid::setRow(int row) {
    // The row is stored at once, so Row() returns it before the view has moved.
    impl_->row = impl_->clampRow(row);
    impl_->rowPending = true;
    impl_->sync.request();
}

int ChartGrid::TopRow() const {
    return impl_->topRow;
}

void ChartGrid::setTopRow(int row) {
    impl_->topRow = impl_->clampRow(row);
    impl_->topPending = true;
    impl_->sync.request();
}

void ChartGrid::Refresh() {
    impl_->sync.runNow();
}

// What the tests read of the table.

namespace detail {

int Probe::shownRows(const ChartGrid& grid) {
    return ChartGrid::FixedRows + grid.impl_->model.rowCount({});
}

int Probe::shownColumns(const ChartGrid& grid) {
    return grid.impl_->model.columnCount({});
}

std::string Probe::cell(const ChartGrid& grid, int row, int col) {
    const auto& m = grid.impl_->model;
    if (row < ChartGrid::FixedRows) {
        const QStringList parts =
            m.headerData(col, Qt::Horizontal, Qt::DisplayRole).toString().split(QLatin1Char('\n'));
        return row < parts.size() ? parts[row].toStdString() : std::string();
    }
    return m.data(m.index(row - ChartGrid::FixedRows, col), Qt::DisplayRole)
        .toString()
        .toStdString();
}

int Probe::currentRow(const ChartGrid& grid) {
    const QModelIndex at = grid.impl_->view->currentIndex();
    return at.isValid() ? at.row() + ChartGrid::FixedRows : -1;
}

bool Probe::rowInView(const ChartGrid& grid, int row) {
    const QTableView* view = grid.impl_->view;
    const QRect r = view->visualRect(grid.impl_->model.index(row - ChartGrid::FixedRows, 0));
    // A row that is partly visible counts as in view.
    return r.isValid() && view->viewport()->rect().intersects(r);
}

} // namespace detail

} // namespace platform::chart
