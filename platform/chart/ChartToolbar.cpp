/*
 * Turns the toolbar's buttons into the mouse mode of the bound chart's plot. Setting the button
 * codes builds one action per known code; a triggered action leads to press, which either copies
 * the picture or changes the mode, and the mode is then shown on the toggles and passed to the
 * plot. The mode is kept here and not in the chart, so it outlives a change of chart. While bound,
 * the toolbar is registered as a listener of the chart, which lets it drop its pointer when the
 * chart goes.
 */
#include "platform/chart/ChartToolbar.h"

#include "platform/chart/ChartImpl.h"

#include <QAction>
#include <QActionEvent>
#include <QClipboard>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QToolBar>

#include <algorithm>

namespace platform::chart {

namespace {

// Lies along its longer side.
class Bar final : public QToolBar {
public:
    // What the program places on the toolbar, after the kit's own buttons.
    QWidget* holder = new QWidget(this);
    void placeHolder() {
        int from = 0;
        const auto list = actions();
        // The holder takes what is left after the last button. If that button ends at pixel 119 in
        // a bar 300 wide, the holder starts at 125 and is 175 wide; a bar too narrow gives it
        // width 0.
        if (!list.isEmpty())
            if (QWidget* w = widgetForAction(list.back())) from = w->geometry().right() + 6;
        holder->setGeometry(from, 0, std::max(0, width() - from), height());
        holder->raise();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        const Qt::Orientation o =
            e->size().height() > e->size().width() ? Qt::Vertical : Qt::Horizontal;
        if (o != orientation()) setOrientation(o);
        QToolBar::resizeEvent(e);
        placeHolder();
    }
    void actionEvent(QActionEvent* e) override {
        // The base class must go first: it adds or removes the button whose position placeHolder
        // measures.
        QToolBar::actionEvent(e);
        placeHolder();
    }
};

bool known(int code) {
    return code == tbMove || code == tbZoom || code == tbCopy;
}

} // namespace

struct ChartToolbar::Impl final : detail::ChartListener {
    // Unbinding takes this object off the chart's listener list, which would otherwise keep a
    // dangling pointer, and leaves the chart with no mouse mode.
    ~Impl() override { bind(nullptr); }

    void chartChanged() override {}
    void chartDestroyed() override { chart = nullptr; }

    void bind(TChart* c) {
        if (c == chart) return;
        if (chart) {
            // Must run while chart still points to the old chart. The mode member stays as it is:
            // going from one chart to another with Zoom down gives the old one 0 and the new one
            // 8.
            applyMode(0);
            std::erase(chart->state().listeners, static_cast<ChartListener*>(this));
        }
        chart = c;
        if (chart) {
            chart->state().listeners.push_back(this);
            applyMode(mode);
        }
    }

    void applyMode(int m) const {
        if (!chart) return;
        QCustomPlot* plot = chart->state().plot;
        // Changes just the drag flag; other interactions set on the plot stay.
        plot->setInteraction(QCP::iRangeDrag, m == tbMove);
        plot->setSelectionRectMode(m == tbZoom ? QCP::srmZoom : QCP::srmNone);
    }

    void setMode(int m) {
        mode = m;
        for (QAction* a : bar->actions()) {
            const int code = a->data().toInt();
            // setChecked does not emit triggered, so updating the toggles here cannot call press
            // again.
            if (code == tbMove || code == tbZoom) a->setChecked(code == mode);
        }
        applyMode(mode);
    }

    void press(int code) {
        // Copy returns before the mode is touched, so a toggle that is down stays down.
        if (code == tbCopy) {
            if (chart) QGuiApplication::clipboard()->setPixmap(chart->state().plot->toPixmap());
            return;
        }
        // With mode 7, pressing 7 gives 0 and pressing 8 gives 8.
        setMode(mode == code ? 0 : code);
    }

    void rebuild() {
        bar->clear();
        for (int code : codes) {
            QAction* a = nullptr;
            switch (code) {
            case tbMove:
                a = bar->addAction(QStringLiteral("Move"));
                a->setToolTip(QStringLiteral("Drag to move the axes"));
                break;
            case tbZoom:
                a = bar->addAction(QStringLiteral("Zoom"));
                a->setToolTip(QStringLiteral("Drag a rectangle to zoom"));
                break;
            default:
                a = bar->addAction(QStringLiteral("Copy"));
                a->setToolTip(QStringLiteral("Copy the chart to the clipboard"));
                break;
            }
            a->setData(code);
            a->setCheckable(code != tbCopy);
            // Qt toggles a checkable action before it says so; the mode
            // decides what is down.
            QObject::connect(a, &QAction::triggered, &guard, [this, code] { press(code); });
        }
        // A mode whose button is gone is released, on the chart too: mode 8 with new codes 7 and 9
        // becomes 0. Otherwise it is set again, because the new actions start unchecked.
        if (std::find(codes.begin(), codes.end(), mode) == codes.end())
            setMode(0);
        else
            setMode(mode);
    }

    Bar* bar = nullptr; // owned by the control's widget tree
    TChart* chart = nullptr;
    std::vector<int> codes;
    int mode = 0;
    // Context of the button connections. Declared last, so it is destroyed first and no click
    // reaches members already gone.
    QObject guard;
};

ChartToolbar::ChartToolbar(forms::Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index), impl_(std::make_unique<Impl>()) {
    impl_->bar = new Bar;
    impl_->bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    impl_->bar->setMovable(false);
    form_ = Control::form();
    attach(impl_->bar);
}

ChartToolbar::~ChartToolbar() = default;

QWidget* ChartToolbar::containerWidget() const {
    // Controls go on the holder and not on the bar, so they move with the space after the buttons
    // and are greyed with the bar as its descendants.
    return impl_->bar->holder;
}

std::string ChartToolbar::containerName() const {
    return Name();
}

TChart* ChartToolbar::Chart() const {
    return impl_->chart;
}

void ChartToolbar::setChart(TChart* chart) {
    impl_->bind(chart);
}

const std::vector<int>& ChartToolbar::Buttons() const {
    return impl_->codes;
}

void ChartToolbar::setButtons(const std::vector<int>& codes) {
    impl_->codes.clear();
    // Order and repeats are kept: 7, 5, 9 becomes 7, 9.
    for (int c : codes)
        if (known(c)) impl_->codes.push_back(c);
    impl_->rebuild();
}

int ChartToolbar::Mode() const {
    return impl_->mode;
}

void ChartToolbar::click(int code) {
    if (!impl_->bar->isEnabled()) return;
    for (QAction* a : impl_->bar->actions())
        if (a->data().toInt() == code) {
            // Takes the same path as a real click, through triggered to press. Just the first
            // button with the code is triggered.
            a->trigger();
            return;
        }
}

} // namespace platform::chart
