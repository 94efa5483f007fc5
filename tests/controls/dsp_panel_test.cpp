// The panel of the 7225 control and of its 7265 build: the refresh, the
// sensitivity tables in System.ini beside the library, the handlers and the
// two languages. Each test runs a copy of the library in its own folder, so
// that the control's System.ini is the test's.
#include "controls/common/IniMerge.h"
#include "controls/lockin/dsp/TessaroocxInterface.h"
#include "controls/lockin/dsp/TessineocxInterface.h"
#include "platform/profile/Profile.h"
#include "platform/runtime/RunAfter.h"
#include "sim/TessaroLockIn.h"
#include "tests/controls/ControlHost.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using platform::activex::Variant;
using sim::Fault;
using testing_support::I;
namespace id = controls::dsp::dispid;

namespace {
using Heard = std::vector<std::string>;

// The digit in a section name is the amplifier's IMODE: [SetSenN] turns a label into a code and
// [GetSenN] a code into a label. The label 10nA stands in two sections with different codes, 21
// for mode 1 and 20 for mode 2, so a test can tell from the code sent which section was used.
const char* const sensitivityTables = "[SetSen0]\r\n100mV=24\r\n1mV=18\r\n"
                                      "[SetSen1]\r\n10nA=21\r\n"
                                      "[SetSen2]\r\n10nA=20\r\n"
                                      "[GetSen0]\r\n24=100mV\r\n"
                                      "[GetSen1]\r\n21=10nA\r\n";
} // namespace

// A test calls create() first, then connect() if it needs the link. Nothing is hosted before
// create(), because the build and the System.ini differ from test to test.
class DspPanel : public testing_support::ControlHostTest<sim::TessaroLockIn> {
protected:
    void SetUp() override { PlatformTest::SetUp(); }
    // A copy of the build's library in the test's folder, with that System.ini.
    void create(bool tessine, const std::string& ini = sensitivityTables) {
        // copy_file throws if the target exists, so a test that calls create() in a loop must
        // first release the control and remove the earlier copy.
        const std::string copy = path(tessine ? "libTessine.so" : "libTessaro.so");
        std::filesystem::copy_file(tessine ? TESSINE_LIBRARY : TESSARO_LIBRARY, copy);
        // The file must be there before host() creates the control, which shows the label saved in
        // it as soon as it exists.
        writeFile("System.ini", ini);
        // Replaces the fixture's default amplifier with one of the build's own model. This has to
        // come before host(), which attaches whatever instrument points to at that moment.
        instrument = std::make_shared<sim::TessaroLockIn>(tessine ? 7265 : 7225);
        host(copy.c_str(), tessine ? controls::tessine::ClassID : controls::tessaro::ClassID);
    }
    void connect() {
        call(id::OpenCom);
        ASSERT_TRUE(site->get(id::BlnConnectStatus).toBool());
        // Drops the lines of the connect sequence, so that the next heard() starts with what the
        // test itself causes.
        instrument->clearTrace();
    }
    // The lookup matches the object name and the type, and a base class will do: click() asks for
    // QAbstractButton and so reaches push buttons and option buttons alike.
    template <class W> W* widget(const char* name) const {
        auto* w = form.containerWidget()->findChild<W*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    std::string listText(const char* name) const {
        return widget<QComboBox>(name)->currentText().toStdString();
    }
    bool chosen(const char* name) const { return widget<QRadioButton>(name)->isChecked(); }
    // A missing section and an empty Text both come back as "", so an expected "" means that no
    // label is on record, not that the key exists.
    std::string ini(const char* section) const {
        return platform::profile::GetPrivateProfileString(section, "Text", "", path("System.ini"),
                                                          255);
    }
    // A user's click on a control of the panel, by name.
    void click(const char* name) { widget<QAbstractButton>(name)->click(); }
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand. The index is set first, so that a handler reads the new text.
    void choose(const char* list, int index) {
        auto* box = widget<QComboBox>(list);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // A mouse button pressed and released on a widget.
    static void mouseClick(QWidget* w) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers at once, so the widget's handlers have run by the time it returns.
        // The release names the left button as its cause but NoButton as the state, since no
        // button is down after it.
        QApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
};

TEST_F(DspPanel, TheRefreshReadsTheAmplifierAndAppliesThePanelsSensitivity) {
    writeFile("System.ini", "");
    // The added [SenV] gives the control a chosen label from the start. The refresh later turns it
    // into SEN24 through [SetSen0].
    create(false, std::string(sensitivityTables) + "[SenV]\r\nText=100mV\r\n");
    EXPECT_EQ(listText("Combo1"), "100mV");
    connect();
    // These settings are changed inside the simulator, not over the link, so they leave no lines
    // in the trace and the panel learns of them only by asking.
    auto& s = instrument->settings();
    s.line50 = 1;
    s.referenceInput = 1;
    s.imode = 0;
    s.vmode = 3;
    s.tc = 11;
    call(id::RefreshDsp);
    // The order matters as much as the content: the mode must be known before the sensitivity,
    // because it picks the table. The line frequency is written here because the answer to LF
    // differs from what the panel wants; SEN24 is the code of 100mV in mode 0.
    EXPECT_EQ(heard(), (Heard{"LF", "LF 3 1", "IE", "IMODE", "VMODE", "SEN24", "TC."}));
    EXPECT_TRUE(chosen("Opt50Hz"));
    EXPECT_EQ(listText("CboTimeConst"), "100ms");
    EXPECT_EQ(s.sen, 24);
    // Mode 0 measures voltage, so the voltage list is open to the user and the current list is
    // not.
    EXPECT_TRUE(widget<QComboBox>("Combo1")->isEnabled());
    EXPECT_FALSE(widget<QComboBox>("Combo2")->isEnabled());
    // A second refresh with nothing changed writes no line frequency.
    call(id::RefreshDsp);
    // SEN24 goes out again although the amplifier already has code 24: the sensitivity is applied
    // without asking first, unlike the line frequency.
    EXPECT_EQ(heard(), (Heard{"LF", "IE", "IMODE", "VMODE", "SEN24", "TC."}));
    // A mode the panel has no option for ends the refresh there.
    s.vmode = 0;
    s.imode = 1;
    call(id::RefreshDsp);
    // With VMODE 0 neither a sensitivity nor the time constant query follows, so the time constant
    // list keeps the text of the earlier refresh.
    EXPECT_EQ(heard(), (Heard{"LF", "IE", "IMODE", "VMODE"}));
    EXPECT_EQ(listText("CboTimeConst"), "100ms");
    // [SenV] is the OK button's alone.
    EXPECT_EQ(ini("SenV"), "100mV");
}

// This build works the other way round from the 7225 one: its refresh takes the sensitivity from
// the amplifier, shows its label and writes that label to System.ini.
TEST_F(DspPanel, TheTessineRefreshShowsAndRecordsTheAmplifiersSensitivity) {
    create(true);
    connect();
    auto& s = instrument->settings();
    s.imode = 0;
    s.sen = 24;
    call(id::RefreshDsp);
    const auto lines = heard();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SEN"), 1);
    // rfind with position 0 is a test for a prefix. No line may begin with SEN except the bare
    // query, so a refresh that set a code, such as SEN24, would fail here.
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("SEN", 0) == 0 && l != "SEN";
    }));
    // Code 24 was put in the simulator directly and becomes 100mV through [GetSen0]. The file
    // given to create() has no [SenV], so the recorded text can only come from this refresh.
    EXPECT_EQ(listText("Combo1"), "100mV");
    EXPECT_EQ(ini("SenV"), "100mV");
    // Silent on "SEN": code 0, which the table does not hold.
    instrument->addFault("SEN\r", Fault::silence());
    call(id::RefreshDsp);
    EXPECT_EQ(listText("Combo1"), "");
    EXPECT_EQ(ini("SenV"), "");
}

// The button asks the amplifier for its mode and looks the label up in that mode's table, so one
// list entry can lead to different codes.
TEST_F(DspPanel, TheOkButtonAppliesTheListsLabelByTheAmplifiersMode) {
    struct Case {
        int imode;
        const char* list;
        int entry;
        Heard heard;
        const char* section;
        const char* recorded;
        std::vector<std::string> boxes;
    };
    // Entry 20 of Combo2 is used twice: 10nA gives SEN20 in mode 2 and SEN21 in mode 1. Both are
    // recorded in the one section [SenI], as the two current modes share a list.
    const std::vector<Case> cases = {
        {0, "Combo1", 23, {"AUTOMATIC1", "IMODE", "SEN24"}, "SenV", "100mV", {}},
        {2, "Combo2", 20, {"AUTOMATIC1", "IMODE", "SEN20"}, "SenI", "10nA", {}},
        {1, "Combo2", 20, {"AUTOMATIC1", "IMODE", "SEN21"}, "SenI", "10nA", {}},
        // No code for the label: refused, and the label is not recorded.
        {0, "Combo1", 24, {"AUTOMATIC1", "IMODE"}, "SenV", "", {"灵敏度设置错误!"}},
    };
    for (const auto& c : cases) {
        // The control goes first, then the simulator on its port, then the library copy. create()
        // also rewrites System.ini, so a label recorded by one case cannot satisfy the next.
        site.reset();
        platform::comm::detachSimulator(1);
        std::filesystem::remove(path("libTessaro.so"));
        create(false);
        connect();
        // Set after connecting and without the link, so the button has to find the mode out by its
        // own IMODE query.
        instrument->settings().imode = c.imode;
        choose(c.list, c.entry);
        boxes_->clear();
        click("CmdSEN");
        // The trace runs from connect(), so it includes the choice in the list. The exact match
        // therefore also shows that choosing a label sends nothing until the button is clicked.
        EXPECT_EQ(heard(), c.heard) << c.recorded;
        EXPECT_EQ(ini(c.section), c.recorded);
        EXPECT_EQ(boxes_->prompts(), c.boxes) << c.recorded;
    }
}

TEST_F(DspPanel, HandlersSendOnlyWhatDiffersAndRefuseWhileBusy) {
    create(false);
    connect();
    auto& s = instrument->settings();
    s.tc = 11;
    // The handler asks before it writes: the amplifier answers 11, the list wants 14, so TC 14
    // follows.
    choose("CboTimeConst", 7); // "1s", code 14
    EXPECT_EQ(heard(), (Heard{"TC", "TC 14"}));
    s.tc = 12;
    choose("CboTimeConst", 5); // "200ms", code 12, as the amplifier has it
    EXPECT_EQ(heard(), Heard{"TC"});
    // The amplifier is already in the mode this option stands for, so the query is the only line.
    s.vmode = 1;
    mouseClick(widget<QRadioButton>("OptVMode"));
    EXPECT_EQ(heard(), Heard{"VMODE"});
    click("CmdSetI");
    const auto measureCurrent = heard();
    // Just the first four lines are compared: each setting is queried, then written because it
    // differs. What the button sends after them is left open.
    EXPECT_EQ(std::vector<std::string>(measureCurrent.begin(), measureCurrent.begin() + 4),
              (Heard{"IE", "IE 2", "IMODE", "IMODE 1"}));
    EXPECT_EQ(s.imode, 1);
    // While an exchange runs, the handlers say so and send nothing.
    instrument->addFault("MAG.\r", Fault::late(1.0));
    platform::RunAfter(0.2, [&] {
        choose("CboTimeConst", 3);
        click("Opt60Hz");
        click("CmdSEN");
    });
    call(id::GetCom, {Variant("MAG."), 2.0});
    // The trace holds the outer query alone, so none of the three actions reached the amplifier.
    // The message boxes come in the order of the actions, and the OK button has a wording of its
    // own.
    EXPECT_EQ(heard(), Heard{"MAG."});
    EXPECT_EQ(boxes_->prompts(),
              (std::vector<std::string>{"设备忙!", "设备忙!", "设备忙,稍候再试。"}));
}

TEST_F(DspPanel, TheTestDisplayShowsTheChosenQueryAtTheChosenInterval) {
    create(false);
    connect();
    // 0.125 is exact in binary, so the label can be compared as text without rounding.
    instrument->setSignal([] { return 0.125; });
    click("CmdTest");
    EXPECT_EQ(widget<QPushButton>("CmdTest")->text().toStdString(), "停止");
    pump(1.0);
    EXPECT_EQ(caption("LblResult"), "0.125");
    const auto lines = heard();
    // A lower bound is enough: it shows that the display repeats its query, without tying the test
    // to the exact number of ticks in one second.
    EXPECT_GE(std::count(lines.begin(), lines.end(), "MAG."), 4);
    click("CmdTest");
    // Lets an exchange that was under way at the stop come to its end, and the heard() after it
    // throws those lines away. The next second must then be silent.
    pump(0.5);
    heard();
    pump(1.0);
    EXPECT_TRUE(heard().empty());
    // An interval that is no number never ticks.
    widget<QComboBox>("CboTime")->setEditText("abc");
    click("CmdTest");
    pump(1.0);
    EXPECT_TRUE(heard().empty());
}

TEST_F(DspPanel, EachBuildHasItsCaptionsInBothLanguages) {
    struct Case {
        bool tessine;
        // -1 leaves IntLanguage alone, so the captions are those the control is created with. They
        // are not always those of language 0: Label2 of the 7225 build differs in its leading
        // spaces.
        int language;
        std::vector<std::pair<const char*, const char*>> captions;
    };
    const std::vector<Case> cases = {
        {false, -1, {{"Label2", " 串口选择："}, {"OptIMode", "关闭"}, {"CmdTest", "测试"}}},
        {false,
         1,
         {{"Label2", "Serial Port:"},
          {"Frame6", "Power Frequency"},
          {"CmdSEN", "OK"},
          {"CmdSetV", "Measure Voltage"},
          {"CmdTest", "Test"},
          {"LblBusy", "Idle"},
          {"LblConnectStatus", "Not connected"}}},
        {false, 0, {{"Label2", "  串口选择："}, {"CmdConnect", "连接"}}},
        {true, -1, {{"Label2", "串口设置"}, {"Label4", "时  间  常  数:"}, {"Opt50Hz", "50HZ"}}},
        {true,
         1,
         {{"Label2", "Serial port"},
          {"ComSEN", "OK"},
          {"CmdSetI", "Measuring current"},
          {"Frame4", "B-channel current input"},
          {"Opt50Hz", "50HZ"}}},
        {true, 0, {{"Label4", "时  间  常  数"}, {"Label1", "电压"}}},
    };
    for (const auto& c : cases) {
        site.reset();
        platform::comm::detachSimulator(1);
        std::filesystem::remove_all(path(c.tessine ? "libTessine.so" : "libTessaro.so"));
        create(c.tessine);
        if (c.language >= 0) site->put(id::IntLanguage, I(c.language));
        for (const auto& [name, text] : c.captions) {
            QWidget* w = form.containerWidget()->findChild<QWidget*>(name);
            ASSERT_TRUE(w) << name;
            // Stays empty for a widget that is neither button, label nor group box, so such a name
            // in the table fails the comparison. A group box carries its caption as a title, not a
            // text.
            std::string shown;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) shown = b->text().toStdString();
            if (auto* l = qobject_cast<QLabel*>(w)) shown = l->text().toStdString();
            if (auto* g = qobject_cast<QGroupBox*>(w)) shown = g->title().toStdString();
            EXPECT_EQ(shown, text) << name << " " << c.tessine << c.language;
        }
    }
}

namespace {
// The value of a sensitivity label ("100mV", "2fA", "1uA") in volts or amperes.
double labelValue(const std::string& label) {
    // Splits the label at its first character that is no digit: "100mV" gives 100 and "mV", hence
    // 0.1.
    const std::size_t digits = label.find_first_not_of("0123456789");
    const double mantissa = std::stod(label.substr(0, digits));
    const std::string unit = label.substr(digits);
    static const std::pair<const char*, double> prefixes[] = {
        {"f", 1e-15}, {"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"m", 1e-3}};
    // A prefix counts only in a unit of two characters. "1V" has a unit of one, so it falls
    // through and gives 1.
    for (const auto& [prefix, factor] : prefixes)
        if (unit.size() == 2 && unit[0] == prefix[0]) return mantissa * factor;
    return mantissa;
}
} // namespace

// The tables delivered beside the libraries give every label the code whose
// full scale it names: a current of the high-bandwidth input reads through
// 10^6 V/A, one of the low-noise input through 10^8 V/A, whose range ends at
// 10 nA.
TEST_F(DspPanel, EveryLabelOfTheDeliveredTablesSetsTheSensitivityItNames) {
    // The file does not exist yet, so the merge writes the delivered tables into it. create() then
    // gets that same text back, since it would otherwise replace the file with the small test
    // tables.
    ASSERT_GT(controls::mergeMissingKeys(DSP_TABLES, path("System.ini")), 0);
    create(false, readFile("System.ini"));
    connect();
    struct Mode {
        int imode;
        const char* list;
        const char* section;
        // Turns a label's value into the volts at the amplifier's input, which can be compared
        // across modes. 10nA is 0.01 V at 10^6 V/A and 1 V at 10^8 V/A.
        double voltsPerUnit;
    };
    for (const Mode& mode : {Mode{0, "Combo1", "SenV", 1.0}, Mode{1, "Combo2", "SenI", 1e6},
                             Mode{2, "Combo2", "SenI", 1e8}}) {
        instrument->settings().imode = mode.imode;
        auto* list = widget<QComboBox>(mode.list);
        ASSERT_EQ(list->count(), 27);
        for (int entry = 0; entry < list->count(); ++entry) {
            const std::string label = list->itemText(entry).toStdString();
            SCOPED_TRACE(std::to_string(mode.imode) + " " + label);
            const double fullScale = labelValue(label) * mode.voltsPerUnit;
            // What the previous entry left on record. A refused label must not change it.
            const std::string before = ini(mode.section);
            // Starts each entry from the same code, so that a code left by the entry before cannot
            // pass for this one's.
            instrument->settings().sen = 1;
            choose(mode.list, entry);
            heard();
            boxes_->clear();
            click("CmdSEN");
            const auto lines = heard();
            // The largest full scale is 1 V, and the small margin keeps a rounded 10nA times 10^8
            // on the accepted side. 1uA in mode 2 comes to 100 V and is refused.
            if (fullScale > 1.0 + 1e-9) {
                // Beyond the low-noise input's range: refused, nothing sent,
                // nothing recorded.
                EXPECT_EQ(lines, (Heard{"AUTOMATIC1", "IMODE"}));
                EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"灵敏度设置错误!"});
                EXPECT_EQ(ini(mode.section), before);
                continue;
            }
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(lines[2], "SEN" + std::to_string(instrument->settings().sen));
            // Compares the full scale the amplifier ends up with, not a code copied from the
            // table, so a wrong table entry shows. The tolerance is relative because the ranges
            // span many decades.
            EXPECT_NEAR(sim::TessaroLockIn::fullScale(instrument->settings().sen), fullScale,
                        fullScale * 1e-9);
            EXPECT_TRUE(boxes_->prompts().empty());
            EXPECT_EQ(ini(mode.section), label);
        }
    }
    // The refresh applies the chosen label, and sends no code it has not got.
    instrument->settings().imode = 0;
    choose("Combo1", 22); // 50mV
    click("CmdSEN");
    heard();
    call(id::RefreshDsp);
    const auto lines = heard();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SEN23"), lines.end());
}

TEST_F(DspPanel, TheTessineRefreshShowsTheLabelOfEveryCodeRead) {
    ASSERT_GT(controls::mergeMissingKeys(DSP_TABLES, path("System.ini")), 0);
    create(true, readFile("System.ini"));
    connect();
    auto& s = instrument->settings();
    // Runs the delivered tables in the other direction, from code to label, for the voltage mode
    // and both current modes.
    for (int imode = 0; imode <= 2; ++imode) {
        const char* list = imode == 0 ? "Combo1" : "Combo2";
        const double voltsPerUnit = imode == 0 ? 1.0 : imode == 1 ? 1e6 : 1e8;
        for (int code = 1; code <= 27; ++code) {
            SCOPED_TRACE(std::to_string(imode) + " " + std::to_string(code));
            s.imode = imode;
            s.sen = code;
            call(id::RefreshDsp);
            const std::string shown = listText(list);
            // Holds for an empty label too: a code without an entry clears the recorded text
            // instead of leaving the last one.
            EXPECT_EQ(ini(imode == 0 ? "SenV" : "SenI"), shown);
            // The low-noise input has no codes below 7 (2 fA).
            if (imode == 2 && code < 7) {
                EXPECT_EQ(shown, "");
                continue;
            }
            ASSERT_FALSE(shown.empty());
            const double fullScale = sim::TessaroLockIn::fullScale(code);
            EXPECT_NEAR(labelValue(shown) * voltsPerUnit, fullScale, fullScale * 1e-9);
        }
    }
}

TEST(DeliveredTables, InstallingThemKeepsEveryKeyAUserHas) {
    // This test has no fixture and makes its own folder; the process id keeps runs at the same
    // time apart.
    const auto folder =
        std::filesystem::temp_directory_path() / ("dsp-tables-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "System.ini").string();
    {
        // The main program's own keys, a user's own code for one label and an
        // empty value that is still the user's.
        std::ofstream out(file, std::ios::binary);
        // The section and the label are spelled in another case than in the delivered tables, so
        // the merge has to ignore case to see that the user already has them.
        out << "[LanguageSet]\r\nLanguage=1\r\n[setsen0]\r\n100MV=12\r\n1V=\r\n"
               "[SenV]\r\nText=20mV\r\n";
    }
    const int added = controls::mergeMissingKeys(DSP_TABLES, file);
    // Three tables by label and three by code. The low-noise ones have 21 entries, for codes 7 to
    // 27. The user's 100MV and 1V are already there, which leaves 148 to add.
    EXPECT_EQ(added, 27 + 27 + 21 + 27 + 27 + 21 - 2);
    namespace profile = platform::profile;
    EXPECT_EQ(profile::GetPrivateProfileString("LanguageSet", "Language", "", file), "1");
    EXPECT_EQ(profile::GetPrivateProfileString("SetSen0", "100mV", "", file), "12");
    // The default "?" tells an empty value from a missing key: "" can only come from the user's
    // own line.
    EXPECT_EQ(profile::GetPrivateProfileString("SetSen0", "1V", "?", file), "");
    EXPECT_EQ(profile::GetPrivateProfileString("SenV", "Text", "", file), "20mV");
    EXPECT_EQ(profile::GetPrivateProfileString("SetSen0", "50mV", "", file), "23");
    EXPECT_EQ(profile::GetPrivateProfileString("GetSen2", "27", "", file), "10nA");
    // A second install finds nothing to add.
    EXPECT_EQ(controls::mergeMissingKeys(DSP_TABLES, file), 0);
    // A file that is there but cannot be read is never replaced.
    std::filesystem::permissions(file, std::filesystem::perms::none);
    // A privileged user can open the file in spite of its permissions, and then the case cannot be
    // made, so it is left out.
    if (!std::ifstream(file)) {
        EXPECT_EQ(controls::mergeMissingKeys(DSP_TABLES, file), -1);
        // The permissions must come back before the user's code can be read again to show that the
        // failed merge kept it.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                               std::filesystem::perms::owner_write);
        EXPECT_EQ(profile::GetPrivateProfileString("SetSen0", "100mV", "", file), "12");
    }
    std::filesystem::remove_all(folder);
}

TEST_F(DspPanel, TheLanguageShowsTheListsTextsWithoutASelection) {
    for (bool tessine : {false, true}) {
        SCOPED_TRACE(tessine);
        site.reset();
        platform::comm::detachSimulator(1);
        std::filesystem::remove_all(path(tessine ? "libTessine.so" : "libTessaro.so"));
        create(tessine);
        const char* lists[] = {"CboCom", "CboTime", "CboTimeConst", "CboDspType"};
        // Selects the text on purpose beforehand, so that a missing selection afterwards is the
        // work of the language change.
        for (const char* name : lists)
            widget<QComboBox>(name)->lineEdit()->selectAll();
        site->put(id::IntLanguage, I(1));
        for (const char* name : lists) {
            // The flag doubles as the expected value: false for the 7225 build, which drops the
            // selection, and true for the other.
            auto* edit = widget<QComboBox>(name)->lineEdit();
            // The 7265 build leaves them as they were.
            EXPECT_EQ(edit->hasSelectedText(), tessine) << name;
            EXPECT_FALSE(edit->text().isEmpty()) << name;
        }
    }
}

TEST_F(DspPanel, ARefreshWithNoLabelChosenLeavesTheAmplifiersSensitivity) {
    // A fresh install: the tables, but no sensitivity chosen yet; and the
    // low-noise input, which has no code for the label chosen.
    ASSERT_GT(controls::mergeMissingKeys(DSP_TABLES, path("System.ini")), 0);
    // No [SenV] means no label for mode 0. In mode 2 there is a label, but 1uA lies beyond the 10
    // nA range and has no code in [SetSen2].
    create(false, readFile("System.ini") + "[SenI]\r\nText=1uA\r\n");
    connect();
    auto& s = instrument->settings();
    for (int imode : {0, 2}) {
        SCOPED_TRACE(imode);
        s.imode = imode;
        s.sen = 17;
        call(id::RefreshDsp);
        const auto lines = heard();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("SEN", 0) == 0; }),
                  0);
        // The time constant query still ends the refresh, so a missing sensitivity is passed over
        // and does not cut the refresh short.
        EXPECT_EQ(lines.back(), "TC.");
        EXPECT_EQ(s.sen, 17);
    }
}
