// The forms layer seen from Qt: the real message box under a running event
// loop, font names, keyboard and mouse input arriving from Qt, the window's
// close button and flags.
#if __has_include(<QtWidgets/QApplication>)

#include "platform/forms/Forms.h"
#include "platform/forms/MsgBox.h"
#include "platform/runtime/RunAfter.h"
#include "platform/runtime/TimerControl.h"
#include "tests/support/Fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::forms;

namespace {

class FormsQt : public testing_support::PlatformTest {};

// Finds the box through Qt's list of top-level widgets, since MsgBox gives the caller no pointer
// to it. Hidden boxes are passed over, and the result is null when none is on screen, which the
// tests also use to check that a box has gone.
QMessageBox* openMessageBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) return box;
    return nullptr;
}

// Delivers a press and its release directly to the given widget, whether or not it has the focus.
// sendEvent is synchronous and does not take ownership, so the events can live on the stack and
// their effects are complete on return.
void sendKeyPress(QWidget* w, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

} // namespace

TEST_F(FormsQt, TheToolkitsOwnButtonsFollowTheProgramsLanguage) {
    // A lambda rather than a stored string, because the text has to be looked up again after each
    // language change. QCoreApplication::translate returns the source text itself when no
    // translation is installed, so "&Yes" stands for English here.
    const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    platform::forms::setToolkitLanguage(true);
    EXPECT_NE(yes(), QStringLiteral("&Yes")); // the toolkit's Chinese texts are installed
    platform::forms::setToolkitLanguage(false);
    EXPECT_EQ(yes(), QStringLiteral("&Yes"));
}

TEST_F(FormsQt, MessageBoxIsAnsweredWhileTimersKeepRunning) {
    // With a null service, MsgBox opens a real QMessageBox, which is what openMessageBox looks
    // for.
    setMsgBoxService(nullptr);
    setAppTitle("Moravel");
    struct Case {
        int style;
        // Without a value the window shows the application title, "Moravel" here; an empty string
        // is a title of its own and leaves the title bar text empty.
        std::optional<std::string> title;
        QMessageBox::StandardButton press;
        int answer;
        const char* shownTitle;
        QMessageBox::Icon icon;
        // Follows from the default-button bits: Yes/No/Cancel with vbDefaultButton2 gives No, and
        // a style without such bits gives its first button.
        QMessageBox::StandardButton byDefault;
        QMessageBox::StandardButtons buttons;
    } cases[] = {
        {vbOKOnly, std::nullopt, QMessageBox::Ok, vbOK, "Moravel", QMessageBox::NoIcon,
         QMessageBox::Ok, QMessageBox::Ok},
        {vbYesNoCancel | vbQuestion | vbDefaultButton2, std::string("Save"), QMessageBox::Cancel,
         vbCancel, "Save", QMessageBox::Question, QMessageBox::No,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
        {vbAbortRetryIgnore | vbCritical, std::string(), QMessageBox::Retry, vbRetry, "",
         QMessageBox::Critical, QMessageBox::Abort,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore},
        {vbYesNo | vbExclamation, std::string("?"), QMessageBox::No, vbNo, "?",
         QMessageBox::Warning, QMessageBox::Yes, QMessageBox::Yes | QMessageBox::No},
        {vbRetryCancel | vbInformation | vbDefaultButton2, std::nullopt, QMessageBox::Retry,
         vbRetry, "Moravel", QMessageBox::Information, QMessageBox::Cancel,
         QMessageBox::Retry | QMessageBox::Cancel},
        {vbOKCancel, std::nullopt, QMessageBox::Ok, vbOK, "Moravel", QMessageBox::NoIcon,
         QMessageBox::Ok, QMessageBox::Ok | QMessageBox::Cancel},
    };
    for (const auto& c : cases) {
        // A new timer for each case, so that ticks counts only what ran while this case's box was
        // up.
        TimerControl ticker;
        int ticks = 0;
        ticker.onTimer = [&] { ++ticks; };
        ticker.setInterval(100);
        ticker.setEnabled(true);
        QString title, text;
        QMessageBox::Icon icon{};
        QMessageBox::StandardButton byDefault{};
        QMessageBox::StandardButtons buttons{};
        bool found = false;
        // Has to be scheduled before MsgBox is called, because that call returns only once a
        // button has been pressed. The callback runs inside the box's own event loop and plays the
        // user; the locals it captures by reference are still alive for that reason.
        RunAfter(1.0, [&] {
            QMessageBox* box = openMessageBox();
            // Leaves found false, so the ASSERT after the call reports the missing box.
            if (!box) return;
            found = true;
            // Everything the expectations need is copied out before the click, since the click
            // ends the box and it can't be examined afterwards.
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            byDefault = box->standardButton(box->defaultButton());
            buttons = box->standardButtons();
            box->button(c.press)->click();
        });
        const int answer = MsgBox("扫描采样结束", c.style, c.title);
        // An ASSERT, because without a box the captured values are only their initial ones and
        // comparing them would mean nothing.
        ASSERT_TRUE(found) << c.style;
        EXPECT_EQ(answer, c.answer) << c.style;
        EXPECT_EQ(title.toStdString(), c.shownTitle) << c.style;
        EXPECT_EQ(text.toStdString(), "扫描采样结束") << c.style;
        EXPECT_EQ(icon, c.icon) << c.style;
        EXPECT_EQ(byDefault, c.byDefault) << c.style;
        EXPECT_EQ(buttons, c.buttons) << c.style;
        // About ten 100 ms ticks fit into the one second before the click; nine leaves room for
        // one late tick. A box that held up the event loop would leave the count far lower.
        EXPECT_GE(ticks, 9) << c.style;
        // The box must be gone by the time MsgBox returns, or the next case could find the old
        // one.
        EXPECT_EQ(openMessageBox(), nullptr) << c.style;
    }
    setAppTitle("");
}

// Every button of every box speaks the program's language: a Chinese box has
// no English button beside its "取消".
TEST_F(FormsQt, EveryButtonOfABoxIsInTheProgramsLanguage) {
    setMsgBoxService(nullptr);
    struct Case {
        int style;
        std::vector<std::string> zh, en;
    } cases[] = {
        {vbCancelTryContinue,
         {"取消", "重试(&T)", "继续(&C)"},
         {"Cancel", "&Try Again", "&Continue"}},
        {vbAbortRetryIgnore, {"中止(&A)", "重试(&R)", "忽略(&I)"}, {"&Abort", "&Retry", "&Ignore"}},
        {vbYesNoCancel, {"是(&Y)", "否(&N)", "取消"}, {"&Yes", "&No", "Cancel"}},
        {vbRetryCancel, {"重试(&R)", "取消"}, {"&Retry", "Cancel"}},
        {vbOKCancel, {"确定", "取消"}, {"OK", "Cancel"}},
        {vbOKOnly, {"确定"}, {"OK"}},
    };
    // Goes from Chinese to English within one test, so the second round also shows that the texts
    // of the first do not linger.
    for (const bool chinese : {true, false}) {
        platform::forms::setToolkitLanguage(chinese);
        for (const auto& c : cases) {
            std::vector<std::string> shown;
            RunAfter(0.5, [&] {
                QMessageBox* box = openMessageBox();
                if (!box) return;
                // In any order: the toolkit lays out each role its own way.
                for (QAbstractButton* b : box->buttons())
                    shown.push_back(b->text().toStdString());
                // Any button will do to end the box: this test looks at the texts and ignores the
                // answer.
                box->buttons().front()->click();
            });
            MsgBox("扫描采样结束", c.style, std::string("提示"));
            // Sorting both lists makes the comparison independent of layout while still catching a
            // missing, extra or repeated button.
            std::sort(shown.begin(), shown.end());
            std::vector<std::string> want = chinese ? c.zh : c.en;
            std::sort(want.begin(), want.end());
            EXPECT_EQ(shown, want) << c.style << (chinese ? " zh" : " en");
        }
    }
    platform::forms::setToolkitLanguage(false);
}

// Checks three stages: the name resolves to the expected font, that font holds the glyphs, and a
// control given the name ends up with the same font. The result depends on the fonts and
// substitutions set up on the machine running the test.
TEST_F(FormsQt, FontNamesOfTheWindowsResolveToFontsWithTheirGlyphs) {
    struct Case {
        const char* family;
        const char* resolved;
        const char* text;
    } cases[] = {
        {"宋体", "AR PL UMing CN", "扫描采样结束"},
        {"Arial", "Liberation Sans", "Sampling"},
    };
    for (const auto& c : cases) {
        QFont font(QString::fromUtf8(c.family), 9);
        // QFontInfo describes the font actually matched, whereas QFont::family() would only return
        // the name that was asked for.
        EXPECT_EQ(QFontInfo(font).family().toStdString(), c.resolved) << c.family;
        // The font itself, not a fallback behind it, must have the glyphs.
        const QRawFont raw = QRawFont::fromFont(font);
        ASSERT_TRUE(raw.isValid()) << c.family;
        for (QChar ch : QString::fromUtf8(c.text))
            EXPECT_TRUE(raw.supportsCharacter(ch)) << c.family;
    }
    // And a control asked for the family shows it.
    Form form{"FrmFonts"};
    Label label{form, "Label1"};
    label.setFontName("宋体");
    label.setFontSize(12);
    label.setFontBold(true);
    // The control keeps reporting the name it was given, even though the widget draws with the
    // font that name resolves to.
    EXPECT_EQ(label.FontName(), "宋体");
    EXPECT_DOUBLE_EQ(label.FontSize(), 12);
    EXPECT_TRUE(label.FontBold());
    EXPECT_EQ(QFontInfo(label.widget()->font()).family().toStdString(), "AR PL UMing CN");
    // The form's font is set before the button is created. The button gets no font of its own and
    // must start with the form's.
    form.setFontName("Arial");
    CommandButton button{form, "Command1"};
    EXPECT_EQ(QFontInfo(button.widget()->font()).family().toStdString(), "Liberation Sans");
}

// Traces an edit through the handler: "1" gives "1", "," becomes "." and gives "1.", "-" is
// dropped, "5" gives "1.5", and Backspace returns to "1.". That makes four changes for five keys,
// since the dropped key raises no Change.
TEST_F(FormsQt, KeysFromQtGoThroughKeyPress) {
    Form form{"FrmKeys"};
    TextBox txt{form, "Text1"};
    int changes = 0;
    txt.Change = [&] { ++changes; };
    // The key code comes by reference: writing another code replaces the character, and writing 0
    // swallows it.
    txt.KeyPress = [](int& k) {
        if (k == '-') k = 0;
        if (k == ',') k = '.';
    };
    auto* edit = static_cast<QLineEdit*>(txt.widget());
    for (const char* key : {"1", ",", "-", "5"})
        sendKeyPress(edit, Qt::Key_unknown, QString::fromUtf8(key));
    sendKeyPress(edit, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(txt.Text(), "1.");
    EXPECT_EQ(changes, 4);
}

TEST_F(FormsQt, MouseAndKeyboardFromQtRaiseTheirOwnEvents) {
    Form form{"FrmMouse"};
    CommandButton cmd{form, "Command1"};
    // The button has to cover the point (10, 10) used below, because Qt clicks a button only when
    // the release falls inside it.
    cmd.Move(0, 0, 1500, 450);
    std::vector<std::string> events;
    cmd.MouseDown = [&](int, int, float, float) { events.push_back("down"); };
    cmd.MouseUp = [&](int, int, float, float) { events.push_back("up"); };
    cmd.Click = [&] { events.push_back("click"); };
    QWidget* w = cmd.widget();
    // The two button arguments are the one that caused the event and those held once it has
    // happened, so the press lists the left button twice and the release ends with NoButton.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    EXPECT_EQ(events, std::vector<std::string>{"down"});
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10),
                        w->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    // The order matters to handlers: a push button raises MouseUp before Click, the reverse of the
    // check box further down.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "click"}));
    // The space bar clicks without mouse events.
    events.clear();
    sendKeyPress(w, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(events, std::vector<std::string>{"click"});

    // A check box: its mouse-up follows the mouse's click, never the keyboard's.
    CheckBox chk{form, "Check1"};
    chk.Move(0, 600, 1500, 300);
    // Records the value as seen from inside the handler, which shows that the box has already
    // toggled when Click runs: 1 after the first click, 0 after the second.
    chk.Click = [&] { events.push_back("click " + std::to_string(chk.Value())); };
    chk.MouseUp = [&](int, int, float, float) { events.push_back("up"); };
    events.clear();
    chk.click();
    EXPECT_EQ(events, (std::vector<std::string>{"click 1", "up"}));
    events.clear();
    sendKeyPress(chk.widget(), Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(events, std::vector<std::string>{"click 0"});
}

// Changes are made through the controls and read back from the Qt widgets. Selecting b must also
// uncheck a's radio button, though nobody touches a directly.
TEST_F(FormsQt, QtStateFollowsTheControlsWithoutItsOwnGrouping) {
    Form form{"FrmState"};
    OptionButton a{form, "Option1"}, b{form, "Option2"};
    CheckBox chk{form, "Check1"};
    a.setValue(true);
    b.click();
    EXPECT_FALSE(static_cast<QRadioButton*>(a.widget())->isChecked());
    EXPECT_TRUE(static_cast<QRadioButton*>(b.widget())->isChecked());
    // Clicking the selected one leaves it selected.
    b.click();
    EXPECT_TRUE(static_cast<QRadioButton*>(b.widget())->isChecked());
    // Value 2 is the greyed state, Qt's PartiallyChecked. A click from there goes to unchecked,
    // not to checked.
    chk.setValue(2);
    EXPECT_EQ(static_cast<QCheckBox*>(chk.widget())->checkState(), Qt::PartiallyChecked);
    chk.click();
    EXPECT_EQ(static_cast<QCheckBox*>(chk.widget())->checkState(), Qt::Unchecked);

    Label label{form, "Label1"};
    label.setBackColor(vbRed);
    // This value is not used as a literal colour: it is looked up, and the expectation below ties
    // it to the application palette's ButtonText.
    label.setForeColor(0x80000012);
    EXPECT_EQ(label.widget()->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(label.widget()->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::ButtonText));
    EXPECT_EQ(label.BackColor(), vbRed);
}

// Starting on tab 0, the moves are 0 to 2, 2 to 2, 2 to 0 and 0 to 1. Staying on the same tab
// raises nothing, so Click receives 0, 2 and 0. The third move is made from code through setTab
// and raises Click just as a user's choice does.
TEST_F(FormsQt, UserTabClickRaisesClickWithThePreviousTab) {
    Form form{"FrmTabs"};
    TabControl tabs{form, "SSTab1", 3};
    std::vector<int> previous;
    tabs.Click = [&](int p) { previous.push_back(p); };
    QTabBar* bar = static_cast<QTabWidget*>(tabs.widget())->tabBar();
    bar->setCurrentIndex(2);
    bar->setCurrentIndex(2);
    tabs.setTab(0);
    bar->setCurrentIndex(1);
    EXPECT_EQ(previous, (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(tabs.Tab(), 1);
}

TEST_F(FormsQt, CloseButtonAsksTheOwnerAndWindowFlagsFollowTheForm) {
    Form form{"FrmClose"};
    int cancel = 1;
    std::vector<std::string> journal;
    // The argument is a reference the handler fills in: a nonzero value keeps the form open, and
    // zero lets it go on to Unload. Only the second close therefore records "Unload".
    form.QueryUnloadHandler = [&](int& c) {
        journal.push_back("QueryUnload");
        c = cancel;
    };
    form.UnloadHandler = [&] { journal.push_back("Unload"); };
    form.Show();
    QCloseEvent first;
    // In Qt a close event sent this way does not hide a widget by itself, so any change in
    // Visible() comes from the form's own handling.
    QCoreApplication::sendEvent(form.window(), &first);
    EXPECT_TRUE(form.Visible());
    cancel = 0;
    QCloseEvent second;
    QCoreApplication::sendEvent(form.window(), &second);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(journal, (std::vector<std::string>{"QueryUnload", "QueryUnload", "Unload"}));

    int requests = 0;
    // Once this callback is set, the close button only reports the request and the form stays up,
    // although cancel is still 0 from the step before.
    form.onCloseRequest = [&] { ++requests; };
    form.Show();
    QCloseEvent third;
    QCoreApplication::sendEvent(form.window(), &third);
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(form.Visible()); // the owner decides

    form.Hide();
    form.setControlBox(false);
    form.setShowInTaskbar(false);
    const Qt::WindowFlags f = form.window()->windowFlags();
    EXPECT_FALSE(f.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint));
    // The window type is a value spread over several bits, not a single flag, so it is masked out
    // and compared whole. A form kept off the taskbar becomes a Qt::Tool window.
    EXPECT_EQ(f & Qt::WindowType_Mask, Qt::Tool);
}

#else

#include <gtest/gtest.h>

TEST(FormsQt, NeedsQtLinkedIntoTheTestProgram) {
    GTEST_SKIP()
        << "platform_tests is built without Qt; link Qt6::Widgets to run the Qt-facing form tests";
}

#endif

// Key preview: the form's KeyDown sees a key typed into a box, once, and the
// box still gets it.
TEST_F(FormsQt, KeyDownSeesEveryKeyFirstAndTheBoxStillGetsIt) {
    Form f("FrmKeys");
    TextBox t(f, "Text1");
    f.Move(0, 0, 4000, 2000);
    t.Move(100, 100, 2000, 400);
    std::vector<std::pair<int, int>> seen;
    f.KeyDown = [&](int key, int shift) { seen.emplace_back(key, shift); };
    f.Show();
    // SetFocus can only make the box the application's focus widget while its window is the active
    // one, so the window is activated first.
    QApplication::setActiveWindow(t.widget()->window());
    t.SetFocus();
    // An ASSERT, because the keys below go to whatever focusWidget() returns, and that may be
    // null.
    ASSERT_EQ(QApplication::focusWidget(), t.widget());
    sendKeyPress(QApplication::focusWidget(), Qt::Key_A, "a");
    QKeyEvent chord(QEvent::KeyPress, Qt::Key_P, Qt::ShiftModifier | Qt::ControlModifier, "");
    QCoreApplication::sendEvent(QApplication::focusWidget(), &chord);
    // The key is the code of the letter's key, 'A' even for a typed "a". The second value adds 1
    // for Shift and 2 for Ctrl, so the chord gives 3. The chord carries no text, which is why the
    // box still holds just "a".
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{'A', 0}, {'P', 3}}));
    EXPECT_EQ(t.Text(), "a");
}
