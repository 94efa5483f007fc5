// Every text of every window of the program fits its control, in both
// languages, with the fonts the program resolves here: the main window with
// all its pages, each dialog and both waiting boxes, in the states their
// code puts them in (status words, the waiting box's texts, each entry of a
// list).
#include "platform/forms/TextFit.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmAdjust.h"
#include "spectrometer/ui/FrmChartDialogs.h"
#include "spectrometer/ui/FrmComSet.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "spectrometer/ui/FrmWait.h"
#include "spectrometer/ui/FrmWaiting.h"
#include "tests/support/Fixture.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalBlocker>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace moravel;
using platform::forms::ComboBox;
using platform::forms::Form;

namespace {

class TextFitOfEveryWindow : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ResetModule();
    }
};

// Each entry of each list, shown in turn as the box's text.
void everyEntry(const Form& form, std::set<std::string>& out) {
    for (platform::forms::Control* c : form.controls()) {
        auto* q = dynamic_cast<ComboBox*>(c) ? static_cast<QComboBox*>(c->widget()) : nullptr;
        if (!q) continue;
        const QSignalBlocker block(q);
        const int was = q->currentIndex();
        const QString text = q->currentText();
        for (int i = 0; i < q->count(); ++i) {
            q->setCurrentIndex(i);
            if (auto p = platform::forms::textFitProblem(*c)) out.insert(*p);
        }
        q->setCurrentIndex(was);
        if (q->isEditable()) q->setEditText(text);
    }
}

std::string nameOf(const platform::forms::Control& c) {
    return c.Index() < 0 ? c.Name() : c.Name() + "(" + std::to_string(c.Index()) + ")";
}

// A box or button in front of a label (one made after it, on the same
// container) may stand over the label's blanks but over none of its
// characters: a label whose box stands in a gap of its text reads as one
// sentence around the box in either language.
void coveredTexts(const Form& form, std::set<std::string>& out) {
    const auto& all = form.controls();
    for (std::size_t i = 0; i < all.size(); ++i) {
        auto* l = dynamic_cast<platform::forms::Label*>(all[i]);
        auto* q = l ? static_cast<QLabel*>(l->widget()) : nullptr;
        if (!q || q->isHidden() || q->text().trimmed().isEmpty()) continue;
        const QString text = q->text();
        const QFontMetrics fm(q->font());
        const QRect room = q->contentsRect();
        int offset = room.left();
        const int width = fm.horizontalAdvance(text);
        if (q->alignment() & Qt::AlignHCenter)
            offset += (room.width() - width) / 2;
        else if (q->alignment() & Qt::AlignRight)
            offset += room.width() - width;
        const QRect at = q->geometry();
        const int top = at.top() + room.top();
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            platform::forms::Control* box = all[j];
            QWidget* b = box->widget();
            if (dynamic_cast<platform::forms::Label*>(box) || !b || b->isHidden() ||
                b->parentWidget() != q->parentWidget())
                continue;
            const QRect g = b->geometry();
            if (g.bottom() < top || g.top() > top + fm.height()) continue;
            for (int k = 0; k < text.size(); ++k) {
                if (text[k].isSpace()) continue;
                const int x0 = at.left() + offset + fm.horizontalAdvance(text.left(k));
                const int x1 = x0 + fm.horizontalAdvance(text[k]);
                // A few pixels apart, or the box seems to touch the words.
                constexpr int apart = 3;
                if (x1 + apart > g.left() && x0 - apart <= g.right()) {
                    out.insert(nameOf(*l) + ": \"" + text.toStdString() + "\" covered by " +
                               nameOf(*box) + " from \"" + text.mid(k).toStdString() + "\"");
                    break;
                }
            }
        }
    }
}

struct Window {
    const char* name;
    std::function<std::unique_ptr<Form>()> make;
    // The language applied as the program applies it.
    std::function<void(Form&)> language;
    // The texts the window's code sets beside its table, in the language set.
    std::function<void(Form&, bool english)> states;
};

template <class F> std::function<std::unique_ptr<Form>()> maker() {
    return [] { return std::make_unique<F>(); };
}

void mainWindowStates(Form& form, bool english) {
    auto& w = static_cast<FrmSpectrograph&>(form);
    // The lists start-up and the connect fill.
    for (int v = 10; v <= 250; v += 10)
        w.CboSpeed.AddItem(std::to_string(v));
    w.CboSpeed.AddItem("255");
    for (const char* g : {"1", "2", "3"}) {
        w.CboGrating.AddItem(g);
        w.CboOpenGratingID.AddItem(g);
        w.CboSelectGs.AddItem(g);
    }
    w.CboSelectGs.AddItem("123");
    w.TxtDisplay.setText("1500.00");
    w.LblDisplay.setCaption("1500.00");
    w.CboTarget.setText("1500.00");
    (void)english;
}

std::vector<Window> everyWindow() {
    return {
        {"FrmSpectrograph", maker<FrmSpectrograph>(),
         [](Form& f) { static_cast<FrmSpectrograph&>(f).LanguageConversion(); }, mainWindowStates},
        {"FrmComSet", maker<FrmComSet>(),
         [](Form& f) { static_cast<FrmComSet&>(f).LanguageConversion(); }, [](Form&, bool) {}},
        {"FrmAdjust", maker<FrmAdjust>(),
         [](Form& f) { static_cast<FrmAdjust&>(f).LanguageConversion(); },
         [](Form& f, bool) {
             auto& a = static_cast<FrmAdjust&>(f);
             a.TxtStart.setText("-10.5");
             a.TxtEnd.setText("10.5");
             a.TxtWaveLenCurr.setText("1500.00");
             a.CboWaveLenObj.setText("1500.00");
         }},
        {"FrmChartXYRange", maker<FrmChartXYRange>(),
         [](Form& f) { static_cast<FrmChartXYRange&>(f).LanguageConversion(); },
         [](Form& f, bool) {
             auto& r = static_cast<FrmChartXYRange&>(f);
             r.txtMinY.setText("-00100");
             r.txtMaxY.setText("00100");
             r.txtMinX.setText("00200.00");
             r.txtMaxX.setText("01100.00");
         }},
        {"FrmChartSeriesVis", maker<FrmChartSeriesVis>(),
         [](Form& f) { static_cast<FrmChartSeriesVis&>(f).LanguageConversion(); },
         [](Form&, bool) {}},
        {"FrmWait", maker<FrmWait>(), [](Form& f) { static_cast<FrmWait&>(f).Form_Load(); },
         [](Form&, bool) {}},
        {"FrmWaiting", maker<FrmWaiting>(),
         [](Form& f) { static_cast<FrmWaiting&>(f).Form_Load(); }, [](Form&, bool) {}},
    };
}

// Texts that code sets on one label, each to be measured on its own.
struct Said {
    const char* form;
    std::function<platform::forms::Label&(Form&)> label;
    std::vector<std::pair<const char*, const char*>> texts; // Chinese, English
};

std::vector<Said> spokenTexts() {
    return {
        {"FrmSpectrograph",
         [](Form& f) -> platform::forms::Label& {
             return static_cast<FrmSpectrograph&>(f).LblSampState;
         },
         {{"联接成功", "Connected"}, {"联接失败", "Not Connected"}}},
        // The unit of each collector's readings.
        {"FrmSpectrograph",
         [](Form& f) -> platform::forms::Label& {
             return static_cast<FrmSpectrograph&>(f).Label36;
         },
         {{"nV / nA", "nV / nA"}, {"mV", "mV"}, {"nA", "nA"}}},
        {"FrmComSet",
         [](Form& f) -> platform::forms::Label& { return static_cast<FrmComSet&>(f).LblSPec; },
         {{"未连接", "Not connection"}, {"已连接", "Connection"}}},
        {"FrmWait",
         [](Form& f) -> platform::forms::Label& { return static_cast<FrmWait&>(f).Label1; },
         {{"连接超时,与光谱仪建立通讯失败！",
           "Connection timeout, failed to establish communication with the spectrometer!"}}},
        {"FrmWaiting",
         [](Form& f) -> platform::forms::Label& { return static_cast<FrmWaiting&>(f).Label1; },
         {{"正在启动，请稍侯......", "Starting, please wait......"},
          {"正在恢复系统参数，请稍侯。", "The system parameters are being restored, please wait."},
          {"     正转换光栅，请稍等", "Converting grating, please wait!"},
          {"正返回起始波长位置，请稍等",
           "Starting wavelength positions being returned, please wait"},
          {"正返回起始波长位置及转换出口，请稍等",
           "Returning starting wavelength and converted for export, please wait"},
          {"     正转换出口，请稍等", "Converting the export, please wait"}}},
    };
}

} // namespace

TEST_F(TextFitOfEveryWindow, NoTextIsCutInEitherLanguage) {
    std::set<std::string> cut;
    for (const Window& win : everyWindow())
        for (const bool english : {false, true}) {
            Module().IntLanguageMode = english ? 1 : 0;
            const std::string where = std::string("[") + win.name + (english ? " en] " : " zh] ");
            std::set<std::string> found;
            const auto form = win.make();
            win.language(*form);
            win.states(*form, english);
            for (const std::string& p : platform::forms::textFitProblems(*form))
                found.insert(p);
            everyEntry(*form, found);
            coveredTexts(*form, found);
            for (const Said& s : spokenTexts()) {
                if (win.name != std::string(s.form)) continue;
                platform::forms::Label& l = s.label(*form);
                for (const auto& [zh, en] : s.texts) {
                    l.setCaption(english ? en : zh);
                    if (auto p = platform::forms::textFitProblem(l)) found.insert(*p);
                }
            }
            for (const std::string& p : found)
                cut.insert(where + p);
        }
    std::string list;
    for (const std::string& c : cut)
        list += c + "\n";
    EXPECT_TRUE(cut.empty()) << cut.size() << " texts do not fit:\n" << list;
}
