// Import, save, removal and the picture export of the records.
#include "CcdDlg.h"

#include "platform/profile/Profile.h"
#include "platform/runtime/Vb.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace ccd {

// Moves records between files and the slot table, exports the plot picture, and manages the check
// box and colour of each curve. One slot number indexes the record, its box and its colour, and
// the current slot is the one that removal acts on. An import fills a slot, then gives it a box;
// clicks on that box show, hide, select or recolour the curve. File dialogs run outside the state
// lock, and a redraw is asked for here only when no worker is running, since the worker redraws
// with its frames.
void CCcdDlg::OnImportData() {
    CFileDialog dlg(TRUE, "LCD", m_strDataDir + "*.lcd", OFN_HIDEREADONLY,
                    "DATA Files(*.lcd)|*.lcd||", this);
    if (dlg.DoModal() != IDOK) return;
    // Read the file before the table changes hands, so the worker waits only for
    // the swap.
    auto record = std::make_unique<CSpectrumData>(dlg.GetPathName());
    // Slot 0 is left out, and the lowest empty slot from 1 to 16 wins: with 1, 2 and 4 filled, the
    // record goes to 3. When all sixteen are filled, slot 17 takes it, replacing an earlier record
    // there.
    int slot = 17;
    {
        CSingleLock lock(&m_csState, TRUE);
        for (int s = 1; s <= 16; ++s) {
            if (!m_pData[s]) {
                slot = s;
                break;
            }
        }
        // A replaced record is destroyed by this assignment, so it must happen under the lock,
        // while the worker cannot be drawing it.
        m_pData[slot] = std::move(record);
        m_nCurrentSlot = slot;
    }
    if (!WorkerRunning()) RedrawPlot();
    CreateCurveCheck(slot);
}

// Saves the live record in slot 0, whichever curve is current, so that slot must be filled. The
// text is built under the lock and written after its release, so a slow disk does not hold up the
// worker.
void CCcdDlg::OnSaveData() {
    CFileDialog dlg(FALSE, "LCD", m_strDataDir + "*.lcd", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "Text File(*.lcd)|*.lcd|Excel File(*.xls)|*.xls|Data File(*.txt)|*.txt||",
                    this);
    if (dlg.DoModal() != IDOK) return;
    const std::string ext = dlg.GetFileExt();
    const std::string path = dlg.GetPathName();
    bool ok = true;
    if (ext == "txt" || ext == "xls") {
        // The same tab-separated text under either name.
        std::string table;
        {
            CSingleLock lock(&m_csState, TRUE);
            const Dispersion d = ReadCalibration(true);
            table = m_pData[0]->TableText(d.lambdaC, d.L, d.r, d.theta, d.c, d.k1, d.k2);
        }
        ok = platform::profile::writeFileAtomically(path, table);
    } else if (ext == "lcd") {
        std::string text;
        {
            CSingleLock lock(&m_csState, TRUE);
            text = m_pData[0]->LcdText();
        }
        ok = platform::profile::writeFileAtomically(path, text);
    } else {
        AfxMessageBox(English() ? "File type is not supported!" : "不支持文件类型！");
        return;
    }
    if (!ok)
        AfxMessageBox(English() ? "Cannot write the file " + path + "."
                                : "无法写入文件 " + path + "。");
}

void CCcdDlg::RemoveCurrentCurve() {
    const int slot = m_nCurrentSlot;
    // The live curve cannot be removed, and a slot without a box is already empty. A freed slot
    // can be filled again by a later import.
    if (slot == 0 || !m_pCurveCheck[slot]) return;
    m_pCurveCheck[slot]->DestroyWindow();
    m_pCurveCheck[slot].reset();
    m_pData[slot].reset();
    // The current slot stays on the empty one: a second Delete does nothing.
}

// Clipboard and file both get the one copy taken here, so frames drawn while the file dialog is
// open do not alter the picture. Cancelling that dialog leaves the picture on the clipboard.
void CCcdDlg::OnExportBitmap() {
    CBitmap copy;
    {
        CSingleLock lock(&m_csState, TRUE);
        copy.CopyFrom(m_bmpMem);
    }
    if (!OpenClipboard(this)) return;
    EmptyClipboard();
    SetClipboardBitmap(copy);
    CloseClipboard();
    CFileDialog dlg(FALSE, "bmp", m_strDataDir + "*.bmp", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "bmp Files(*.bmp)|*.bmp|All File(*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK) return;
    if (!SaveBitmapFile(copy, dlg.GetPathName()))
        AfxMessageBox(English() ? "Cannot write the file " + dlg.GetPathName() + "."
                                : "无法写入文件 " + dlg.GetPathName() + "。");
}

// Curve check boxes and their colours.

void CCcdDlg::LoadColorTable() {
    for (int n = 0; n < kSlotCount; ++n)
        m_clrCurve[n] = static_cast<COLORREF>(platform::profile::GetPrivateProfileInt(
            "Curves color table", "Color" + std::to_string(n), 8388608, m_strParIniPath));
}

// Writes the decimal number under the same key that LoadColorTable reads, so the two must change
// together.
void CCcdDlg::SaveColor(COLORREF color, int slot) {
    platform::profile::WritePrivateProfileString("Curves color table",
                                                 "Color" + std::to_string(slot),
                                                 std::to_string(color), m_strParIniPath);
}

void CCcdDlg::CreateCurveCheck(int slot) {
    CRect group;
    m_ctlCurves.GetWindowRect(&group);
    ScreenToClient(&group);
    // Boxes fill the group column by column. A height of 300 gives 300 / 24 - 1 = 11 rows, so slot
    // 13 lands in column 1, row 2. The minimum of 1 keeps the divisions below from dividing by
    // zero in a very low group.
    const int rows = std::max(1, group.Height() / 24 - 1);
    const int column = slot / rows, row = slot % rows;
    const std::string text =
        slot == 0 ? (English() ? "Dynamic line" : "动态线") : "data" + std::to_string(slot);
    // A reused slot still has its old box, which must go first because the new one takes the same
    // control id.
    if (m_pCurveCheck[slot]) {
        m_pCurveCheck[slot]->DestroyWindow();
        m_pCurveCheck[slot].reset();
    }
    auto box = std::make_unique<CColorCheckBox>(m_clrCurve[slot]);
    const int left = group.left + 78 * column + 16, top = group.top + 24 * row + 20;
    box->Create(text, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX,
                CRect(left, top, left + 68, top + 24), this, IDC_CURVE_CHECK + slot);
    box->SetFont(&m_font);
    // Wider than 68 where its text needs it (the live curve's name), as far as
    // the group's edge: the text shows whole in either language.
    CSize ideal;
    // With an ideal width of 90 and 80 left before the edge, the box becomes 80 wide; it never
    // gets narrower than 68.
    if (box->GetIdealSize(&ideal) && ideal.cx > 68)
        box->MoveWindow(left, top, std::max(68, std::min<int>(ideal.cx, group.right - 4 - left)),
                        24);
    box->SetCheck(BST_CHECKED);
    m_pCurveCheck[slot] = std::move(box);
    // The grating constants are read again here, with the redraw's default.
    const std::string sys = m_strParentDir + "/System.ini";
    CSingleLock lock(&m_csState, TRUE);
    for (int n = 1; n <= 3; ++n)
        m_dEmendation[n - 1] = platform::Val(platform::profile::GetPrivateProfileString(
            "Spectrometer operating", "Emendation" + std::to_string(n), "10000.000", sys));
}

std::string CCcdDlg::CurveCaption(int slot, bool shown) const {
    char text[64];
    if (English())
        std::snprintf(text, sizeof text, shown ? "Current:data%d(Show)" : "Current:data%d(Hidden)",
                      slot);
    else
        std::snprintf(text, sizeof text, shown ? "当前:data%d(显示)" : "当前:data%d(消隐)", slot);
    return text;
}

void CCcdDlg::OnCurveCheckClicked(int slot) {
    // An auto check box has already toggled when its click is reported, so this reads the new
    // state.
    const bool shown = m_pCurveCheck[slot] && m_pCurveCheck[slot]->GetCheck() == BST_CHECKED;
    {
        CSingleLock lock(&m_csState, TRUE);
        m_pData[slot]->SetShown(shown);
        m_nCurrentSlot = slot;
    }
    m_ctlCurves.SetWindowText(CurveCaption(slot, shown));
    if (!WorkerRunning()) RedrawPlot();
}

// Selects the curve without toggling it, and the selection stays even if the colour dialog is
// cancelled. The lock is released before that dialog opens, so the worker keeps running meanwhile.
void CCcdDlg::OnCurveCheckRightClick(int slot) {
    const bool shown = m_pCurveCheck[slot]->GetCheck() == BST_CHECKED;
    m_ctlCurves.SetWindowText(CurveCaption(slot, shown));
    {
        CSingleLock lock(&m_csState, TRUE);
        m_nCurrentSlot = slot;
    }
    CColorDialog dlg(0, 0, this);
    if (dlg.DoModal() != IDOK) return;
    {
        CSingleLock lock(&m_csState, TRUE);
        m_clrCurve[slot] = dlg.GetColor();
    }
    SaveColor(dlg.GetColor(), slot);
    // The slot may have been removed while the colour dialog was open.
    if (m_pCurveCheck[slot]) {
        m_pCurveCheck[slot]->m_clrMark = dlg.GetColor();
        m_pCurveCheck[slot]->Invalidate();
    }
    if (!WorkerRunning()) RedrawPlot();
}

} // namespace ccd
