// Every text of the lock-in panels fits its control, and no control lies
// over another, in each build and in both languages, with the fonts the
// program resolves here.
#include "controls/lockin/dsp/DspLockIn.h"
#include "controls/lockin/dual/DualLockIn.h"
#include "controls/lockin/pellamy/PellamyLockIn.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TextFit.h"
#include "tests/controls/PanelFixture.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using PanelTextFit = testing_support::PanelTest;

using Problems = std::vector<std::string>;

// Controls of one container that lie over each other (a list over the end of
// its caption hides that end, whatever the caption's own width says).
// A label without a text is a field of colour that others stand on.
bool background(QWidget* w) {
    auto* l = qobject_cast<QLabel*>(w);
    return l && l->text().isEmpty();
}

// The entries of each list that do not fit it once chosen.
Problems entries(const platform::forms::Container& surface) {
    Problems out;
    for (auto* list : surface.containerWidget()->findChildren<QComboBox*>()) {
        const QSignalBlocker quiet(list);
        const int chosen = list->currentIndex();
        const QString typed = list->currentText();
        for (int i = 0; i < list->count(); ++i) {
            list->setCurrentIndex(i);
            const std::string name = list->objectName().toStdString() + ":";
            for (auto& p : platform::forms::textFitProblems(surface))
                if (p.rfind(name, 0) == 0) out.push_back("entry " + std::to_string(i) + " " + p);
        }
        list->setCurrentIndex(chosen);
        if (list->isEditable()) list->setEditText(typed);
    }
    return out;
}

Problems overlaps(const platform::forms::Container& surface) {
    Problems out;
    std::function<void(QWidget*)> walk = [&](QWidget* parent) {
        QList<QWidget*> shown;
        for (QObject* o : parent->children())
            if (auto* w = qobject_cast<QWidget*>(o);
                w && !w->isHidden() && !w->objectName().isEmpty() && !background(w))
                shown.push_back(w);
        for (int i = 0; i < shown.size(); ++i) {
            for (int j = i + 1; j < shown.size(); ++j)
                if (shown[i]->geometry().intersects(shown[j]->geometry()))
                    out.push_back(shown[i]->objectName().toStdString() + " lies over " +
                                  shown[j]->objectName().toStdString());
            walk(shown[i]);
        }
    };
    walk(surface.containerWidget());
    return out;
}

// What the panel shows as it is, each entry of its lists, and where one
// control lies over another.
Problems problemsOf(const platform::forms::Container& surface) {
    Problems all = platform::forms::textFitProblems(surface);
    for (auto& p : entries(surface))
        all.push_back(p);
    for (auto& p : overlaps(surface))
        all.push_back(p);
    return all;
}

} // namespace

TEST_F(PanelTextFit, EveryPanelOfEveryBuildFitsItsTextsInBothLanguages) {
    // The dual-channel panels have no language of their own: their texts are
    // the same whatever language the program runs in.
    struct Panel {
        const char* build;
        std::function<Problems(std::int16_t language)> problems;
    };
    const auto dual = [this](bool single) {
        return [this, single](std::int16_t) {
            controls::dual::DualLockIn panel(host.get(), single);
            return problemsOf(panel.surface);
        };
    };
    const auto dsp = [this](const controls::dsp::Build& build) {
        return [this, &build](std::int16_t language) {
            controls::dsp::DspLockIn panel(host.get(), build);
            panel.setLanguage(language);
            // Both states of the texts that follow the state.
            Problems all = platform::forms::textFitProblems(panel.surface);
            panel.CmdTest.Click();
            for (auto& p : problemsOf(panel.surface))
                all.push_back("while testing: " + p);
            return all;
        };
    };
    const Panel panels[] = {
        {"Arvenil", dual(false)},
        {"Arvesto", dual(true)},
        {"Tessaro", dsp(controls::dsp::Tessaro)},
        {"Tessine", dsp(controls::dsp::Tessine)},
        {"Pellamy",
         [this](std::int16_t language) {
             controls::pellamy::PellamyLockIn panel(host.get());
             panel.setLanguage(language);
             return problemsOf(panel.surface);
         }},
    };
    for (const auto& p : panels)
        for (std::int16_t language : {std::int16_t{0}, std::int16_t{1}}) {
            std::string list;
            for (const auto& problem : p.problems(language))
                list += "\n  " + problem;
            EXPECT_TRUE(list.empty())
                << p.build << (language == 1 ? " in English:" : " in Chinese:") << list;
        }
}
