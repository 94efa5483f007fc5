// Drawing into bitmaps, the .bmp file, the clipboard and the colour dialog.
#include "platform/mfc/Afx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace mfc;

namespace {
// Checks drawing by reading back pixels, file bytes and what the clipboard and colour dialog
// services were given. The drawing tests use a Canvas, a bitmap already selected into a memory
// context, so what is drawn through `dc` can be read from `bmp`. The clipboard and colour dialog
// tests install a scripted service and must put the old one back at the end, as it is shared by
// the whole process.
struct Canvas {
    Canvas(int w, int h) {
        bmp.CreateBitmap(w, h);
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bmp);
    }
    // Declared before `dc`, so the context is destroyed first, while the bitmap selected into it
    // still exists.
    CBitmap bmp;
    CDC dc;
};
// Reads four bytes, lowest first, so 78 is stored as 78, 0, 0, 0. The caller must make sure that
// at + 3 is inside the vector. The top byte is cast before the shift because 128 or more would not
// fit a signed int.
std::uint32_t le32(const std::vector<BYTE>& v, std::size_t at) {
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) |
           (static_cast<std::uint32_t>(v[at + 3]) << 24);
}
} // namespace

TEST(MfcGdi, LinesLeaveOutTheirLastPointAndFillsClip) {
    Canvas c(8, 4);
    c.dc.FillSolidRect(CRect(-3, -3, 100, 100), RGB(1, 2, 3));
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    c.dc.SelectObject(&pen);
    c.dc.MoveTo(1, 1);
    c.dc.LineTo(5, 1);
    EXPECT_EQ(c.bmp.GetPixel(0, 1), RGB(1, 2, 3));
    EXPECT_EQ(c.bmp.GetPixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.bmp.GetPixel(4, 1), RGB(255, 0, 0));
    EXPECT_EQ(c.bmp.GetPixel(5, 1), RGB(1, 2, 3));
    // x runs from 0 to 7, so 8 is the first column outside.
    EXPECT_EQ(c.bmp.GetPixel(8, 1), CLR_INVALID);
}

TEST(MfcGdi, BitmapFileIs32BitsBottomUpWithItsHeaders) {
    Canvas c(3, 2);
    c.dc.FillSolidRect(0, 0, 3, 1, RGB(10, 20, 30)); // top row
    // This overload takes a width and height, not a right and bottom edge: y = 1 with height 1 is
    // the second row.
    c.dc.FillSolidRect(0, 1, 3, 1, RGB(40, 50, 60)); // bottom row
    const auto v = BitmapFileBytes(c.bmp);
    // 14 bytes of file header and 40 of info header make 54. Rows of 3 pixels at 4 bytes need no
    // padding, so the whole is 54 + 24 = 78.
    ASSERT_EQ(v.size(), 54u + 3 * 4 * 2);
    EXPECT_EQ(v[0], 'B');
    EXPECT_EQ(v[1], 'M');
    const std::vector<std::pair<std::size_t, std::uint32_t>> header{
        {2, 78}, {6, 0}, {10, 54}, {14, 40}, {18, 3}, {22, 2}, {30, 0}, {34, 24}};
    for (auto [at, value] : header)
        EXPECT_EQ(le32(v, at), value) << "offset " << at;
    EXPECT_EQ(v[26], 1);
    EXPECT_EQ(v[28], 32);
    // The first row in the file is the bitmap's last: blue, green, red, 0.
    EXPECT_EQ(std::vector<BYTE>(v.begin() + 54, v.begin() + 58),
              (std::vector<BYTE>{60, 50, 40, 0}));
    // One row of 12 bytes further on, 54 + 12 = 66, comes the top row.
    EXPECT_EQ(std::vector<BYTE>(v.begin() + 66, v.begin() + 70),
              (std::vector<BYTE>{30, 20, 10, 0}));

    const auto dir =
        std::filesystem::temp_directory_path() / ("mfc-gdi-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = (dir / "plot.bmp").string();
    ASSERT_TRUE(SaveBitmapFile(c.bmp, path));
    std::ifstream in(path, std::ios::binary);
    std::vector<BYTE> onDisk((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(onDisk, v);
    std::filesystem::remove_all(dir);
}

TEST(MfcGdi, AMemoryContextDrawsTextOnAWorkerThread) {
    Canvas c(120, 30);
    std::thread t([&] {
        c.dc.FillSolidRect(0, 0, 120, 30, RGB(255, 255, 255));
        c.dc.SetTextColor(RGB(0, 0, 0));
        c.dc.TextOut(2, 2, "500.00");
    });
    t.join();
    // Counts pixels that are not white instead of comparing a picture, so the test does not depend
    // on the font or its smoothing.
    int dark = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            dark += c.bmp.GetPixel(x, y) != RGB(255, 255, 255);
    EXPECT_GT(dark, 0);
    EXPECT_GT(c.dc.GetTextExtent("500.00").cx, 0);
}

TEST(MfcClipboard, APictureGoesThereUnlessAnotherProgramHoldsIt) {
    auto clip = std::make_shared<RecordingClipboard>();
    auto old = setClipboardService(clip);
    Canvas c(2, 1);
    c.dc.SetPixel(1, 0, RGB(1, 2, 3));
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    SetClipboardBitmap(c.bmp);
    CloseClipboard();
    ASSERT_TRUE(clip->picture);
    // The first pixel was never drawn and is 0 from the bitmap's creation. Values are 0xRRGGBB.
    EXPECT_EQ(clip->picture->pixels, (std::vector<std::uint32_t>{0x000000, 0x010203}));
    clip->heldByOther = true;
    EXPECT_FALSE(OpenClipboard());
    setClipboardService(old);
}

TEST(MfcColorDialog, AnswersThroughTheService) {
    auto script = std::make_shared<ScriptedColorDialog>();
    auto old = setColorDialogService(script);
    // One answer is used per dialog, in order; nullopt stands for Cancel.
    script->answers = {RGB(1, 2, 3), std::nullopt};
    CColorDialog ok;
    EXPECT_EQ(ok.DoModal(), IDOK);
    EXPECT_EQ(ok.GetColor(), RGB(1, 2, 3));
    CColorDialog cancel(RGB(9, 9, 9), CC_RGBINIT);
    EXPECT_EQ(cancel.DoModal(), IDCANCEL);
    ASSERT_EQ(script->shown.size(), 2u);
    EXPECT_FALSE(script->shown[0].initial);
    EXPECT_EQ(script->shown[1].initial, RGB(9, 9, 9));
    setColorDialogService(old);
}
