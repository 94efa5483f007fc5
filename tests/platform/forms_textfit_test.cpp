// Whether a window's texts fit their controls, measured with each control's
// own font; and that a control keeps its own font and colours whatever its
// frame is given, and still greys when disabled.
#include "platform/activex/ControlClass.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TextFit.h"
#include "tests/support/Fixture.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::forms;

namespace {

class TextFit : public testing_support::PlatformTest {};

// Measures with the widget's own font, and with TextShowMnemonic, so that an ampersand marking an
// access key is not counted as a visible character.
int textWidth(const Control& c, const std::string& text) {
    return QFontMetrics(c.widget()->font())
        .size(Qt::TextShowMnemonic, QString::fromStdString(text))
        .width();
}

// Pixels in which blue clearly leads: the navy of a caption, not the greys
// and whites of a disabled control.
int navyPixels(QWidget* w) {
    // grab() paints a widget together with its children, so the count for a frame also covers the
    // controls inside it.
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Navy, at red 0, green 0 and blue 128, passes because 128 is more than 0 + 60. A grey
            // has three equal channels and can never pass.
            if (c.blue() > c.red() + 60 && c.blue() > c.green() + 60) ++n;
        }
    return n;
}

// Blue is the high byte, so 0x80 there with zeros below is red 0, green 0, blue 128.
constexpr long kNavy = 0x800000; // VB's 0x00BBGGRR

// One control of each kind measured here, with two combo boxes: CboEdit is given its text
// directly, while CboList shows the item selected in its list. Both font calls are made so that
// the form and its controls are all measured in Arial.
struct Sample : Form {
    Label LblPlain{*this, "LblPlain"};
    CommandButton CmdGo{*this, "CmdGo"};
    CheckBox ChkOn{*this, "ChkOn"};
    OptionButton OptOne{*this, "OptOne"};
    Frame FraBox{*this, "FraBox"};
    TextBox TxtValue{*this, "TxtValue"};
    ComboBox CboEdit{*this, "CboEdit"};
    ComboBox CboList{*this, "CboList", 2};
    Sample() : Form("FrmSample") {
        setFontName("Arial");
        setFontNameOfControls("Arial");
        LblPlain.setCaption("Current Value");
        CmdGo.setCaption("Connect");
        ChkOn.setCaption("External Trigger Signal");
        OptOne.setCaption("Command Trigger");
        FraBox.setCaption("Data Acquisition Device");
        TxtValue.setText("546.07");
        CboEdit.setText("255");
        CboList.AddItem("Parallel port");
        CboList.setListIndex(0);
    }
    // Listed in creation order, the order in which the test expects the problems to be reported.
    std::vector<Control*> measured() {
        return {&LblPlain, &CmdGo, &ChkOn, &OptOne, &FraBox, &TxtValue, &CboEdit, &CboList};
    }
    // The shown text is a Caption for some kinds and a Text for others, so each kind is tried in
    // turn. A kind not listed gives an empty string and would be measured as having no width.
    static std::string textOf(Control* c) {
        if (auto* x = dynamic_cast<Label*>(c)) return x->Caption();
        if (auto* x = dynamic_cast<CommandButton*>(c)) return x->Caption();
        if (auto* x = dynamic_cast<CheckBox*>(c)) return x->Caption();
        if (auto* x = dynamic_cast<OptionButton*>(c)) return x->Caption();
        if (auto* x = dynamic_cast<Frame*>(c)) return x->Caption();
        if (auto* x = dynamic_cast<TextBox*>(c)) return x->Text();
        if (auto* x = dynamic_cast<ComboBox*>(c)) return x->Text();
        return {};
    }
};

} // namespace

TEST_F(TextFit, EveryKindLeavesItsOwnPartsOffTheRoomForItsText) {
    Sample f;
    const std::vector<Control*> all = f.measured();
    // Exactly as wide as the text: only a label has that much room; a mark,
    // a bevel, an arrow or an edit frame takes its share of every other kind.
    int top = 0;
    for (Control* c : all) {
        // One pixel wider than the text, and 40 pixels high so that only the width can be at
        // fault. The step of 45 keeps the controls from overlapping.
        c->Move(0, top, (textWidth(*c, Sample::textOf(c)) + 1) * TwipsPerPixel, 40 * TwipsPerPixel);
        top += 45 * TwipsPerPixel;
    }
    std::vector<std::string> named;
    // A problem starts with the control's name and a colon; only the name is kept, as the sizes
    // depend on the fonts.
    for (const std::string& p : textFitProblems(f))
        named.push_back(p.substr(0, p.find(':')));
    EXPECT_EQ(named, (std::vector<std::string>{"CmdGo", "ChkOn", "OptOne", "FraBox", "TxtValue",
                                               "CboEdit", "CboList"}));
    // With room to spare, nothing is named.
    for (Control* c : all)
        c->setWidth((textWidth(*c, Sample::textOf(c)) + 80) * TwipsPerPixel);
    EXPECT_EQ(textFitProblems(f), std::vector<std::string>{});
    // Too low is as bad as too narrow.
    f.LblPlain.setHeight(5 * TwipsPerPixel);
    const auto low = textFitProblems(f);
    ASSERT_EQ(low.size(), 1u);
    // rfind with position 0 tests whether the message starts with this text.
    EXPECT_EQ(low[0].rfind("LblPlain: \"Current Value\" needs ", 0), 0u) << low[0];
}

TEST_F(TextFit, NamesTheControlTheTextAndBothSizes) {
    Form f("FrmSample");
    ControlArray<Label> lbl{f, "Label6", 13};
    Label& l = lbl[11];
    l.setFontName("Arial");
    l.setCaption("Current Value");
    const QFontMetrics fm(l.widget()->font());
    const QSize need = fm.size(0, QStringLiteral("Current Value"));
    // Three pixels too narrow but high enough, so the message below must report the width as the
    // shortfall while still giving both sizes.
    l.Move(0, 0, (need.width() - 3) * TwipsPerPixel, 30 * TwipsPerPixel);
    const std::string want = "Label6(11): \"Current Value\" needs " + std::to_string(need.width()) +
                             " x " + std::to_string(need.height()) + " px, room " +
                             std::to_string(need.width() - 3) + " x 30 px";
    EXPECT_EQ(textFitProblems(f), std::vector<std::string>{want});
    // Measured with the control's own font: larger type needs more room.
    l.setWidth((need.width() + 2) * TwipsPerPixel);
    EXPECT_EQ(textFitProblems(f), std::vector<std::string>{});
    // The label's size stays the same; doubling the type alone makes the text too big for it.
    l.setFontSize(l.FontSize() * 2);
    EXPECT_EQ(textFitProblems(f).size(), 1u);
}

TEST_F(TextFit, AWrappingLabelMayUseTheLinesItsHeightHolds) {
    Form f("FrmSample");
    Label l{f, "LblNote"};
    l.setFontName("Arial");
    l.setWordWrap(true);
    l.setCaption("Valid when Sampling Count is 32");
    const QFontMetrics fm(l.widget()->font());
    // The width of the first three words. With 4 pixels to spare the label breaks before "Count"
    // and needs two lines, so one line's height is too little and two lines' height is enough.
    const int wide = fm.horizontalAdvance(QStringLiteral("Valid when Sampling"));
    l.Move(0, 0, (wide + 4) * TwipsPerPixel, (fm.height() + 2) * TwipsPerPixel);
    EXPECT_EQ(textFitProblems(f).size(), 1u); // one line high: the rest is cut
    l.setHeight((2 * fm.lineSpacing() + 4) * TwipsPerPixel);
    EXPECT_EQ(textFitProblems(f), std::vector<std::string>{});
    // Without wrapping the same label needs the whole text on one line.
    l.setWordWrap(false);
    EXPECT_EQ(textFitProblems(f).size(), 1u);
}

TEST_F(TextFit, EveryTabMustStandInItsStripWithoutScrollArrows) {
    Form f("FrmSample");
    TabControl tabs{f, "SSTab4", 5};
    tabs.setFontName("Arial");
    for (int i = 0; i < 5; ++i)
        tabs.setTabCaption(i, "Kovrin Parameters");
    tabs.Move(0, 0, 400 * TwipsPerPixel, 300 * TwipsPerPixel);
    const auto p = textFitProblems(f);
    // All tabs past the end lack room, but the control is reported once.
    ASSERT_EQ(p.size(), 1u);
    // The first tab past the end is named by its number.
    const auto* bar = static_cast<QTabWidget*>(tabs.widget())->tabBar();
    // Works out from the real tab widths which tab is the first to cross the 400 pixel edge. With
    // tabs 120 pixels wide, three would end at 360 and the fourth at 480, so fitting would be 3
    // and the message would name SSTab4(3).
    int fitting = 0, used = 0;
    while (used + bar->tabRect(fitting).width() <= 400)
        used += bar->tabRect(fitting++).width();
    EXPECT_EQ(p[0].rfind("SSTab4(" + std::to_string(fitting) + "): \"Kovrin Parameters\"", 0), 0u)
        << p[0];
    tabs.setWidth(2000 * TwipsPerPixel);
    EXPECT_EQ(textFitProblems(f), std::vector<std::string>{});
}

// The button sits in a frame on the surface, so the measuring has to reach controls nested in
// containers, not just those placed on the surface directly.
TEST_F(TextFit, AHostedPanelsControlsAreMeasuredOnItsSurface) {
    platform::activex::ControlSurface surface{nullptr};
    Frame frame{surface, "Frame1"};
    CommandButton cmd{frame, "CmdSet"};
    cmd.setCaption("Parameter Settings");
    cmd.Move(0, 0, 30 * TwipsPerPixel, 25 * TwipsPerPixel);
    const auto p = textFitProblems(surface);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].rfind("CmdSet: \"Parameter Settings\"", 0), 0u) << p[0];
}

TEST_F(TextFit, AControlKeepsItsOwnFontAndColourWhatItsFrameIsGiven) {
    Form f("FrmSample");
    Frame frame{f, "Frame1"};
    Label inside{frame, "Label1"};
    CheckBox check{frame, "Check1"};
    inside.setFontName("Arial");
    // Taken before the frame's font changes, so that the comparison below would show a size passed
    // down to the label.
    const double size = inside.FontSize();
    frame.setFontName("宋体");
    frame.setFontSize(20);
    frame.setFontBold(true);
    frame.setForeColor(kNavy);
    frame.setCaption("Light Source");
    EXPECT_EQ(inside.FontName(), "Arial");
    EXPECT_EQ(inside.FontSize(), size);
    EXPECT_FALSE(inside.FontBold());
    // The check box was never given a font, so it is compared with a fresh widget's default: it
    // must not pick up the frame's 20 point bold.
    EXPECT_EQ(QFontMetrics(check.widget()->font()).height(),
              QFontMetrics(QWidget().font()).height());
    // The caption's navy stays on the frame.
    frame.Move(0, 0, 300 * TwipsPerPixel, 200 * TwipsPerPixel);
    inside.Move(20 * TwipsPerPixel, 40 * TwipsPerPixel, 200 * TwipsPerPixel, 30 * TwipsPerPixel);
    // Large bold type has solid strokes, so a navy passed down from the frame would show up in the
    // pixel count.
    inside.setFontSize(16);
    inside.setFontBold(true);
    inside.setCaption("Channel A");
    f.Show();
    EXPECT_GT(navyPixels(frame.widget()), 0);
    EXPECT_EQ(navyPixels(inside.widget()), 0);
}

TEST_F(TextFit, ADisabledControlWithItsOwnColourIsPaintedGrey) {
    Form f("FrmSample");
    Frame frame{f, "Frame1"};
    Label label{frame, "Label1"};
    CheckBox check{frame, "Check1"};
    OptionButton option{frame, "Option1"};
    CommandButton button{frame, "Command1"};
    frame.Move(0, 0, 400 * TwipsPerPixel, 300 * TwipsPerPixel);
    frame.setCaption("Shutter Time");
    int top = 40;
    // The controls are 40 pixels high and 50 apart, starting at 40 to stay clear of the frame's
    // caption. The last ends at 230, inside the frame's 300.
    auto place = [&](Control& c) {
        c.Move(20 * TwipsPerPixel, top * TwipsPerPixel, 300 * TwipsPerPixel, 40 * TwipsPerPixel);
        c.setFontSize(16);
        c.setFontBold(true);
        c.setForeColor(kNavy);
        top += 50;
    };
    label.setCaption("Deuterium");
    check.setCaption("Automatic");
    option.setCaption("Tungsten");
    button.setCaption("Connect");
    for (Control* c : std::vector<Control*>{&label, &check, &option, &button})
        place(*c);
    frame.setFontSize(16);
    frame.setFontBold(true);
    frame.setForeColor(kNavy);
    f.Show();
    struct Seen {
        const char* what;
        Control* c;
    };
    const Seen all[] = {{"frame", &frame},
                        {"label", &label},
                        {"check box", &check},
                        {"option button", &option},
                        {"button", &button}};
    // Checked while everything is enabled, so that the zero counts below mean the colour has gone
    // and not that it was never painted.
    for (const Seen& s : all)
        EXPECT_GT(navyPixels(s.c->widget()), 0) << s.what << " shows its own colour when enabled";
    // Disabled on its own, or through its frame: grey like every other control.
    label.setEnabled(false);
    EXPECT_EQ(navyPixels(label.widget()), 0) << "label";
    // Enabled again so that, in the next step, the label can only turn grey because of its frame.
    label.setEnabled(true);
    // Only the frame is disabled; the controls inside are not touched themselves, yet must be
    // painted as disabled too.
    frame.setEnabled(false);
    for (const Seen& s : all)
        EXPECT_EQ(navyPixels(s.c->widget()), 0) << s.what << " disabled";
}
