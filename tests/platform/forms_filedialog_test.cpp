// The file dialog service: filter strings, the control's properties across
// shows, cancel as a result, and the Qt dialog answered as a user would.
#include "platform/forms/FileDialog.h"
#include "platform/runtime/EventLoop.h"
#include "platform/runtime/RunAfter.h"
#include "tests/support/Fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace platform::forms;

namespace {
// Drives CommonDialog in two ways: against the scripted fileDialogs_, which records each request
// in shown and hands back prepared answers, and against the real Qt dialog once
// setFileDialogService(nullptr) is called. The Qt tests schedule a callback before the show,
// because the show does not return until the dialog closes; the callback finds the dialog among
// the top-level widgets, inspects it and closes it. Results are read from the control after the
// show returns.
class FormsFileDialog : public testing_support::PlatformTest {};
} // namespace

TEST_F(FormsFileDialog, FilterStringsSplitIntoPairs) {
    // The less obvious cases: the space after a semicolon is dropped, a description with no
    // pattern gets "*", and a trailing bar opens one more pair with an empty description and "*".
    struct Case {
        std::string filter;
        std::vector<FileFilter> want;
    } cases[] = {
        {"", {}},
        {"Bak Files(*.bak)|*.bak", {{"Bak Files(*.bak)", {"*.bak"}}}},
        {"Text(*.txt)|*.txt|Excel(*.xls)|*.xls|Chart(*.tee)|*.tee",
         {{"Text(*.txt)", {"*.txt"}}, {"Excel(*.xls)", {"*.xls"}}, {"Chart(*.tee)", {"*.tee"}}}},
        {"Data|*.txt; *.xls", {{"Data", {"*.txt", "*.xls"}}}},
        {"All files", {{"All files", {"*"}}}},
        {"数据文件|*.txt|", {{"数据文件", {"*.txt"}}, {"", {"*"}}}},
    };
    for (const auto& c : cases) {
        const auto got = parseFilter(c.filter);
        // Stops here on a mismatch, since the loop below indexes both vectors by the size of got.
        ASSERT_EQ(got.size(), c.want.size()) << c.filter;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].description, c.want[i].description) << c.filter;
            EXPECT_EQ(got[i].patterns, c.want[i].patterns) << c.filter;
        }
    }
}

TEST_F(FormsFileDialog, TheControlPassesItsPropertiesAndTakesTheChoice) {
    CommonDialog dlg;
    dlg.setDialogTitle("Save");
    dlg.setFilter("Bak Files(*.bak)|*.bak|All(*.*)|*.*");
    dlg.setFilterIndex(2);
    dlg.setInitDir("/data");
    dlg.setFileName("par.bak");
    dlg.setDefaultExt("bak");
    dlg.setFlags(cdlOFNHideReadOnly | cdlOFNOverwritePrompt);
    // Prepared before the show, which takes it during the call. Its index 1 differs from the 2 set
    // above, so the check on FilterIndex proves that the choice was written back.
    fileDialogs_->answer("/data/new.bak", 1);
    ASSERT_TRUE(dlg.ShowSave());
    ASSERT_EQ(fileDialogs_->shown.size(), 1u);
    const auto& r = fileDialogs_->shown[0];
    EXPECT_EQ(r.kind, FileDialogKind::Save);
    EXPECT_EQ(r.title, "Save");
    EXPECT_EQ(r.filter, "Bak Files(*.bak)|*.bak|All(*.*)|*.*");
    EXPECT_EQ(r.filterIndex, 2);
    EXPECT_EQ(r.initDir, "/data");
    EXPECT_EQ(r.fileName, "par.bak");
    EXPECT_EQ(r.defaultExt, "bak");
    EXPECT_TRUE(r.hideReadOnly());
    EXPECT_EQ(dlg.FileName(), "/data/new.bak");
    EXPECT_EQ(dlg.FilterIndex(), 1);

    // A cancel is a result and changes nothing; the next show proposes the
    // last choice.
    fileDialogs_->cancel();
    EXPECT_FALSE(dlg.ShowOpen());
    EXPECT_EQ(fileDialogs_->shown[1].kind, FileDialogKind::Open);
    EXPECT_EQ(fileDialogs_->shown[1].fileName, "/data/new.bak");
    EXPECT_EQ(dlg.FileName(), "/data/new.bak");
    // An empty script cancels; an answer without an index keeps the request's.
    EXPECT_FALSE(dlg.ShowOpen());
    fileDialogs_->answer("/x.bak");
    EXPECT_TRUE(dlg.ShowOpen());
    // The first answer set the index to 1, this request carried it, and the answer gave none, so 1
    // stays.
    EXPECT_EQ(dlg.FilterIndex(), 1);
}

TEST_F(FormsFileDialog, TheQtDialogWaitsInTheEventLoopAndReportsTheFilterChosen) {
    setFileDialogService(nullptr);
    writeFile("a.xls", "x");
    struct Case {
        bool accept;
        bool expectChosen;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        // Set only by the callback, so finding it true after ShowSave proves that timers run while
        // the dialog waits.
        bool ranUnder = false;
        platform::RunAfter(0.5, [&] {
            ranUnder = true;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QFileDialog*>(w);
                // The list also holds hidden windows and ones that are not file dialogs.
                if (!d || !d->isVisible()) continue;
                EXPECT_EQ(d->nameFilters().size(), 2);
                // The filter index counts from 1: index 2 of Text, Excel selects Excel.
                EXPECT_EQ(d->selectedNameFilter(), "Excel");
                if (!c.accept) {
                    static_cast<QDialog*>(d)->reject();
                    continue;
                }
                // Typed as a user would, then OK.
                auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
                ASSERT_NE(edit, nullptr);
                edit->setText("b.xls");
                // accept is protected in QFileDialog but public in QDialog, so the call goes
                // through the base; being virtual, it still runs the override.
                static_cast<QDialog*>(d)->accept();
            }
        });
        CommonDialog dlg;
        dlg.setFilter("Text|*.txt|Excel|*.xls");
        dlg.setFilterIndex(2);
        dlg.setInitDir(folder_);
        EXPECT_EQ(dlg.ShowSave(), c.expectChosen);
        EXPECT_TRUE(ranUnder);
        if (c.expectChosen) {
            // Only the bare name was typed; the control reports it joined to the initial folder.
            EXPECT_EQ(dlg.FileName(), path("b.xls"));
            EXPECT_EQ(dlg.FilterIndex(), 2);
        }
    }
}

// A filter shows its description once, as written, never its patterns again.
TEST_F(FormsFileDialog, EachFilterShowsItsDescriptionAsWritten) {
    setFileDialogService(nullptr);
    writeFile("a.bak", "x");
    writeFile("b.txt", "x");
    QStringList shown;
    platform::RunAfter(0.5, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QFileDialog*>(w);
            if (!d || !d->isVisible()) continue;
            // Reads the combo box rather than nameFilters, so the check covers the text a user
            // sees.
            if (auto* types = d->findChild<QComboBox*>("fileTypeCombo"))
                for (int i = 0; i < types->count(); ++i)
                    shown << types->itemText(i);
            // Ends the wait in ShowOpen, which then returns false.
            static_cast<QDialog*>(d)->reject();
        }
    });
    CommonDialog dlg;
    dlg.setFilter("Bak Files(*.bak)|*.bak|Text and sheets|*.txt;*.xls");
    dlg.setInitDir(folder_);
    EXPECT_FALSE(dlg.ShowOpen());
    // Comparing the whole list also fixes the order and rules out an extra entry. The second
    // description names no pattern, so a dialog that appended "*.txt *.xls" would fail here.
    EXPECT_EQ(shown, (QStringList{"Bak Files(*.bak)", "Text and sheets"}));
}
