#include "TabControl.h"
#include "QtSupport.h"

#include "platform/runtime/EventLoop.h"
#include "platform/runtime/VbError.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>

#include <algorithm>

namespace platform::forms {

using namespace detail;

namespace {
// A tab's page: its controls stand where their twips put them; a page whose
// controls reach past the tab (a hosted panel larger than its page) scrolls
// instead of cutting them off.
class PageWidget final : public QWidget {
public:
    QSize sizeHint() const override { return extent(); }
    QSize minimumSizeHint() const override { return extent(); }

private:
    QSize extent() const {
        QRect r;
        for (const QObject* o : children())
            if (const auto* w = qobject_cast<const QWidget*>(o); w && !w->isHidden())
                r = r.united(w->geometry());
        return {std::max(0, r.right() + 1), std::max(0, r.bottom() + 1)};
    }
};

// Asks the scroll area to measure the page again.
void remeasure(QWidget* page) {
    page->updateGeometry();
    QWidget* viewport = page->parentWidget();
    if (auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr) {
        area->setWidgetResizable(false);
        area->setWidgetResizable(true);
    }
}

// The scroll bars of a page show a raised thumb on a lighter track, so that
// the thumb reads as the part that stands where the page is shown. (The
// default look draws the thumb lighter than its track: a page that overflows
// a little then seems to show its bottom.)
QStyle* pageBarStyle() {
    static QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
    return style;
}

class TabPage final : public Container {
public:
    TabPage(QWidget* w, Form* form, std::string name) : w_(w), name_(std::move(name)) {
        form_ = form;
    }
    QWidget* containerWidget() const override { return w_; }
    std::string containerName() const override { return name_; }

private:
    QWidget* w_;
    std::string name_;
};
} // namespace

struct TabControl::Impl {
    QTabWidget* tabs = nullptr;
    std::vector<std::unique_ptr<TabPage>> pages;
    int current = 0;
    // Tab changes made here (setTab, a hidden current tab) raise no Click of Qt's.
    bool inCode = false;
    void check(int i) const {
        if (i < 0 || i >= static_cast<int>(pages.size())) invalidPropertyValue();
    }
    template <class F> void quietly(F&& f) {
        inCode = true;
        f();
        inCode = false;
        current = tabs->currentIndex();
    }
};

TabControl::TabControl(Container& parent, std::string name, int tabs)
    : Control(&parent, std::move(name), -1), impl_(std::make_unique<Impl>()) {
    auto* t = new QTabWidget;
    impl_->tabs = t;
    for (int i = 0; i < std::max(1, tabs); ++i) {
        auto* page = new PageWidget;
        auto* area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setWidget(page);
        area->viewport()->setAutoFillBackground(false);
        if (QStyle* bars = pageBarStyle()) {
            area->verticalScrollBar()->setStyle(bars);
            area->horizontalScrollBar()->setStyle(bars);
        }
        page->setAutoFillBackground(false);
        // Measured again whenever the page is shown: its controls are placed
        // after the page is made.
        new EventHook(page, page, [page](QObject*, QEvent* e) {
            if (e->type() == QEvent::Show) remeasure(page);
            return false;
        });
        t->addTab(area, QStringLiteral("Tab %1").arg(i));
        impl_->pages.push_back(
            std::make_unique<TabPage>(page, form(), Name() + "(" + std::to_string(i) + ")"));
    }
    t->setCurrentIndex(0);
    attach(t);
    Impl* d = impl_.get();
    QObject::connect(t, &QTabWidget::currentChanged, hookContext(), [this, d](int i) {
        if (d->inCode || i < 0 || i == d->current) return;
        const int previous = d->current;
        d->current = i;
        if (Click) RaiseEvent([&] { Click(previous); });
    });
}

TabControl::~TabControl() = default;

int TabControl::Tabs() const {
    return static_cast<int>(impl_->pages.size());
}
int TabControl::Tab() const {
    return impl_->current;
}

void TabControl::setTab(int i) {
    impl_->check(i);
    const int previous = impl_->current;
    if (i == previous) return;
    impl_->quietly([&] { impl_->tabs->setCurrentIndex(i); });
    if (Click) Click(previous);
}

std::string TabControl::TabCaption(int i) const {
    impl_->check(i);
    return ss(impl_->tabs->tabText(i));
}

void TabControl::setTabCaption(int i, const std::string& text) {
    impl_->check(i);
    impl_->tabs->setTabText(i, qs(text));
}

bool TabControl::TabVisible(int i) const {
    impl_->check(i);
    return impl_->tabs->isTabVisible(i);
}

void TabControl::setTabVisible(int i, bool on) {
    impl_->check(i);
    impl_->quietly([&] { impl_->tabs->setTabVisible(i, on); });
}

bool TabControl::TabEnabled(int i) const {
    impl_->check(i);
    return impl_->tabs->isTabEnabled(i);
}

void TabControl::setTabEnabled(int i, bool on) {
    impl_->check(i);
    impl_->quietly([&] { impl_->tabs->setTabEnabled(i, on); });
}

Container& TabControl::page(int i) {
    impl_->check(i);
    return *impl_->pages[static_cast<std::size_t>(i)];
}

} // namespace platform::forms
