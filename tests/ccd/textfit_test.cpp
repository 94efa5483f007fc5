// Every Lumivex dialog as it comes up, in both languages, with the fonts the
// program resolves on this machine: no text wider or taller than the room its
// control leaves it.
#include "DialogFixture.h"
#include "ccd/ParamSetDlg.h"
#include "platform/mfc/TextFit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ccd_test {
namespace {

using strings = std::vector<std::string>;

TEST_F(CcdDialogTest, EveryTextFitsItsControlInBothLanguages) {
    // An imported record, so that a curve check box of an imported slot is there too.
    writeFile("Lumivex/Data/one.lcd", "[CCD参数]\r\n宽度=4\r\n[CCD数据]\r\nD[0]=1\r\n");
    for (int language : {0, 1}) {
        SCOPED_TRACE(language == 1 ? "English" : "Chinese");
        writeParIni("[Language setting]\nLanguage=" + std::to_string(language) +
                    "\n[CCD data]\nBaseline1=3000\n");
        ccd::CCcdDlg& dlg = open();
        files_->answer(exeDir_ + "/Data/one.lcd");
        mfc::test::click(dlg.GetDlgItem(ccd::IDC_IMPORT));
        ASSERT_NE(dlg.m_pCurveCheck[1], nullptr);
        mfc::test::pump();
        EXPECT_EQ(mfc::textFitProblems(&dlg), strings{}) << "main dialog";

        mfc::test::click(dlg.GetDlgItem(ccd::IDC_PARAM));
        ASSERT_NE(ccd::g_pParamDlg, nullptr);
        // The labels as the counts make them.
        mfc::test::typeText(ccd::g_pParamDlg->GetDlgItem(ccd::IDC_EXPOSURE), "100");
        mfc::test::typeText(ccd::g_pParamDlg->GetDlgItem(ccd::IDC_AVERAGE), "10000");
        mfc::test::pump();
        EXPECT_EQ(mfc::textFitProblems(ccd::g_pParamDlg.get()), strings{}) << "settings dialog";
        mfc::test::click(ccd::g_pParamDlg->GetDlgItem(mfc::IDCANCEL));

        strings about{"not shown"};
        mfc::test::onNextModal([&](mfc::CDialog* d) {
            mfc::test::pump();
            about = mfc::textFitProblems(d);
            d->EndDialog(mfc::IDOK);
        });
        mfc::test::sysCommand(&dlg, ccd::IDM_ABOUTBOX);
        EXPECT_EQ(about, strings{}) << "about box";
        exit();
        dlg_.reset();
        ccd::g_pParamDlg.reset();
    }
}

} // namespace
} // namespace ccd_test
