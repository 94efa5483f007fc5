// The main window and its table: the same controls in the same order and
// containers, every text in both languages, and no text of the other language
// left on the window once a language applies.
#include "platform/forms/FormTable.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "spectrometer/ui/MainWindowTable.h"
#include "tests/support/Fixture.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace moravel;

namespace {

bool hasHan(const QString& text) {
    for (const uint c : text.toUcs4())
        if (c >= 0x3000) return true;
    return false;
}

bool hosted(QWidget* w, QWidget* top) {
    for (QWidget* p = w; p && p != top; p = p->parentWidget())
        if (p->property("moravelControlSurface").toBool()) return true;
    return false;
}

// The window's own texts (not the hosted panels') that are in Chinese.
std::vector<std::string> chineseTexts(QWidget* top, const std::string& title) {
    std::vector<std::string> found;
    if (hasHan(QString::fromStdString(title))) found.push_back("title: " + title);
    auto check = [&](QWidget* w, const QString& text) {
        if (hasHan(text))
            found.push_back(w->objectName().toStdString() + ": " + text.toStdString());
    };
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (hosted(w, top)) continue;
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

TEST_F(WindowTable, TheWindowCreatesWhatItsTableDeclaresInThatOrder) {
    EXPECT_EQ(platform::forms::tableMismatches(*w, mainWindowTable()), std::vector<std::string>{});
}

TEST_F(WindowTable, EnglishLeavesNoChineseTextOnTheWindow) {
    Module().IntLanguageMode = 1;
    w->LanguageConversion();
    EXPECT_EQ(chineseTexts(w->window(), w->Caption()), std::vector<std::string>{});
    // And back: the Chinese texts return where the table has them.
    Module().IntLanguageMode = 0;
    w->LanguageConversion();
    EXPECT_EQ(w->Frame10.Caption(), "手动方式");
    EXPECT_EQ(w->SSTab4.TabCaption(1), "Kovrin参数设置");
}
