// The plot's view: zoom, scroll bars, the cursor, the mouse and the layout on
// maximise and restore.
#include "DialogFixture.h"

#include <gtest/gtest.h>

namespace ccd_test {
namespace {

using ccd::CCcdDlg;

TEST_F(CcdDialogTest, ZoomAndScrollBarsMoveTheView) {
    // With no saved zoom the whole record is in view, so there is nothing to scroll: 512 columns
    // at 7.125 pixels each cover all 3648 pixels.
    CCcdDlg& dlg = open();
    EXPECT_DOUBLE_EQ(dlg.m_dPixelsPerCol, 7.125);
    EXPECT_EQ(dlg.m_nHScrollMax, 0);
    // Seven clicks but five steps: the scale stops at 5. Each step halves the pixels per column,
    // so 7.125 / 32 = 0.22265625.
    for (int i = 0; i < 7; ++i)
        mfc::test::spin(dlg.GetDlgItem(ccd::IDC_HSCALE_SPIN), +1);
    EXPECT_EQ(dlg.m_nHScale, 5);
    EXPECT_DOUBLE_EQ(dlg.m_dPixelsPerCol, 0.22265625);
    // At this zoom 512 columns show 114 pixels, and the last possible start is 3648 - 114 = 3534.
    EXPECT_EQ(dlg.m_nHScrollMax, 3534);
    mfc::test::spin(dlg.GetDlgItem(ccd::IDC_VSCALE_SPIN), +1);
    EXPECT_EQ(dlg.m_nVScale, 1);
    EXPECT_EQ(dlg.m_nVScrollMax, 32768);

    struct Step {
        mfc::UINT code;
        int thumb;
        int pos;
    };
    // Each row goes on from the position the row before it left. A page moves by 883, a quarter of
    // 3534 rounded down: 1 + 883 = 884 and 3534 - 883 = 2651. A line step at the maximum stays
    // there, and the end-of-scroll message moves nothing.
    const Step steps[] = {{mfc::SB_LINERIGHT, 0, 1},        {mfc::SB_PAGERIGHT, 0, 884},
                          {mfc::SB_THUMBTRACK, 3534, 3534}, {mfc::SB_LINERIGHT, 0, 3534},
                          {mfc::SB_PAGELEFT, 0, 2651},      {mfc::SB_ENDSCROLL, 0, 2651}};
    for (const auto& s : steps) {
        mfc::test::scroll(dlg.GetDlgItem(ccd::IDC_HSCROLL), s.code, s.thumb);
        EXPECT_EQ(dlg.m_nHPos, s.pos) << s.code;
    }
    // Zooming out pulls the position back into the smaller range.
    for (int i = 0; i < 5; ++i)
        mfc::test::spin(dlg.GetDlgItem(ccd::IDC_HSCALE_SPIN), -1);
    EXPECT_EQ(dlg.m_nHPos, 0);
    exit();
    EXPECT_NE(parIni().find("Vertical scale=1"), std::string::npos);
}

TEST_F(CcdDialogTest, CursorStaysOnThePlotAndKeysMoveIt) {
    CCcdDlg& dlg = open();
    const mfc::CPoint start = dlg.m_ptCursor;
    EXPECT_EQ(start, mfc::CPoint(dlg.m_nLeftMargin, dlg.m_nAxisY));
    mfc::test::keyDown(&dlg, mfc::VK_RIGHT);
    mfc::test::keyDown(&dlg, mfc::VK_UP);
    // Window y grows downwards, so the up key lowers it by one.
    EXPECT_EQ(dlg.m_ptCursor, mfc::CPoint(start.x + 1, start.y - 1));
    // Dragged far to the left: it stops at the plot's edge, and that is kept.
    mfc::test::mouse(&dlg, mfc::WM_LBUTTONDOWN, {300, 100}, mfc::MK_LBUTTON);
    // x = 20 lies left of the plot's margin, so the cursor is held at the margin, which is record
    // pixel 0.
    mfc::test::mouse(&dlg, mfc::WM_MOUSEMOVE, {20, 100}, mfc::MK_LBUTTON);
    EXPECT_EQ(dlg.m_ptCursor.x, dlg.m_nLeftMargin);
    EXPECT_EQ(dlg.m_nCursorPixel, 0);
    mfc::test::mouse(&dlg, mfc::WM_LBUTTONUP, {20, 100});
    // Enter and Esc neither exit nor close.
    mfc::test::keyDown(&dlg, mfc::VK_RETURN);
    mfc::test::keyDown(&dlg, mfc::VK_ESCAPE);
    EXPECT_FALSE(dlg.Ended());
}

TEST_F(CcdDialogTest, RightDragPansWithinTheRangesAndRecentringReadsTheRecord) {
    writeParIni("[Scale]\nHorizontal scale=2\nVertical scale=2\n[CCD data]\nBaseline1=3000\n");
    CCcdDlg& dlg = open();
    mfc::test::mouse(&dlg, mfc::WM_RBUTTONDOWN, {400, 200}, mfc::MK_RBUTTON);
    mfc::test::mouse(&dlg, mfc::WM_MOUSEMOVE, {300, 150}, mfc::MK_RBUTTON);
    // The content follows the mouse: 100 columns to the left at 7.125 / 4 = 1.78125 pixels each
    // move the view on by 178, the fraction dropped.
    EXPECT_EQ(dlg.m_nHPos, static_cast<int>(100 * dlg.m_dPixelsPerCol));
    EXPECT_EQ(dlg.m_nVPos, 0); // not below 0
    // Far to the left and down: both positions stop at their maximum.
    mfc::test::mouse(&dlg, mfc::WM_MOUSEMOVE, {-1700, 5000}, mfc::MK_RBUTTON);
    EXPECT_EQ(dlg.m_nHPos, dlg.m_nHScrollMax);
    EXPECT_EQ(dlg.m_nVPos, dlg.m_nVScrollMax);
    // Re-centring on the live record (3648 everywhere) at y = 256 puts 3648 on
    // the axis line.
    mfc::test::mouse(&dlg, mfc::WM_LBUTTONDBLCLK, {50, 256});
    EXPECT_EQ(dlg.m_nVPos, 3648);
}

TEST_F(CcdDialogTest, MaximiseAndRestoreLayTheLowerBandAndThePlotAnew) {
    CCcdDlg& dlg = open();
    EXPECT_EQ(dlg.m_nLeftMargin, 60);
    mfc::test::maximize(&dlg);
    EXPECT_EQ(dlg.m_nWindowState, 2);
    EXPECT_EQ(dlg.m_nLeftMargin, dlg.m_rcPlot.left + 40);
    // The grid has 32 columns and 16 rows; sizes that are whole multiples give every cell the same
    // whole number of window pixels.
    EXPECT_EQ(dlg.m_nPlotWidth % 32, 0);
    EXPECT_EQ(dlg.m_nPlotHeight % 16, 0);
    EXPECT_EQ(dlg.m_nCellWidth, dlg.m_nPlotWidth / 32);
    mfc::CRect client, group, exitButton;
    dlg.GetClientRect(&client);
    dlg.GetDlgItem(ccd::IDC_INSTRUMENT)->GetWindowRect(&group);
    // GetWindowRect answers in screen coordinates, so the rectangle is converted before it is
    // compared with the client area.
    dlg.ScreenToClient(&group);
    EXPECT_EQ(group.left, 10);
    EXPECT_EQ(group.right, client.Width() - 10);
    EXPECT_EQ(group.bottom, client.Height() - 10);
    mfc::test::restore(&dlg);
    EXPECT_EQ(dlg.m_nWindowState, 1);
    EXPECT_EQ(dlg.m_nLeftMargin, dlg.m_rcPlot.left + 30);
    mfc::BITMAP bm;
    // The memory bitmap must follow the plot back to its smaller size, not keep the maximised
    // width.
    dlg.m_bmpMem.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, dlg.m_rcPlot.Width());
}

TEST_F(CcdDialogTest, SystemMenuOpensTheAboutBox) {
    CCcdDlg& dlg = open();
    // FALSE asks for the window's own copy of the system menu; TRUE would reset it and drop the
    // added item.
    ASSERT_NE(dlg.GetSystemMenu(mfc::FALSE), nullptr);
    const auto& items = dlg.GetSystemMenu(mfc::FALSE)->Items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().id, ccd::IDM_ABOUTBOX);
    EXPECT_EQ(items.back().text, "关于 本软件(&A)...");
    bool shown = false;
    // Set up before the command is sent, because a modal box runs its own loop until it closes. A
    // click anywhere in the box, here at (10, 10), ends it.
    mfc::test::onNextModal([&](mfc::CDialog* about) {
        shown = about->Template().id == 100;
        mfc::test::mouse(about, mfc::WM_LBUTTONUP, {10, 10});
    });
    mfc::test::sysCommand(&dlg, ccd::IDM_ABOUTBOX);
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace ccd_test
