// The main window drawn by Qt in Chinese and in English: every text it shows
// has its glyphs in the font it is drawn with.
#include "sim/Monochromator.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "tests/support/Fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>
#include <gtest/gtest.h>

using namespace moravel;

namespace {
// Looks for characters that the main window's fonts cannot draw. missingGlyphs() walks the child
// widgets, takes the text each kind displays and lists the widget's name with a text that lacks a
// glyph. The Render test opens the window on a simulated instrument, goes through both languages
// and two tab pages, expects an empty list each time and saves a picture.
std::vector<std::string> missingGlyphs(QWidget* top) {
    std::vector<std::string> missing;
    auto check = [&](QWidget* w, const QString& text) {
        // A widget on an unselected tab page does not count as visible, which is why the test has
        // to visit the pages in turn.
        if (!w->isVisibleTo(top) || text.isEmpty()) return;
        const QFontMetrics fm(w->font());
        // toUcs4 joins surrogate pairs, so characters outside the basic plane are looked up whole.
        // Spaces and control characters need no glyph.
        for (const uint c : text.toUcs4())
            if (c > ' ' && !fm.inFontUcs4(c)) {
                missing.push_back(w->objectName().toStdString() + ": " + text.toStdString());
                return;
            }
    };
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w)) check(w, l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) check(w, b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) check(w, g->title());
        if (auto* e = qobject_cast<QLineEdit*>(w)) check(w, e->text());
        if (auto* c = qobject_cast<QComboBox*>(w)) check(w, c->currentText());
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                check(w, t->tabText(i));
    }
    return missing;
}
} // namespace

class Render : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ResetModule();
        // Attached before the test first asks for the window, which connects while loading.
        platform::comm::attachSimulator(
            1, std::make_shared<sim::Monochromator>(sim::standardMonochromator(3, true, true)));
    }
    void TearDown() override {
        if (MainWindow().loaded()) MainWindow().unload();
        PlatformTest::TearDown();
    }
};

TEST_F(Render, TheMainWindowHasEveryGlyphInBothLanguages) {
    auto& w = MainWindow()();
    w.Show();
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        language ? w.MnuEnglish_Click() : w.MnuChinese_Click();
        pump(0.1);
        for (int page = 0; page < 2; ++page) {
            w.SSTab1.setTab(page);
            pump(0.05);
            // Comparing with an empty list, rather than testing for emptiness, makes a failure
            // print the widgets and texts concerned.
            EXPECT_EQ(missingGlyphs(w.window()), std::vector<std::string>{});
            const QString file = QString::fromStdString(path("")) +
                                 QString("main-%1-%2.png").arg(language).arg(page);
            EXPECT_TRUE(w.window()->grab().save(file));
        }
    }
}
