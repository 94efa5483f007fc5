#include "TextFit.h"

#include "Forms.h"
#include "QtSupport.h"
#include "TextRoom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace platform::forms {

using namespace detail;

namespace {

using textroom::Fit;

std::string nameOf(const Control& c, int index) {
    std::string s = c.Name();
    if (index >= 0) s += "(" + std::to_string(index) + ")";
    return s;
}

// The first tab that stands past the end of its strip (the strip then shows
// scroll arrows and hides the tabs beyond).
std::optional<std::string> tabsFit(const Control& c, QTabWidget* t) {
    // The strip may take the whole width of its tab control (which lays it
    // out only once shown).
    QTabBar* bar = t->tabBar();
    const int room = t->width();
    int used = 0;
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) continue;
        const QRect r = bar->tabRect(i);
        if (used + r.width() > room) {
            Fit f{bar->tabText(i), r.size(), QSize(std::max(0, room - used), r.height())};
            return f.describe(nameOf(c, i));
        }
        used += r.width();
    }
    return std::nullopt;
}

std::optional<Fit> fitOf(const Control& c) {
    QWidget* w = c.widget();
    if (!w) return std::nullopt;
    w->ensurePolished();
    if (auto* x = qobject_cast<QLabel*>(w)) return textroom::label(x);
    if (auto* x = qobject_cast<QPushButton*>(w)) return textroom::button(x);
    if (auto* x = qobject_cast<QCheckBox*>(w)) return textroom::mark(x, false);
    if (auto* x = qobject_cast<QRadioButton*>(w)) return textroom::mark(x, true);
    if (auto* x = qobject_cast<QGroupBox*>(w)) return textroom::frame(x);
    if (auto* x = qobject_cast<QComboBox*>(w)) return textroom::combo(x);
    if (auto* x = qobject_cast<QLineEdit*>(w)) {
        // A text set in code may not have reached the widget yet.
        const auto* box = dynamic_cast<const TextBox*>(&c);
        return textroom::edit(x, box ? qs(box->Text()) : x->text());
    }
    return std::nullopt;
}

std::vector<std::string> problemsOf(const std::vector<Control*>& controls) {
    std::vector<std::string> out;
    for (const Control* c : controls)
        if (auto p = textFitProblem(*c)) out.push_back(*p);
    return out;
}

} // namespace

std::optional<std::string> textFitProblem(const Control& control) {
    if (auto* t = qobject_cast<QTabWidget*>(control.widget())) return tabsFit(control, t);
    const std::optional<Fit> f = fitOf(control);
    if (!f || f->text.isEmpty() || f->fits()) return std::nullopt;
    return f->describe(nameOf(control, control.Index()));
}

std::vector<std::string> textFitProblems(const Form& form) {
    return problemsOf(form.controls());
}

std::vector<std::string> textFitProblems(const Container& surface) {
    if (const ControlList* list = surface.controlList()) return problemsOf(list->controls());
    return {};
}

} // namespace platform::forms
