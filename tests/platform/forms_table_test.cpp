// A form laid out and translated from its table, and the check that a form
// and its table agree.
#include "platform/activex/ControlClass.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/FormTable.h"
#include "platform/forms/Forms.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace platform::forms;

namespace {

// Members are created in declaration order, and that is the order the table check compares with
// the rows. A container must also stand before what it holds: MnuFile before MnuExit, SSTab1
// before Frame1, Frame1 before OptOut. Moving a member therefore means moving its row in kRows
// too.
struct Sample : Form {
    Menu MnuFile{*this, "MnuFile"};
    Menu MnuExit{MnuFile, "MnuExit"};
    TabControl SSTab1{*this, "SSTab1", 2};
    Frame Frame1{SSTab1.page(0), "Frame1"};
    ControlArray<OptionButton> OptOut{Frame1, "OptOut", 2};
    TextBox TxtValue{SSTab1.page(1), "TxtValue"};
    Label LblNote{*this, "LblNote"};
    Sample() : Form("FrmSample") {}
};

// One row for each form, menu, control or tab, in creation order. An index of -1 means the name is
// not part of an array; for a tab it is the page number, and "SSTab1(0)" names that page as a
// container. Tests below pick rows by position, such as 6 for Frame1, 9 for TxtValue and 10 for
// LblNote, so inserting a row in the middle shifts them.
const Row kRows[] = {
    {Kind::Form, "FrmSample", -1, nullptr, {600, 400, 6000, 4500}, nullptr, {"样例", "Sample"}},
    {Kind::Menu, "MnuFile", -1, nullptr, {}, nullptr, {"文件", "File"}},
    {Kind::Menu, "MnuExit", -1, "MnuFile", {}, nullptr, {"退出", "Exit"}},
    {Kind::TabControl, "SSTab1", -1, nullptr, {60, 60, 5000, 3000}},
    {Kind::Tab, "SSTab1", 0, nullptr, {}, nullptr, {"主界面", "Main"}},
    {Kind::Tab, "SSTab1", 1, nullptr, {}, nullptr, {"扫描", "Scan"}},
    {Kind::Frame, "Frame1", -1, "SSTab1(0)", {120, 300, 4000, 1500}, nullptr, {"出口", "Ports"}},
    {Kind::OptionButton, "OptOut", 0, "Frame1", {300, 400, 2500, 300}, nullptr, {"零", "Zero"}},
    {Kind::OptionButton, "OptOut", 1, "Frame1", {300, 810, 2505, 300}, nullptr, {"一", "One"}},
    {Kind::TextBox,
     "TxtValue",
     -1,
     "SSTab1(1)",
     {300, 300, 1500, 315},
     "546.07",
     {},
     {"波长", "Wavelength"}},
    {Kind::Label, "LblNote", -1, nullptr, {60, 3300, 3000, 300}, "-", {}, {}, {12, true}, true},
};

class FormTable : public testing_support::PlatformTest {};

} // namespace

TEST_F(FormTable, LaysOutTheFormFromItsTable) {
    Sample f;
    applyDesign(f, kRows);
    EXPECT_EQ(f.Width(), 6000);
    EXPECT_EQ(f.OptOut[1].Top(), 810);
    EXPECT_EQ(f.OptOut[1].Width(), 2505);
    // The same caption column fills whatever the control shows: the text of a text box, the
    // caption of a label.
    EXPECT_EQ(f.TxtValue.Text(), "546.07");
    EXPECT_EQ(f.LblNote.Caption(), "-");
    EXPECT_EQ(f.LblNote.FontSize(), 12);
    EXPECT_TRUE(f.LblNote.FontBold());
    // The row's last value, true, marks the control as hidden.
    EXPECT_FALSE(f.LblNote.Visible());
    // Rows with no position leave the control where it is.
    EXPECT_TRUE(f.OptOut[0].Visible());
    EXPECT_EQ(tableMismatches(f, kRows), std::vector<std::string>{});
}

TEST_F(FormTable, AppliesEitherLanguageFromTheSameRows) {
    Sample f;
    applyDesign(f, kRows);
    struct Case {
        bool english;
        const char *title, *file, *exit, *tab1, *frame, *opt1, *tip, *font;
    };
    // The return to Chinese in the third case shows that a language can be applied over another
    // one and leaves nothing of it behind.
    const Case cases[] = {
        {false, "样例", "文件", "退出", "扫描", "出口", "一", "波长", "宋体"},
        {true, "Sample", "File", "Exit", "Scan", "Ports", "One", "Wavelength", "Arial"},
        {false, "样例", "文件", "退出", "扫描", "出口", "一", "波长", "宋体"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        applyLanguage(f, kRows, c.english, c.font);
        EXPECT_EQ(f.Caption(), c.title);
        EXPECT_EQ(f.MnuFile.Caption(), c.file);
        EXPECT_EQ(f.MnuExit.Caption(), c.exit);
        EXPECT_EQ(f.SSTab1.TabCaption(1), c.tab1);
        EXPECT_EQ(f.Frame1.Caption(), c.frame);
        EXPECT_EQ(f.OptOut[1].Caption(), c.opt1);
        // A text box has no caption to translate; its row gives its pair of texts as the tool tip
        // instead.
        EXPECT_EQ(f.TxtValue.ToolTipText(), c.tip);
        EXPECT_EQ(f.TxtValue.FontName(), c.font);
        // A row without texts keeps what the code or the design gave it.
        EXPECT_EQ(f.TxtValue.Text(), "546.07");
        EXPECT_EQ(f.LblNote.Caption(), "-");
    }
}

// Each case breaks one thing in a copy of the good table and looks for the message that names it.
TEST_F(FormTable, NamesEveryDisagreementBetweenAFormAndItsTable) {
    using Rows = std::vector<Row>;
    const Rows all(std::begin(kRows), std::end(kRows));
    // Tab rows are spared because they carry the name of their tab control and an index of their
    // own; dropping a control's row must not take its tabs along. The name is compared as a
    // string, since the rows hold plain char pointers.
    auto without = [&](const char* name, int index) {
        Rows r = all;
        std::erase_if(r, [&](const Row& x) {
            return x.kind != Kind::Tab && std::string(x.name) == name && x.index == index;
        });
        return r;
    };
    // Edits a copy, so the cases stay independent of each other and of the good table.
    auto changed = [&](std::size_t i, auto edit) {
        Rows r = all;
        edit(r[i]);
        return r;
    };
    struct Case {
        const char* what;
        Rows rows;
        std::string expected;
    };
    const Case cases[] = {
        {"a control without a row", without("TxtValue", -1), "TxtValue: a control without a row"},
        {"a row without a control", changed(10, [](Row& r) { r.name = "LblGone"; }),
         "LblGone: no such control"},
        {"created out of order",
         [&] {
             // Puts OptOut(1) ahead of OptOut(0) in the table, while the control array created
             // element 0 first.
             Rows r = all;
             std::swap(r[7], r[8]);
             return r;
         }(),
         "OptOut(0): created out of the table's order"},
        {"another kind", changed(9, [](Row& r) { r.kind = Kind::ComboBox; }),
         "TxtValue: a TextBox, not a ComboBox"},
        {"another container", changed(9, [](Row& r) { r.container = "SSTab1(0)"; }),
         "TxtValue: in \"SSTab1(1)\", not in \"SSTab1(0)\""},
        {"one language only", changed(6, [](Row& r) { r.text.en = nullptr; }),
         "Frame1: a text in one language only"},
        {"a tab the control lacks", changed(5, [](Row& r) { r.index = 2; }),
         "SSTab1(2): no such tab"},
        {"a menu the form lacks", changed(2, [](Row& r) { r.name = "MnuSave"; }),
         "MnuSave: no such menu"},
        {"another form", changed(0, [](Row& r) { r.name = "FrmOther"; }),
         "FrmOther: the form is FrmSample"},
    };
    // The form is never laid out here: the cases turn on names, kinds, containers, order and
    // texts, not on positions, so one untouched form serves them all.
    Sample f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = tableMismatches(f, c.rows);
        // Looks for the message among all those found instead of expecting it alone, because one
        // edit can cause several. Renaming LblNote's row, for instance, also leaves LblNote
        // without a row.
        EXPECT_NE(std::find(found.begin(), found.end(), c.expected), found.end())
            << testing::PrintToString(found);
    }
}

TEST_F(FormTable, AFormKnowsItsControlsInCreationOrderWhileTheyLive) {
    Sample f;
    std::vector<std::string> names;
    for (const Control* c : f.controls())
        names.push_back(c->Name() + (c->Index() < 0 ? "" : std::to_string(c->Index())));
    // Menus are missing from the list on purpose: they are looked up through menu(). Array
    // elements appear one by one, with their index added here to tell them apart.
    EXPECT_EQ(names, (std::vector<std::string>{"SSTab1", "Frame1", "OptOut0", "OptOut1", "TxtValue",
                                               "LblNote"}));
    EXPECT_EQ(f.control("OptOut", 1), &f.OptOut[1]);
    // A lookup without an index does not fall back to the first element of an array; it finds
    // nothing.
    EXPECT_EQ(f.control("OptOut"), nullptr);
    EXPECT_EQ(f.menu("MnuExit"), &f.MnuExit);
    {
        Label late{f, "LblLate"};
        // Compared by address: the list holds the control itself, and the entry must vanish when
        // the inner scope destroys it.
        EXPECT_EQ(f.controls().back(), &late);
    }
    EXPECT_EQ(f.control("LblLate"), nullptr);
    // A control that outlives its form no longer reports to it.
    std::unique_ptr<Label> orphan;
    {
        Form other{"FrmOther"};
        orphan = std::make_unique<Label>(other, "LblOrphan");
        EXPECT_EQ(orphan->form(), &other);
    }
    // The form went first, so the label's link to it must have been cleared, or it would point to
    // a destroyed object.
    EXPECT_EQ(orphan->form(), nullptr);
}

// A hosted control's panel lies on no form: its surface lists its controls.
TEST_F(FormTable, AHostedPanelIsLaidOutTranslatedAndCheckedFromItsTable) {
    // The surface is declared first, so it is built before the controls placed on it and destroyed
    // after them.
    struct Panel {
        platform::activex::ControlSurface surface{nullptr};
        Frame Frame1{surface, "Frame1"};
        ControlArray<Label> LblName{Frame1, "LblName", 2};
        CommandButton CmdGo{surface, "CmdGo"};
    } p;
    const Row rows[] = {
        {Kind::Frame, "Frame1", -1, nullptr, {60, 0, 4000, 2000}, "组", {"组", "Group"}},
        {Kind::Label, "LblName", 0, "Frame1", {120, 240, 1000, 255}, nullptr, {"零", "Zero"}},
        {Kind::Label, "LblName", 1, "Frame1", {120, 600, 1000, 255}, "-", {}, {}, {14, true}},
        {Kind::CommandButton, "CmdGo", -1, nullptr, {2000, 2100, 975, 375}, "走", {"走", "Go"}},
    };
    // Passes before any design is applied, since the check compares structure and not the
    // positions or captions in force.
    EXPECT_EQ(tableMismatches(p.surface, rows), std::vector<std::string>{});
    applyDesign(p.surface, rows);
    EXPECT_EQ(p.LblName[1].Top(), 600);
    EXPECT_EQ(p.LblName[1].Caption(), "-");
    EXPECT_TRUE(p.LblName[1].FontBold());
    EXPECT_EQ(p.CmdGo.Caption(), "走");
    // No font name: the texts change, every font stays.
    p.CmdGo.setFontName("Courier");
    applyLanguage(p.surface, rows, true, "");
    EXPECT_EQ(p.CmdGo.Caption(), "Go");
    EXPECT_EQ(p.CmdGo.FontName(), "Courier");
    applyLanguage(p.surface, rows, true, "Arial");
    EXPECT_EQ(p.Frame1.Caption(), "Group");
    EXPECT_EQ(p.LblName[0].Caption(), "Zero");
    EXPECT_EQ(p.LblName[1].Caption(), "-");
    EXPECT_EQ(p.CmdGo.FontName(), "Arial");
    EXPECT_EQ(p.LblName[1].FontName(), "Arial");

    std::vector<Row> swapped(std::begin(rows), std::end(rows));
    // Swapped before the form row goes in at the front, while positions 1 and 2 are still the two
    // LblName rows.
    std::swap(swapped[1], swapped[2]);
    swapped.insert(swapped.begin(), Row{Kind::Form, "FrmPanel"});
    const auto found = tableMismatches(p.surface, swapped);
    for (const char* want :
         {"FrmPanel: a panel, not a form", "LblName(1): created out of the table's order"})
        EXPECT_NE(std::find(found.begin(), found.end(), want), found.end())
            << want << testing::PrintToString(found);

    // A control that goes leaves the list; one that outlives the panel's
    // surface no longer reports to it.
    {
        Label late{p.surface, "LblLate"};
        EXPECT_EQ(p.surface.controlList()->controls().back(), &late);
    }
    EXPECT_EQ(tableMismatches(p.surface, rows), std::vector<std::string>{});
    std::unique_ptr<Label> orphan;
    {
        platform::activex::ControlSurface other{nullptr};
        orphan = std::make_unique<Label>(other, "LblOrphan");
        EXPECT_EQ(other.controlList()->control("LblOrphan"), orphan.get());
    }
    // The label is destroyed after its surface, so its destructor must not reach for the surface's
    // list, which no longer exists.
    orphan.reset();
}

// A change finds its row by kind, name and index together, and overrides only the columns it fills
// in. LblName(1) gets a new position but keeps "One" and its container; CmdGo gets new texts and
// becomes hidden but keeps its left of 2000.
TEST_F(FormTable, ABuildsChangesReplaceOnlyWhatTheyGive) {
    const Row base[] = {
        {Kind::Label,
         "LblName",
         0,
         "Frame1",
         {120, 240, 1000, 255},
         "零",
         {"零", "Zero"},
         {},
         {14}},
        {Kind::Label, "LblName", 1, "Frame1", {120, 600, 1000, 255}, "一", {"一", "One"}},
        {Kind::CommandButton, "CmdGo", -1, nullptr, {2000, 2100, 975, 375}, "走"},
    };
    const Row changes[] = {
        {Kind::Label, "LblName", 1, {}, {60, 60, 900, 225}},
        {Kind::CommandButton, "CmdGo", -1, {}, {}, "去", {"去", "Go"}, {}, {}, true},
        // Another kind or index changes nothing.
        {Kind::Label, "CmdGo", -1, {}, {1, 1, 1, 1}, "x"},
        {Kind::Label, "LblName", 2, {}, {1, 1, 1, 1}, "x"},
    };
    const std::vector<Row> rows = withChanges(base, changes);
    // Changes that match no row are dropped, not appended, so the result has as many rows as the
    // base.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at.top, 240);
    EXPECT_EQ(rows[0].font.size, 14);
    EXPECT_STREQ(rows[0].caption, "零");
    EXPECT_EQ(rows[1].at.left, 60);
    EXPECT_EQ(rows[1].at.height, 225);
    EXPECT_STREQ(rows[1].text.en, "One");
    EXPECT_STREQ(rows[1].container, "Frame1");
    EXPECT_EQ(rows[2].at.left, 2000);
    EXPECT_STREQ(rows[2].caption, "去");
    EXPECT_STREQ(rows[2].text.zh, "去");
    EXPECT_TRUE(rows[2].hidden);
}
