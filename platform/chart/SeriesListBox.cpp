/*
 * Mirrors the series of the bound chart in a list widget, one checkable row a series with its
 * title and a colour swatch. The chart holds the truth: a user's tick or colour choice is written
 * to the series, and flush then fills the rows from the chart again. Changes made elsewhere arrive
 * through the follower's coalesced flush, while the item queries flush first and so never answer
 * from an outdated list. The filling flag separates the rows' own updates from the user's.
 */
#include "platform/chart/SeriesListBox.h"

#include "platform/chart/ChartImpl.h"
#include "platform/forms/QtSupport.h"

#include <QColorDialog>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>

namespace platform::chart {

namespace {

std::function<std::optional<long>(long)>& picker() {
    // One picker shared by all list boxes, created at the first call.
    static std::function<std::optional<long>(long)> p = [](long current) -> std::optional<long> {
        const QColor c = QColorDialog::getColor(forms::detail::toQColor(current));
        // The dialog returns an invalid colour when the user cancels.
        if (!c.isValid()) return std::nullopt;
        // Red is the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
        return static_cast<long>(c.red()) | (static_cast<long>(c.green()) << 8) |
               (static_cast<long>(c.blue()) << 16);
    };
    return p;
}
} // namespace

struct SeriesListBox::Impl final : detail::ChartFollower {
    void flush() override {
        if (!view) return;
        // Changing an item emits itemChanged; without the flag, filling the list would write back
        // to the series and start another flush.
        filling = true;
        const int n = chart ? chart->SeriesCount() : 0;
        // Rows are reused, and just the difference is removed or added at the end. takeItem hands
        // the item over to the caller, hence the delete.
        while (view->count() > n)
            delete view->takeItem(view->count() - 1);
        while (view->count() < n)
            view->addItem(new QListWidgetItem());
        for (int i = 0; i < n; ++i) {
            const auto& s = chart->Series(i);
            QListWidgetItem* item = view->item(i);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setText(forms::detail::qs(s.Title()));
            item->setCheckState(s.Active() ? Qt::Checked : Qt::Unchecked);
            QPixmap swatch(16, 12);
            swatch.fill(forms::detail::toQColor(s.Color()));
            item->setIcon(QIcon(swatch));
        }
        filling = false;
    }
    void setActive(int i, bool on) {
        if (!chart || i < 0 || i >= chart->SeriesCount()) return;
        chart->Series(i).setActive(on);
        // Reads the row back at once, so it shows what the series now holds without waiting for
        // the next frame.
        flush();
    }
    void setColor(int i, long bgr) {
        if (!chart || i < 0 || i >= chart->SeriesCount()) return;
        chart->Series(i).setColor(bgr);
        flush();
    }

    // Becomes null when the widget tree deletes the list, which may happen before this object
    // goes.
    QPointer<QListWidget> view;
    bool filling = false;
    QObject guard;
};

SeriesListBox::SeriesListBox(forms::Container& parent, std::string name, int index)
    : Control(&parent, std::move(name), index), impl_(std::make_unique<Impl>()) {
    auto* view = new QListWidget(parent.containerWidget());
    impl_->view = view;
    Impl* d = impl_.get();
    QObject::connect(view, &QListWidget::itemChanged, &d->guard, [d](QListWidgetItem* item) {
        if (d->filling || !d->view) return;
        d->setActive(d->view->row(item), item->checkState() == Qt::Checked);
    });
    QObject::connect(view, &QListWidget::itemDoubleClicked, &d->guard, [d](QListWidgetItem* item) {
        if (!d->chart || !d->view) return;
        const int i = d->view->row(item);
        if (i < 0 || i >= d->chart->SeriesCount()) return;
        // An empty result leaves the colour alone. The default dialog runs its own event loop,
        // during which the series may change, so setColor checks the chart and the index again.
        if (auto c = picker()(d->chart->Series(i).Color())) d->setColor(i, *c);
    });
    attach(view);
}

SeriesListBox::~SeriesListBox() = default;

TChart* SeriesListBox::Chart() const {
    return impl_->chart;
}

void SeriesListBox::setChart(TChart* chart) {
    impl_->bind(chart);
    // Binding alone draws nothing, and returns early for the same chart; this call makes binding
    // again a refresh.
    impl_->flush();
}

int SeriesListBox::ItemCount() const {
    impl_->flush();
    return impl_->view ? impl_->view->count() : 0;
}

std::string SeriesListBox::ItemText(int i) const {
    impl_->flush();
    // item returns null for an index outside the list, which gives an empty text.
    if (!impl_->view || !impl_->view->item(i)) return {};
    return impl_->view->item(i)->text().toStdString();
}

bool SeriesListBox::ItemChecked(int i) const {
    impl_->flush();
    return impl_->view && impl_->view->item(i) && impl_->view->item(i)->checkState() == Qt::Checked;
}

void SeriesListBox::userToggle(int i) {
    impl_->flush();
    if (!impl_->view || !impl_->view->item(i)) return;
    auto* item = impl_->view->item(i);
    // filling is false here, so the change goes through itemChanged to the series just as a user's
    // click does.
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void SeriesListBox::userSetColor(int i, long bgr) {
    impl_->setColor(i, bgr);
}

void SeriesListBox::setColorPicker(std::function<std::optional<long>(long)> p) {
    // Takes effect for every list box. The function must not be empty, since a double click calls
    // it unchecked.
    picker() = std::move(p);
}

} // namespace platform::chart
