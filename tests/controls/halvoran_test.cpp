// The light-source control against a simulated light source on the virtual
// clock: the device search, the lamp switches, the automatic-switching
// settings in Parameter.ini and the shutter-time panel; and the library as
// the main program reaches it, by dispatch id.
#include "controls/lightsource/OCXHalvoran.h"
#include "controls/lightsource/OCXHalvoranInterface.h"
#include "platform/activex/ControlLoader.h"
#include "platform/activex/Dispatch.h"
#include "platform/comm/MSComm.h"
#include "platform/comm/Simulator.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TextFit.h"
#include "platform/runtime/RunAfter.h"
#include "sim/LightSource.h"
#include "spectrometer/common/ControlIds.h"
#include "spectrometer/common/ModuleFunction.h"
#include "spectrometer/ui/FrmSpectrograph.h"
#include "tests/support/Fixture.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

using controls::lightsource::OCXHalvoran;
using platform::activex::Variant;
using sim::Fault;
using sim::LightSource;
namespace id = controls::halvoran::dispid;

namespace {

// The fixture owns this form and lends its container widget as parent, so it outlives the controls
// that a test body creates and drops.
struct Host : platform::forms::Form {
    Host() : Form("Host") {}
};

// A flattened copy of one message box for comparisons. lastBox() returns a style of -1 with the
// text "(none)" when nothing was shown, so a failed check prints that instead of reading from an
// empty list.
struct Box {
    std::string text;
    std::string title;
    int style;
};

// A key press with Shift/Ctrl/Alt (1, 2, 4) sent to a widget, as the
// keyboard delivers it.
void pressKey(QWidget* target, int key, int shift) {
    // The three bits are tested independently, so they add up: 2 gives Ctrl alone, and 1 | 2 | 4
    // gives all three modifiers.
    Qt::KeyboardModifiers m;
    if (shift & 1) m |= Qt::ShiftModifier;
    if (shift & 2) m |= Qt::ControlModifier;
    if (shift & 4) m |= Qt::AltModifier;
    // sendEvent delivers at once and takes no ownership, so the events may live on the stack and
    // their handlers have run when pressKey returns.
    QKeyEvent press(QEvent::KeyPress, key, m);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, m);
    QApplication::sendEvent(target, &release);
}

} // namespace

// Each test starts with one simulated light source on COM3 and no control. A test makes its
// control through create() when it examines the unconnected state or the search itself, and
// through connected() when it begins after a successful search. The simulator is kept in the
// fixture so that its trace, faults and shutter can be examined next to the panel.
class Halvoran : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        controls::ControlFrame::setFolderForTests(folder_);
        // No port of the machine itself is ever tried: a COM number without
        // a simulator leads nowhere.
        std::string ports = "[Ports]\n";
        for (int n = 1; n <= 16; ++n)
            ports += "COM" + std::to_string(n) + "=/nonexistent/tty" + std::to_string(n) + "\n";
        // COM3 gets a dead path as well, for instance "COM3=/nonexistent/tty3". It works in the
        // tests because the simulator attached next answers in place of a real port.
        writeFile("Ports.ini", ports);
        source = attach(3);
    }
    void TearDown() override {
        // The folder was set through a static call and belongs to no object of this test, so it
        // would carry over into the next one if it were not cleared here.
        controls::ControlFrame::setFolderForTests({});
        PlatformTest::TearDown();
    }
    // Ownership is shared: the communication layer talks to the simulator while the test keeps its
    // own handle to read the trace and add faults. The latency is set before attaching, so it
    // already holds for the first exchange.
    std::shared_ptr<LightSource> attach(int com) {
        auto s = std::make_shared<LightSource>();
        s->setLatency(0.02);
        platform::comm::attachSimulator(com, s);
        return s;
    }
    // The control reads Parameter.ini while it is constructed, so a test that needs settings must
    // write the file before calling this.
    std::unique_ptr<OCXHalvoran> create() {
        return std::make_unique<OCXHalvoran>(host.containerWidget());
    }
    // A control that found the light source on COM3, the trace and boxes
    // cleared.
    std::unique_ptr<OCXHalvoran> connected() {
        auto c = create();
        // This is an EXPECT because an ASSERT returns without a value and so cannot stand in a
        // function that returns one. The search sends four lines and leaves the deuterium option
        // marked; the trace is cleared after it so that a test sees its own commands alone.
        EXPECT_TRUE(c->FindDev(false));
        source->clearTrace();
        boxes_->clear();
        return c;
    }
    Box lastBox() const {
        if (boxes_->shown.empty()) return {"(none)", "", -1};
        const auto& b = boxes_->shown.back();
        // A box shown without a title compares as an empty title.
        return {b.prompt, b.title.value_or(""), b.buttons};
    }

    Host host;
    std::shared_ptr<LightSource> source;
};

TEST_F(Halvoran, TheSearchStaysOnTheFirstAnsweringPortAndSetsUpThePanel) {
    // With the fixture's COM3 this gives three simulated ports. The search goes upwards through 2,
    // 3 and 5: the first cannot be opened, the second answers, and the third must stay untouched.
    auto later = attach(5);
    // A port another program holds is listed, fails to open and is passed over.
    auto held = attach(2);
    // This object must stay alive and open to the end of the test, since it is what keeps COM2
    // from being opened by the control.
    platform::comm::MSComm other;
    other.setCommPort(2);
    other.setPortOpen(true);

    auto c = create();
    EXPECT_FALSE(c->CmdDisconnect.Enabled());
    EXPECT_EQ(c->m_IntComUsed, 0);
    EXPECT_FALSE(c->Option1.Value() || c->Option2.Value());
    EXPECT_TRUE(c->FindDev(true));
    EXPECT_TRUE(c->m_BlnConnectStatus);
    EXPECT_EQ(c->m_IntComUsed, 3);
    // The list is filled with every port that exists, not with those probed: COM5 appears in it
    // although the search stops at COM3, and COM2 although it cannot be opened.
    ASSERT_EQ(c->cboComm.ListCount(), 3);
    EXPECT_EQ(c->cboComm.List(0), "COM2");
    EXPECT_EQ(c->cboComm.List(2), "COM5");
    // Probe, both shutter times, then the deuterium option's own switch.
    EXPECT_EQ(source->lines(), (std::vector<std::string>{"$?L", "$?O", "$?C", "$TC"}));
    EXPECT_TRUE(later->lines().empty()) << "a later port is never probed";
    EXPECT_TRUE(held->lines().empty());
    EXPECT_TRUE(c->Option1.Value());
    EXPECT_FALSE(c->CmdConnect.Enabled());
    EXPECT_TRUE(c->CmdDisconnect.Enabled());
    EXPECT_TRUE(boxes_->shown.empty());
    // Whatever pointer the search shows while it waits, it has to be back at 0 when FindDev
    // returns.
    EXPECT_EQ(c->Frame4.MousePointer(), 0);

    // Connected already: nothing is done.
    source->clearTrace();
    // A false result therefore does not mean that no device is there. A caller that wants to know
    // whether the link stands must look at m_BlnConnectStatus.
    EXPECT_FALSE(c->FindDev(true));
    EXPECT_TRUE(source->lines().empty());
    EXPECT_TRUE(boxes_->shown.empty());

    // Disconnect closes the link and greys the lamp frames until the next search.
    c->CmdDisconnect.click();
    EXPECT_FALSE(c->m_BlnConnectStatus);
    EXPECT_FALSE(c->MSComm1.PortOpen());
    EXPECT_TRUE(c->CmdConnect.Enabled());
    EXPECT_FALSE(c->Frame2.Enabled());
    EXPECT_FALSE(c->Frame3.Enabled());
    c->CmdConnect.click();
    EXPECT_TRUE(c->m_BlnConnectStatus);
    EXPECT_TRUE(c->Frame2.Enabled());
    // The first search sent four lines, this one three: the probe and the two time queries.
    // Option1 kept its mark through the disconnect, so marking it again is no change and sends no
    // $TC.
    EXPECT_EQ(source->lines().size(), 3u) << "a lamp marked already is not switched again";
}

// The probe accepts "$?L" followed by 0 or 2, in that exact case and ended by a CR. Fault::text
// stands for an answer with its CR and Fault::answer for one without, which is why the same
// characters succeed in the first row and fail in the third.
TEST_F(Halvoran, OnlyAProperStatusAnswerIdentifiesTheLightSource) {
    struct Case {
        const char* name;
        Fault fault;
        bool found;
        // A complete but wrong answer is turned down at once. The full wait is spent only when no
        // CR arrives, and the check works in both directions, so a quick refusal that took 2 s
        // would fail too.
        bool waitsItsTwoSeconds;
    };
    const std::vector<Case> cases = {
        {"state 0", Fault::text("$?L0"), true, false},
        {"state 2", Fault::text("$?L2"), true, false},
        {"no CR within 2 s", Fault::answer("$?L0"), false, true},
        {"another state", Fault::text("$?L3"), false, false},
        {"lower case", Fault::text("$?l0"), false, false},
        {"silent", Fault::silence(), false, true},
    };
    for (const auto& k : cases) {
        source->clearFaults();
        // The fault covers the probe alone. The time queries and the lamp switch that follow a
        // successful probe still get the device's normal answers.
        source->addFault("$?L", k.fault);
        boxes_->clear();
        // Every case needs a new control, because one that is already connected refuses to search.
        auto c = create();
        const double start = now();
        EXPECT_EQ(c->FindDev(true), k.found) << k.name;
        EXPECT_EQ(c->m_BlnConnectStatus, k.found) << k.name;
        EXPECT_EQ(c->MSComm1.PortOpen(), k.found)
            << k.name << ": a port without the device is closed";
        EXPECT_EQ(now() - start >= 2.0, k.waitsItsTwoSeconds) << k.name;
        if (!k.found) {
            EXPECT_EQ(lastBox().text, "未找到复合光源设备，请确认设备是否已连接!") << k.name;
            EXPECT_EQ(lastBox().style, 6);
        }
    }
}

TEST_F(Halvoran, TheNotFoundBoxComesOnlyWhenAsked) {
    // Without the simulator no usable port is left, so the list stays empty and the search ends
    // without a single probe.
    platform::comm::detachSimulator(3);
    auto c = create();
    EXPECT_FALSE(c->FindDev(false));
    EXPECT_EQ(c->cboComm.ListCount(), 0);
    EXPECT_TRUE(boxes_->shown.empty());
    // The same control is used again: a failed search leaves it free to search once more, now with
    // its box in English.
    c->setIntLanguage(1);
    EXPECT_FALSE(c->FindDev(true));
    EXPECT_EQ(lastBox().text, "Composite light source device is not found, please make sure the "
                              "device is connected!");
    EXPECT_EQ(lastBox().title, "Prompt");
    EXPECT_EQ(lastBox().style, 6);
}

TEST_F(Halvoran, LampSwitchesReportWhetherTheShutterMoved) {
    {
        // Not connected: the deuterium switch only refuses; the tungsten switch
        // fails on the closed port and says so.
        auto c = create();
        // The two switches differ without a link: this one returns false silently, the tungsten
        // one also shows its error box. Neither sends anything.
        EXPECT_FALSE(c->SwitchToDemLamp());
        EXPECT_TRUE(boxes_->shown.empty());
        EXPECT_FALSE(c->SwitchToTungstenLamp());
        EXPECT_EQ(lastBox().text, "开启快门失败!");
        EXPECT_EQ(lastBox().title, "错误");
        EXPECT_EQ(lastBox().style, 16);
        EXPECT_TRUE(source->lines().empty());
    }
    struct Case {
        const char* name;
        // An empty optional leaves the simulator without a fault, so its echo of the command is
        // what counts as success.
        std::optional<Fault> fault; // none: the device's own answer
        bool switched;
    };
    const std::vector<Case> cases = {
        {"echo", std::nullopt, true},
        {"fault digit", Fault::text("$T3"), false},
        {"silent", Fault::silence(), false},
        {"no CR", Fault::answer("$TC"), false},
    };
    for (const auto& k : cases) {
        auto c = connected();
        // The search has marked Option1 already. Both marks are removed so that a mark found after
        // a switch can only come from that switch.
        c->Option2.setValue(false);
        c->Option1.setValue(false);
        source->clearTrace();
        // Faults are matched by the beginning of the command, so "$T" catches $TC and $TO alike.
        if (k.fault) source->addFault("$T", *k.fault);
        EXPECT_EQ(c->SwitchToDemLamp(), k.switched) << k.name;
        EXPECT_EQ(c->Option1.Value(), k.switched) << k.name;
        EXPECT_EQ(c->SwitchToTungstenLamp(), k.switched) << k.name;
        EXPECT_EQ(c->Option2.Value(), k.switched) << k.name;
        // One line per call, whether it succeeds or fails: a failed switch is not repeated, and
        // marking the option after a successful one does not send the command a second time.
        EXPECT_EQ(source->lines(), (std::vector<std::string>{"$TC", "$TO"})) << k.name;
        if (k.switched) {
            EXPECT_TRUE(boxes_->shown.empty());
            // The tungsten switch came last, and $TO is the command that opens the shutter.
            EXPECT_TRUE(source->shutterOpen());
        } else {
            EXPECT_EQ(boxes_->prompts(),
                      (std::vector<std::string>{"关闭快门失败!", "开启快门失败!"}))
                << k.name;
        }
        // The simulator is shared by all cases while the control is not, so a fault left here
        // would spoil the search of the next connected().
        source->clearFaults();
    }
    // Each command's own failure answer.
    auto c = connected();
    // An answer that comes after its wait is no answer to the next command.
    source->addFault("$TC", Fault::late(3.0).count(1));
    EXPECT_FALSE(c->SwitchToDemLamp());
    // This gives the delayed echo of $TC time to arrive before $TO goes out. Since $TO itself is
    // met with silence, the tungsten switch could succeed only by taking that old echo for its own
    // answer.
    pump(2.0);
    source->addFault("$TO", Fault::silence().count(1));
    EXPECT_FALSE(c->SwitchToTungstenLamp());
    source->clearFaults();
    // The failure answers differ by command: $T0 for closing and $T1 for opening. Both must count
    // as failures, like the $T3 used in the table above.
    source->addFault("$TC", Fault::text("$T0"));
    source->addFault("$TO", Fault::text("$T1"));
    EXPECT_FALSE(c->SwitchToDemLamp());
    EXPECT_FALSE(c->SwitchToTungstenLamp());
}

TEST_F(Halvoran, TheSearchesDeuteriumSwitchShowsItsFailureEvenWhenSilent) {
    // Unlike addFault, which replaces an answer, this makes the simulated shutter itself fail. The
    // link is in order, so the search still succeeds.
    source->setShutterFault(2);
    auto c = create();
    EXPECT_TRUE(c->FindDev(false));
    // The argument false of FindDev suppresses the box about a missing device, not the one from
    // the lamp switch that the search triggers.
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"关闭快门失败!"});
    EXPECT_TRUE(c->Option1.Value()) << "the option stays marked after a failed switch";
}

TEST_F(Halvoran, UserClicksOnTheLampOptionsSwitch) {
    auto c = connected();
    // The search has left Option1 marked, so tungsten is clicked first; each of the two clicks
    // then changes the marked option and sends one command.
    c->Option2.click();
    EXPECT_TRUE(source->shutterOpen());
    c->Option1.click();
    EXPECT_FALSE(source->shutterOpen());
    EXPECT_EQ(source->lines(), (std::vector<std::string>{"$TO", "$TC"}));
}

TEST_F(Halvoran, FreeDevClosesOnlyAnOpenLinkAndLeavesThePanel) {
    auto c = create();
    // Called before any search: with the port closed there is nothing to do, and the call must
    // pass without an error.
    c->FreeDev();
    EXPECT_FALSE(c->MSComm1.PortOpen());
    EXPECT_TRUE(c->FindDev(false));
    c->FreeDev();
    EXPECT_FALSE(c->m_BlnConnectStatus);
    EXPECT_FALSE(c->MSComm1.PortOpen());
    // This is the difference from CmdDisconnect, which enables the connect button again. After
    // FreeDev the status flag tells the truth about the link and the buttons do not.
    EXPECT_FALSE(c->CmdConnect.Enabled()) << "the buttons keep their last state";
}

TEST_F(Halvoran, EnabledGreysThePanelButNotTheShutterWindowAndGatesTheChord) {
    auto c = create();
    // The keys are sent to a button inside the panel, so the test also covers that the chord is
    // noticed when a child has the focus.
    QWidget* inside = c->CmdConnect.widget();
    using controls::halvoran::ParSetKeyCode;
    // The chord needs its exact modifiers.
    pressKey(inside, Qt::Key_P, 2);
    // Ctrl alone is too little, and the three modifiers together in the next try are too many;
    // neither may open the window.
    EXPECT_FALSE(c->ParSetWindow.Visible());
    pressKey(inside, Qt::Key_P, 1 | 2 | 4);
    EXPECT_FALSE(c->ParSetWindow.Visible());
    pressKey(inside, ParSetKeyCode, controls::halvoran::ParSetShift);
    EXPECT_TRUE(c->ParSetWindow.Visible());
    EXPECT_EQ(c->ParSetWindow.Top(), 480);
    EXPECT_EQ(c->ParSetWindow.dockStyle(), 5);
    c->ParSetWindowShow(false);
    EXPECT_FALSE(c->ParSetWindow.Visible());

    // Disabling reaches the controls on the panel, such as CmdConnect and ChkAuto, but not
    // cmdReadSet, which has to stay usable in the shutter window.
    c->setEnabled(false);
    EXPECT_FALSE(c->CmdConnect.widget()->isEnabled());
    EXPECT_FALSE(c->ChkAuto.widget()->isEnabled());
    EXPECT_TRUE(c->cmdReadSet.widget()->isEnabled());
    // The key goes to the container of the surface this time, since the button used before is
    // disabled by now.
    pressKey(c->surface.containerWidget(), ParSetKeyCode, controls::halvoran::ParSetShift);
    EXPECT_FALSE(c->ParSetWindow.Visible());
    // The enabled state blocks the chord only. A direct call from the main program still opens the
    // window.
    c->ParSetWindowShow(true);
    EXPECT_TRUE(c->ParSetWindow.Visible());
    // The window's close button hides it.
    c->ParSetWindow.onCloseRequest();
    EXPECT_FALSE(c->ParSetWindow.Visible());
}

TEST_F(Halvoran, LanguageSetsFontsOnlyForEnglishAndEveryCaption) {
    auto c = create();
    // Taken before any language is set, so that the comparison below shows that language 0 leaves
    // the font alone.
    const std::string chineseFont = c->CmdConnect.FontName();
    // The caption at creation is not the one that language 0 sets: it changes from 读取设置 to 上传设置
    // with the first setIntLanguage(0).
    EXPECT_EQ(c->cmdReadSet.Caption(), "读取设置");
    c->setIntLanguage(0);
    EXPECT_EQ(c->cmdReadSet.Caption(), "上传设置");
    EXPECT_EQ(c->CmdConnect.FontName(), chineseFont);
    c->setIntLanguage(1);
    EXPECT_EQ(c->CmdConnect.Caption(), "Connect");
    EXPECT_EQ(c->Option1.Caption(), "Deuterium lamp");
    EXPECT_EQ(c->ChkAuto.Caption(), "Enable automatic switch mode");
    EXPECT_EQ(c->ParSetWindow.Caption(), "Parameter Settings");
    EXPECT_EQ(c->cmdDownSet.Caption(), "Download Settings");
    EXPECT_EQ(c->Frame2.Caption(), "手动方式");
    EXPECT_EQ(c->Label3.Caption(), "nm");
    c->setIntLanguage(0);
    EXPECT_EQ(c->CmdConnect.Caption(), "连接复合光源");
    EXPECT_EQ(c->Label4.Caption(), "   开 启 快 门 时 间");
    // Going back to Chinese restores captions but not fonts, so Arial stays once English has been
    // chosen. The result of language 0 thus depends on what was set before it.
    for (const platform::forms::Control* k : std::initializer_list<const platform::forms::Control*>{
             &c->CmdConnect, &c->Text2, &c->Label7, &c->ChkAuto})
        EXPECT_EQ(k->FontName(), "Arial") << k->Name();
}

TEST_F(Halvoran, EveryTextFitsThePanelAndTheToolWindowInBothLanguages) {
    auto c = create();
    // As created, and after each language (Chinese again after English keeps
    // the English fonts).
    for (const int language : {-1, 1, 0}) {
        // The -1 is a marker of this loop and never reaches the control; it stands for the state
        // as created. The order matters, because 0 after 1 shows Chinese texts in the English
        // fonts, a combination that a new control does not have.
        if (language >= 0) c->setIntLanguage(static_cast<std::int16_t>(language));
        std::vector<std::string> problems = platform::forms::textFitProblems(c->surface);
        for (const std::string& p : platform::forms::textFitProblems(c->ParSetWindow))
            problems.push_back(p);
        // The problems of both windows are gathered and compared with an empty list, so one
        // failure prints every text that does not fit.
        EXPECT_EQ(problems, std::vector<std::string>{}) << "language " << language;
    }
}

namespace {
// Pixels in which blue clearly leads: a blue caption, not the greys of a
// disabled one.
int bluePixels(QWidget* w) {
    // grab() renders the widget together with its children, so a frame's count includes whatever
    // is drawn inside it.
    const QImage img = w->grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor k = img.pixelColor(x, y);
            // The lead of 60 separates colour from grey. Pure blue (0, 0, 255) leads by 255 and
            // counts; a grey such as (120, 120, 120) leads by 0 and does not, however dark or
            // light it is.
            if (k.blue() > k.red() + 60 && k.blue() > k.green() + 60) ++n;
        }
    return n;
}
} // namespace

namespace {
// The frame's own drawing without what it holds: a border shows as darker
// pixels along its bottom edge, below every control inside.
bool bottomEdgeIsBlank(platform::forms::Frame& f) {
    const QImage img = f.widget()->grab().toImage();
    // The ground colour is sampled six rows above the bottom, outside the three rows tested. With
    // a height of 100 that is row 94 against rows 97 to 99, so a border line at the edge cannot be
    // mistaken for the ground.
    const QColor ground = img.pixelColor(img.width() / 2, img.height() - 6);
    for (int y = img.height() - 3; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != ground) return false;
    return true;
}
} // namespace

TEST_F(Halvoran, TheFramesDrawNoBorderAndTheLampFramesABlueItalicCaption) {
    auto c = create();
    // Without a Parameter.ini the third frame starts hidden, so it has to be switched on before
    // its drawing can be examined.
    c->SetShowSwitchWaveLen(true);
    host.Show();
    for (const int language : {-1, 1, 0}) {
        if (language >= 0) c->setIntLanguage(static_cast<std::int16_t>(language));
        for (platform::forms::Frame* f : {&c->Frame4, &c->Frame2, &c->Frame3}) {
            EXPECT_EQ(f->BorderStyle(), 0) << f->Name();
            EXPECT_TRUE(bottomEdgeIsBlank(*f)) << f->Name() << " in language " << language;
        }
        // Frame4 is left out here: it must have no border, but the blue italic caption belongs to
        // the two lamp frames.
        for (platform::forms::Frame* f : {&c->Frame2, &c->Frame3}) {
            EXPECT_TRUE(f->FontItalic()) << f->Name();
            EXPECT_EQ(f->ForeColor(), platform::forms::vbBlue) << f->Name();
        }
        // Qt passes a parent's font on to its children unless they set their own. The font of the
        // widget is therefore examined, since that is the one drawn with.
        for (platform::forms::Control* k : std::initializer_list<platform::forms::Control*>{
                 &c->Option1, &c->ChkAuto, &c->Label2, &c->CmdSave})
            EXPECT_FALSE(k->widget()->font().italic()) << k->Name();
    }
}

TEST_F(Halvoran, TheBlueFramesGreyWithThePanelAndKeepTheirColourToThemselves) {
    auto c = create();
    c->SetShowSwitchWaveLen(true);
    host.Show();
    for (const int language : {-1, 1, 0}) {
        if (language >= 0) c->setIntLanguage(static_cast<std::int16_t>(language));
        for (platform::forms::Frame* f : {&c->Frame2, &c->Frame3})
            EXPECT_GT(bluePixels(f->widget()), 0) << f->Name();
        // The controls inside draw in their own colour.
        for (platform::forms::Control* k : std::initializer_list<platform::forms::Control*>{
                 &c->Option1, &c->Option2, &c->ChkAuto, &c->Label2, &c->Label3, &c->CmdSave})
            EXPECT_EQ(bluePixels(k->widget()), 0) << k->Name() << " in language " << language;
    }
    // Disabling must take the blue out of the captions. That nothing blue is left in the whole
    // frame is a fair test because the controls inside were just shown to draw none.
    c->setEnabled(false);
    for (platform::forms::Frame* f : {&c->Frame2, &c->Frame3})
        EXPECT_EQ(bluePixels(f->widget()), 0) << f->Name();
    c->setEnabled(true);
    // Disconnected, the lamp frames alone are grey.
    ASSERT_TRUE(c->FindDev(false));
    // The panel stays enabled here, so the grey comes from the disconnect alone, which disables
    // these two frames.
    c->CmdDisconnect.click();
    for (platform::forms::Frame* f : {&c->Frame2, &c->Frame3})
        EXPECT_EQ(bluePixels(f->widget()), 0) << f->Name();
}

TEST_F(Halvoran, TheSettingsAreReadFromParameterIniWhenTheControlIsCreated) {
    struct Case {
        const char* file; // nullptr: no file
        bool shown, automatic;
        int nm;
        const char* text;
    };
    // The rows fix how odd values are read. Section and key names ignore case, and any non-zero
    // number, here 2, counts as on. Halves go to the even neighbour: 350.5 gives 350 and 351.5
    // gives 352. Text that is no number gives 0, while 40000 does not fit 16 bits and gives 0 with
    // an empty box.
    const std::vector<Case> cases = {
        {nullptr, false, false, 0, "0"},
        {"[Par]\nShowAutoSwitch=0\nAutoSwitch=1\nWaveLen=350\n", false, true, 350, "350"},
        {"[par]\nshowautoswitch=1\nWaveLen=350.5\n", true, false, 350, "350"},
        {"[Par]\nWaveLen=351.5\n", false, false, 352, "352"},
        {"[Par]\nWaveLen=nm\n", false, false, 0, "0"},
        {"[Par]\nShowAutoSwitch=2\nAutoSwitch=1\nWaveLen=40000\n", true, true, 0, ""},
    };
    for (const auto& k : cases) {
        // The file of the previous case is removed first, so that a case without a file really
        // runs without one.
        std::remove(path("Parameter.ini").c_str());
        if (k.file) writeFile("Parameter.ini", k.file);
        auto c = create();
        EXPECT_EQ(c->m_BlnShowSwitchWaveLen, k.shown) << k.file;
        EXPECT_EQ(c->Frame3.Visible(), k.shown) << k.file;
        EXPECT_EQ(c->m_BlnAutoSwitch, k.automatic) << k.file;
        EXPECT_EQ(c->ChkAuto.Value(), k.automatic ? 1 : 0) << k.file;
        EXPECT_EQ(c->m_IntAutoSwitchWaveLen, k.nm) << k.file;
        EXPECT_EQ(c->TxtWaveLen.Text(), k.text) << k.file;
        EXPECT_TRUE(c->CmdSave.Enabled());
        EXPECT_FALSE(c->ParSetWindow.Visible());
    }
}

TEST_F(Halvoran, OkStoresTheSettingsOnlyWhileConnected) {
    writeFile("Parameter.ini", "[Par]\nShowAutoSwitch=1\nAutoSwitch=0\nWaveLen=300\n");
    // Kept to prove that the refused save leaves the file as it was, byte for byte.
    const std::string before = readFile("Parameter.ini");
    auto c = create();
    // The check box is in force at once, but not stored.
    c->ChkAuto.click();
    EXPECT_TRUE(c->m_BlnAutoSwitch);
    c->TxtWaveLen.userReplace("400nm");
    c->CmdSave.click();
    EXPECT_EQ(lastBox().text, "请先连接复合光源!");
    EXPECT_EQ(lastBox().title, "提示");
    EXPECT_EQ(lastBox().style, 6);
    EXPECT_EQ(readFile("Parameter.ini"), before);
    // A refused save changes neither the wavelength in force nor the typed text, so the user can
    // connect and press the button again without typing anew.
    EXPECT_EQ(c->m_IntAutoSwitchWaveLen, 300);
    EXPECT_EQ(c->TxtWaveLen.Text(), "400nm");

    ASSERT_TRUE(c->FindDev(false));
    c->CmdSave.click();
    // The number is taken from the start of the text: "400nm" is stored as 400.
    EXPECT_EQ(c->m_IntAutoSwitchWaveLen, 400);
    // A successful save disables the button until the next edit, which is how the user sees that
    // nothing is left to store.
    EXPECT_FALSE(c->CmdSave.Enabled());
    // AutoSwitch is now 1 through the earlier click on the check box, which reaches the file only
    // with this save. The file was written with plain line feeds and comes back with CR LF.
    EXPECT_EQ(readFile("Parameter.ini"),
              "[Par]\r\nShowAutoSwitch=1\r\nAutoSwitch=1\r\nWaveLen=400\r\n");

    // A wavelength beyond the 16-bit range is refused with a box; nothing changes.
    boxes_->clear();
    c->TxtWaveLen.userReplace("-40000");
    // Typing enables the button again. After the refusal below it stays enabled, since the new
    // text is still not stored.
    EXPECT_TRUE(c->CmdSave.Enabled());
    c->CmdSave.click();
    EXPECT_EQ(lastBox().text, "切换波长超出范围(-32768-32767nm)!");
    EXPECT_EQ(c->m_IntAutoSwitchWaveLen, 400);
    EXPECT_TRUE(c->CmdSave.Enabled());
    EXPECT_NE(readFile("Parameter.ini").find("WaveLen=400"), std::string::npos);
}

TEST_F(Halvoran, TheLetsChangeTheSettingsButNotTheFile) {
    auto c = create();
    // The button is enabled on a new control, so it is switched off by hand to make visible that
    // setting the wavelength switches it on.
    c->CmdSave.setEnabled(false);
    c->setAutoSwitchWaveLen(420);
    EXPECT_EQ(c->TxtWaveLen.Text(), "420");
    EXPECT_EQ(c->m_IntAutoSwitchWaveLen, 420);
    EXPECT_TRUE(c->CmdSave.Enabled());
    c->setAutoSwitch(true);
    EXPECT_EQ(c->ChkAuto.Value(), 1);
    c->SetShowSwitchWaveLen(true);
    EXPECT_TRUE(c->Frame3.Visible());
    // No file was written in this test, so if one exists now, a setter has created it.
    EXPECT_FALSE(std::ifstream(path("Parameter.ini")).good());
}

TEST_F(Halvoran, ReadingTheShutterTimes) {
    {
        auto c = create();
        // Unlike the download, which does nothing without a link, the read tells the user that no
        // device is connected.
        c->ReadShutterTimes();
        EXPECT_EQ(lastBox().text, "设备未连接!");
        EXPECT_EQ(lastBox().title, "警告");
        EXPECT_EQ(lastBox().style, 6);
        EXPECT_TRUE(source->lines().empty());
    }
    // Set before the connection because the search reads both times itself; the boxes are filled
    // without a separate read.
    source->setTimes(7, 42);
    auto c = connected();
    // The text is padded to two digits while the number is kept plain: 7 is shown as "07".
    EXPECT_EQ(c->Text1.Text(), "07");
    EXPECT_EQ(c->Text2.Text(), "42");
    EXPECT_EQ(c->m_IntOpenShutterTime, 7);
    EXPECT_EQ(c->m_IntCloseShutterTime, 42);

    // A device that answers nothing leaves both boxes as they were, after 20 s.
    c->Text1.setText("11");
    // Added only after connecting: "$?" also matches the probe "$?L", so an earlier fault would
    // have made the search fail. It silences both time queries.
    source->addFault("$?", Fault::silence());
    const double start = now();
    c->cmdReadSet.click();
    EXPECT_GE(now() - start, 20.0);
    // The text was changed to "11" beforehand, so this shows that the box is left alone rather
    // than filled again from the 7 read earlier.
    EXPECT_EQ(c->Text1.Text(), "11");
    EXPECT_EQ(c->Text2.Text(), "42");
}

TEST_F(Halvoran, DownloadingTheShutterTimes) {
    struct Case {
        const char* name;
        const char* open;
        const char* close;
        // Pairs of a command's beginning and the fault it meets; an empty list leaves the device's
        // own answers.
        std::vector<std::pair<std::string, Fault>> faults;
        std::vector<std::string> sent;
        const char* box;
    };
    // Both ranges are checked before anything is sent, so a bad closing time also holds back a
    // good opening time, and 99.6 is refused rather than cut to 99. A single digit is padded, 5
    // giving $SO05, but "5x" passes the check and goes out as typed. The first bad answer ends the
    // download, so $SC follows only when $SO succeeded.
    const std::vector<Case> cases = {
        {"two digits", "5", "30", {}, {"$SO05", "$SC30"}, "Download successful!"},
        {"open above 99", "100", "30", {}, {}, "Open the shutter time out of range(0-99ms)!"},
        {"open below 0", "-1", "30", {}, {}, "Open the shutter time out of range(0-99ms)!"},
        {"close above 99", "5", "99.6", {}, {}, "Close the shutter time out of range(0-99ms)!"},
        {"command error in lower case",
         "5",
         "30",
         {{"$SO", Fault::text("e2")}},
         {"$SO05"},
         "Command error, download failed!"},
        {"close times out",
         "5",
         "30",
         {{"$SC", Fault::silence()}},
         {"$SO05", "$SC30"},
         "Communication timeout!"},
        {"an answer without its CR",
         "5",
         "30",
         {{"$SC", Fault::answer("$SC30")}},
         {"$SO05", "$SC30"},
         "Communication timeout!"},
        {"the device refuses the format",
         "5x",
         "30",
         {},
         {"$SO5x"},
         "Time format error, download failed!"},
        {"above the device's limit",
         "95",
         "30",
         {},
         {"$SO95"},
         "Data range error, download failed!"},
    };
    // With a limit of 90 in the device, 95 passes the control's own range of 0 to 99 and is
    // refused by the device, which tests the second line of checking.
    source->setTimeLimit(90);
    auto c = connected();
    c->setIntLanguage(1);
    for (const auto& k : cases) {
        source->clearTrace();
        source->clearFaults();
        for (const auto& [key, f] : k.faults)
            source->addFault(key, f);
        boxes_->clear();
        c->Text1.setText(k.open);
        c->Text2.setText(k.close);
        c->cmdDownSet.click();
        EXPECT_EQ(source->lines(), k.sent) << k.name;
        EXPECT_EQ(lastBox().text, k.box) << k.name;
        // Every attempt ends with exactly one box, so a failure is never followed by the success
        // message.
        EXPECT_EQ(boxes_->shown.size(), 1u) << k.name;
    }
    // The refused values 5x and 95 have left no trace: the device still holds the 5 and 30 of the
    // accepted downloads.
    EXPECT_EQ(source->openTime(), 5);
    EXPECT_EQ(source->closeTime(), 30);
    // Not connected: nothing is sent and no box comes.
    c->FreeDev();
    source->clearTrace();
    boxes_->clear();
    c->Text1.setText("5");
    c->cmdDownSet.click();
    EXPECT_TRUE(source->lines().empty());
    EXPECT_TRUE(boxes_->shown.empty());
}

TEST_F(Halvoran, ASecondExchangeDuringAWaitDoesNotTakeTheFirstOnesReply) {
    auto c = connected();
    source->addFault("$?O", Fault::late(5.0));
    // Changed after connecting, so 12 and 34 can appear in the boxes only through the read below.
    source->setTimes(12, 34);
    // Starts as true so that the check further down also fails if the delayed call never runs.
    bool switched = true;
    std::vector<std::string> sentMeanwhile;
    // The read keeps processing events while it waits, so this runs one second into the 5 s delay,
    // in the middle of the first exchange. The references are valid because ReadShutterTimes has
    // not returned by then.
    platform::RunAfter(1.0, [&] {
        switched = c->SwitchToTungstenLamp();
        sentMeanwhile = source->lines();
    });
    c->ReadShutterTimes();
    // Here false means postponed, not failed, and no error box goes with it. A caller cannot tell
    // the two apart by the result alone.
    EXPECT_FALSE(switched) << "not switched yet when the call returns";
    // At that moment nothing but the pending query had gone out; the lamp command must not slip in
    // between a query and its answer.
    EXPECT_EQ(sentMeanwhile, std::vector<std::string>{"$?O"});
    EXPECT_EQ(c->Text1.Text(), "12");
    EXPECT_EQ(c->Text2.Text(), "34");
    // The lamp follows once the read has its answers.
    EXPECT_EQ(source->lines(), (std::vector<std::string>{"$?O", "$?C", "$TO"}));
    EXPECT_TRUE(source->shutterOpen());
    EXPECT_TRUE(c->Option2.Value());
    EXPECT_TRUE(boxes_->shown.empty());
}

// A lamp asked for during the 20 s read of a silent device is switched once
// the read is over; only a shutter that really fails brings its box.
TEST_F(Halvoran, ALampAskedForDuringTheTimeReadSwitchesAfterIt) {
    struct Request {
        // Virtual seconds after the case schedules its requests, just before the read begins. The
        // values used, 5 and 12, both fall inside the 20 s.
        double at;
        const char* who; // "Option1", "Option2": the user; "Dem", "Tungsten": the main program
    };
    struct Case {
        const char* name;
        bool startOpen; // the lamp before: tungsten, else deuterium
        std::vector<Request> requests;
        int shutterFault;
        std::vector<std::string> sentAfterTheRead;
        bool open;
        std::vector<std::string> boxes;
    };
    // Only the latest request is kept: tungsten at 5 s followed by deuterium at 12 s sends a
    // single $TC and no $TO. In the last row the shutter does not move, so the lamp stays at
    // tungsten and the box comes after the read.
    const std::vector<Case> cases = {
        {"the user clicks tungsten", false, {{5, "Option2"}}, 0, {"$TO"}, true, {}},
        {"the user clicks deuterium", true, {{5, "Option1"}}, 0, {"$TC"}, false, {}},
        {"the main program's switch", false, {{5, "Tungsten"}}, 0, {"$TO"}, true, {}},
        {"the last request counts", false, {{5, "Option2"}, {12, "Dem"}}, 0, {"$TC"}, false, {}},
        {"a shutter that is stuck", true, {{5, "Option1"}}, 3, {"$TC"}, true, {"关闭快门失败!"}},
    };
    for (const auto& k : cases) {
        auto c = connected();
        if (k.startOpen) c->SwitchToTungstenLamp();
        source->clearTrace();
        boxes_->clear();
        // Both faults are set after the connection and the starting lamp, since either would
        // disturb those steps.
        source->setShutterFault(k.shutterFault);
        source->addFault("$?", Fault::silence());
        std::vector<bool> results;
        for (const auto& r : k.requests)
            platform::RunAfter(r.at, [&c, &results, who = std::string(r.who)] {
                // The clicks have no result to collect; the main program's calls do, and theirs
                // must be false because the switch is still to come.
                if (who == "Option1") c->Option1.click();
                if (who == "Option2") c->Option2.click();
                if (who == "Dem") results.push_back(c->SwitchToDemLamp());
                if (who == "Tungsten") results.push_back(c->SwitchToTungstenLamp());
            });
        const double start = now();
        // The click returns when the read is over, so the scheduled calls run inside it, while the
        // control and the result list they refer to still exist.
        c->cmdReadSet.click();
        EXPECT_GE(now() - start, 20.0) << k.name;
        for (bool r : results)
            EXPECT_FALSE(r) << k.name << ": not switched yet when the call returns";
        std::vector<std::string> sent = source->lines();
        // Guards the two ranges below, which start from begin() + 2 and would be invalid with
        // fewer than two lines.
        ASSERT_GE(sent.size(), 2u) << k.name;
        EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 2),
                  (std::vector<std::string>{"$?O", "$?C"}))
            << k.name;
        EXPECT_EQ(std::vector<std::string>(sent.begin() + 2, sent.end()), k.sentAfterTheRead)
            << k.name;
        EXPECT_EQ(source->shutterOpen(), k.open) << k.name;
        // The option is compared with the shutter only where the switch succeeded. For the stuck
        // shutter no mark is demanded.
        if (k.boxes.empty()) {
            EXPECT_EQ(c->Option2.Value(), k.open) << k.name;
        }
        EXPECT_EQ(boxes_->prompts(), k.boxes) << k.name;
        // The next case connects through the same simulator, and its search needs the answers that
        // these faults suppress.
        source->clearFaults();
        source->setShutterFault(0);
    }
}

TEST_F(Halvoran, ASecondConnectDuringTheSearchIsLeftToTheSearch) {
    // COM3 keeps silent, so its probe takes its 2 s; the light source is on COM5.
    source->addFault("$?L", Fault::silence());
    auto onFive = attach(5);
    auto c = create();
    // Empty until the delayed call has run, so a call that never happened is not mistaken for one
    // that returned false.
    std::optional<bool> nested;
    // Both attempts, at 1.0 and 1.5, fall inside the 2 s probe of COM3: one comes as the user's
    // click, the other as the main program's call.
    platform::RunAfter(1.0, [&] { c->CmdConnect.click(); });
    platform::RunAfter(1.5, [&] { nested = c->FindDev(false); });
    c->CmdConnect.click();
    EXPECT_TRUE(c->m_BlnConnectStatus);
    EXPECT_EQ(c->m_IntComUsed, 5);
    EXPECT_EQ(nested, std::optional<bool>(false));
    EXPECT_TRUE(boxes_->shown.empty()) << boxes_->prompts().front();
    EXPECT_EQ(source->lines(), std::vector<std::string>{"$?L"}) << "each port is probed once";
    EXPECT_EQ(onFive->lines(), (std::vector<std::string>{"$?L", "$?O", "$?C", "$TC"}));
    EXPECT_FALSE(c->CmdConnect.Enabled());

    // With no light source at all, the one search reports once.
    platform::comm::detachSimulator(5);
    // COM3 is still attached and still silent, so this search also lasts its 2 s and the second
    // click at 1.0 falls inside it. Two clicks must give one box, not two.
    auto lone = create();
    platform::RunAfter(1.0, [&] { lone->CmdConnect.click(); });
    lone->CmdConnect.click();
    EXPECT_EQ(boxes_->prompts(),
              std::vector<std::string>{"未找到复合光源设备，请确认设备是否已连接!"});
}

TEST_F(Halvoran, TheLibraryAnswersTheMainProgramByDispatchId) {
    // From here the control is the one inside the built library, not the class linked into this
    // test, so it can be examined only through dispatch ids and the simulator.
    ASSERT_TRUE(platform::activex::registerControlLibrary(HALVORAN_LIBRARY));
    platform::activex::ControlSite site(host, "OCXHalvoran", controls::halvoran::ProgID);
    ASSERT_TRUE(site.exists());
    EXPECT_FALSE(site.get(id::ConnectStatus).toBool());
    EXPECT_TRUE(site.get(id::Enabled).toBool());
    // The deuterium switch is used here because it refuses without a box; the tungsten one would
    // show its error and break the last check of the test.
    EXPECT_FALSE(site.call(id::SwitchToDemLamp).toBool());
    EXPECT_TRUE(site.call(id::FindDev, {false}).toBool());
    EXPECT_TRUE(site.get(id::ConnectStatus).toBool());
    // The cast makes the value a 16-bit Integer, the range this property is kept in.
    site.put(id::AutoSwitchWaveLen, static_cast<std::int16_t>(420));
    EXPECT_EQ(site.get(id::AutoSwitchWaveLen).toInt(), 420);
    site.put(id::AutoSwitch, true);
    EXPECT_TRUE(site.get(id::AutoSwitch).toBool());
    site.put(id::intLanguage, static_cast<std::int16_t>(1));
    site.put(id::ShowSwitchWaveLen, true);
    EXPECT_TRUE(site.call(id::SwitchToTungstenLamp).toBool());
    // The simulator attached by the fixture receives the commands of the loaded library too, so
    // the shutter can be checked directly.
    EXPECT_TRUE(source->shutterOpen());
    site.put(id::Enabled, false);
    EXPECT_FALSE(site.get(id::Enabled).toBool());
    site.call(id::ParSetWindowShow, {true});
    site.call(id::ParSetWindowShow, {false});
    site.call(id::FreeDev);
    EXPECT_FALSE(site.get(id::ConnectStatus).toBool());
    EXPECT_TRUE(boxes_->shown.empty());
}

TEST_F(Halvoran, TheMainWindowHostsTheControlOnItsLightSourcePage) {
    ASSERT_TRUE(platform::activex::registerControlLibrary(HALVORAN_LIBRARY));
    namespace ids = moravel::dispid::halvoran;
    moravel::ResetModule();
    auto w = std::make_unique<moravel::FrmSpectrograph>();
    ASSERT_TRUE(w->OCXHalvoran.exists());
    // The ids come from the main program's own table, not from the control's header. The test
    // would fail if the two tables stopped agreeing.
    w->OCXHalvoran.call(ids::FindDev, {false});
    EXPECT_TRUE(w->OCXHalvoran.get(ids::ConnectStatus).toBool());
    EXPECT_EQ(source->lines(), (std::vector<std::string>{"$?L", "$?O", "$?C", "$TC"}));
    // The window's lock greys the control with the rest.
    w->EnableTrueOrFalse(false);
    EXPECT_FALSE(w->OCXHalvoran.get(ids::Enabled).toBool());
    w->EnableTrueOrFalse(true);
    EXPECT_TRUE(w->OCXHalvoran.get(ids::Enabled).toBool());
}
