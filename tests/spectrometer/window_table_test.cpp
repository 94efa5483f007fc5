// Every form and its table: the same controls in the same order and
// containers, every text in both languages, and no text of the other language
// left on a form once a language applies; and what the main window's order
// and positions mean to a user.
#include "platform/forms/FormTable.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmAdjust.h"
#include "spectrometer/ui/FrmComSet.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "spectrometer/ui/FrmWait.h"
#include "spectrometer/ui/FrmWaiting.h"
#include "spectrometer/ui/MainWindowTable.h"
#include "tests/support/Fixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace moravel;

namespace {

bool hasHan(const QString& text) {
    for (const uint c : text.toUcs4())
        if (c >= 0x3000) return true;
    return false;
}

// A hosted panel (its control has a language of its own) or a control hidden
// by design, or inside one.
bool skipped(QWidget* w, QWidget* top, const std::vector<QWidget*>& hidden) {
    for (QWidget* p = w; p && p != top; p = p->parentWidget())
        if (p->property("moravelControlSurface").toBool() ||
            std::find(hidden.begin(), hidden.end(), p) != hidden.end())
            return true;
    return false;
}

// The window's own texts, where a user may see them, that are in Chinese.
std::vector<std::string> chineseTexts(const platform::forms::Form& form) {
    QWidget* top = form.window();
    std::vector<QWidget*> hidden;
    for (const platform::forms::Control* c : form.controls())
        if (!c->Visible()) hidden.push_back(c->widget());
    const std::string title = form.Caption();
    std::vector<std::string> found;
    if (hasHan(QString::fromStdString(title))) found.push_back("title: " + title);
    auto check = [&](QWidget* w, const QString& text) {
        if (hasHan(text))
            found.push_back(w->objectName().toStdString() + ": " + text.toStdString());
    };
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (skipped(w, top, hidden)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) check(w, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) check(w, b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) check(w, g->title());
        if (auto* e = qobject_cast<QLineEdit*>(w)) check(w, e->text());
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                check(w, t->tabText(i));
        check(w, w->toolTip());
    }
    return found;
}

class WindowTable : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ResetModule();
        w = std::make_unique<FrmSpectrograph>();
    }
    void TearDown() override {
        w.reset();
        PlatformTest::TearDown();
    }
    std::unique_ptr<FrmSpectrograph> w;
};

} // namespace

// Every form with its table, and what applies the current language to it.
struct FormCase {
    const char* name;
    std::function<std::unique_ptr<platform::forms::Form>()> make;
    platform::forms::Table table;
    std::function<void(platform::forms::Form&)> applyLanguage;
};

template <class F>
FormCase formCase(const char* name, platform::forms::Table table, void (F::*language)()) {
    return {name, [] { return std::make_unique<F>(); }, table,
            [language](platform::forms::Form& f) { (static_cast<F&>(f).*language)(); }};
}

std::vector<FormCase> everyForm() {
    return {
        formCase<FrmSpectrograph>("FrmSpectrograph", mainWindowTable(),
                                  &FrmSpectrograph::LanguageConversion),
        formCase<FrmAdjust>("FrmAdjust", FrmAdjust::table(), &FrmAdjust::LanguageConversion),
        formCase<FrmComSet>("FrmComSet", FrmComSet::table(), &FrmComSet::LanguageConversion),
        formCase<FrmWait>("FrmWait", FrmWait::table(), &FrmWait::Form_Load),
        formCase<FrmWaiting>("FrmWaiting", FrmWaiting::table(), &FrmWaiting::Form_Load),
    };
}

TEST_F(WindowTable, EveryFormCreatesWhatItsTableDeclaresInThatOrder) {
    for (const FormCase& c : everyForm()) {
        SCOPED_TRACE(c.name);
        const auto form = c.make();
        EXPECT_EQ(platform::forms::tableMismatches(*form, c.table), std::vector<std::string>{});
    }
}

TEST_F(WindowTable, EnglishLeavesNoChineseTextOnAnyForm) {
    for (const FormCase& c : everyForm()) {
        SCOPED_TRACE(c.name);
        const auto form = c.make();
        Module().IntLanguageMode = 1;
        c.applyLanguage(*form);
        EXPECT_EQ(chineseTexts(*form), std::vector<std::string>{});
    }
    // And back: the Chinese texts return where the table has them.
    Module().IntLanguageMode = 1;
    w->LanguageConversion();
    Module().IntLanguageMode = 0;
    w->LanguageConversion();
    EXPECT_EQ(w->Frame10.Caption(), "手动方式");
    EXPECT_EQ(w->SSTab4.TabCaption(1), "Kovrin参数设置");
}

TEST_F(WindowTable, EachStabilityHeadingStandsOverItsColumn) {
    Module().IntLanguageMode = 1;
    w->LanguageConversion();
    const std::pair<const char*, platform::forms::Label*> columns[] = {
        {"Current Value", &w->LblCurrentA}, {"Max Value", &w->lblMax},
        {"Min Value", &w->lblMin},          {"Average", &w->lblAvg},
        {"Stability", &w->LblStabi1},
    };
    for (const auto& [heading, value] : columns) {
        SCOPED_TRACE(heading);
        int shown = 0;
        for (int i = 3; i <= 12; ++i) {
            platform::forms::Label& l = w->Label6[i];
            if (!l.Visible() || l.Caption() != heading) continue;
            ++shown;
            EXPECT_EQ(l.Left(), value->Left());
            EXPECT_EQ(l.Top(), w->Label6[11].Top());
        }
        EXPECT_EQ(shown, 1);
    }
}

// A control created later lies in front: a box must not lie under the label
// of its own row, or a click on it reaches the label.
TEST_F(WindowTable, EveryBoxLiesInFrontOfTheLabelsThatOverlapIt) {
    for (const platform::forms::Control* c : w->controls()) {
        if (!dynamic_cast<const platform::forms::TextBox*>(c) &&
            !dynamic_cast<const platform::forms::ComboBox*>(c))
            continue;
        QWidget* box = c->widget();
        SCOPED_TRACE(c->Name() + "(" + std::to_string(c->Index()) + ")");
        QWidget* hit = box->parentWidget()->childAt(box->geometry().center());
        EXPECT_TRUE(hit == box || box->isAncestorOf(hit))
            << "under " << (hit ? hit->objectName().toStdString() : "nothing");
    }
}

// The scan page's and the acquisition page's captions, each on its own
// control: the run's time, the table's column heads, the delay and the input
// mode of each channel.
TEST_F(WindowTable, TheScanAndAcquisitionCaptionsStandOnTheirOwnLabels) {
    struct Case {
        platform::forms::Label* label;
        const char *zh, *en;
    } cases[] = {
        {&w->Label43, "扫描时间：", "Scan Time:"},
        {&w->Label4, "光栅编号  起始波长  终止波长  扫描间隔",
         "Grating         Start             End           Interval"},
        {&w->Label40, "延时时间(ms)", "Delay Time(ms)"},
        {&w->Label23, "输入模式：", "Input Mode:"},
        {&w->Label24, "输入模式：", "Input Mode:"},
    };
    for (const int language : {0, 1}) {
        Module().IntLanguageMode = language;
        w->LanguageConversion();
        for (const Case& c : cases)
            EXPECT_EQ(c.label->Caption(), language ? c.en : c.zh) << c.label->Name();
    }
    EXPECT_EQ(w->control("LblSettle"), nullptr);
    // The run's time beside its caption, the delay's box beside its own.
    EXPECT_EQ(w->Label43.Top(), w->Label44.Top());
    EXPECT_LT(w->Label43.Left(), w->Label44.Left());
    EXPECT_LT(w->Label40.Left(), w->TxtDelay.Left());
    EXPECT_EQ(w->Label23.container(), w->OptVoltageInputA.container());
    EXPECT_EQ(w->Label24.container(), w->OptVoltageInputB.container());
}

// At the window's size the measurement switch is in sight on the scan page,
// above the scan table and the stability panel, and the page needs no scrolling.
TEST_F(WindowTable, TheMeasurementSwitchIsInSightOnTheScanPage) {
    w->Show();
    w->SSTab1.setTab(1);
    for (platform::forms::Control* c :
         {static_cast<platform::forms::Control*>(&w->OptFreqMeasurement),
          static_cast<platform::forms::Control*>(&w->OptStabMeasurement)}) {
        EXPECT_LT(c->Top() + c->Height(), w->Frame2.Top());
        EXPECT_LT(c->Top() + c->Height(), w->Frame7.Top());
    }
    QWidget* page = w->OptFreqMeasurement.widget()->parentWidget();
    QScrollArea* area = nullptr;
    for (QWidget* p = page; p && !area; p = p->parentWidget())
        area = qobject_cast<QScrollArea*>(p);
    ASSERT_NE(area, nullptr);
    pump(0.1);
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
}
