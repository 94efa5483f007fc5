// Wavelengths, the record and its files.
#include "ccd/SpectrumData.h"
#include "ccd/Wavelength.h"
#include "tests/support/Fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using testing_support::PlatformTest;

// The centre index 1824 belongs to 500 nm, so the expected values below can be read as distances
// from that point.
ccd::Dispersion example() {
    ccd::Dispersion d;
    d.r = 1200;
    d.lambdaC = 500;
    d.theta = ccd::GratingTheta(500, 1200);
    d.c = 1824;
    d.L = 3000;
    d.k1 = 1.5;
    d.k2 = 0.001;
    return d;
}

TEST(Wavelength, FormulaAtTheCentreAndAcrossTheRecord) {
    const auto d = example();
    // Index 2124 lies 300 pixels past the centre. Index 0 gives a negative number, which is shown
    // as it is and not cut off at zero.
    const std::pair<int, const char*> cases[] = {
        {1824, "500.00"}, {2124, "606.06"}, {3647, "993.79"}, {0, "-139.49"}};
    for (const auto& [p, text] : cases)
        EXPECT_EQ(ccd::FormatWavelength(ccd::Wavelength(d, p, false)), text) << p;
    // The correction vanishes at the set wavelength and scales the distance from it.
    EXPECT_NEAR(ccd::Wavelength(d, 1824, true), 500.0, 1e-9);
    const double plain = ccd::Wavelength(d, 2124, false);
    // The 0.5 is k2 times the set wavelength, 0.001 * 500. The factor is thus 1.5 - 0.5 = 1, which
    // adds the distance once more: about 606.06 becomes about 712.13.
    EXPECT_NEAR(ccd::Wavelength(d, 2124, true), plain + (1.5 - 0.5) * (plain - 500), 1e-9);
    EXPECT_NEAR(ccd::GratingTheta(500, 1200), std::asin(500.0 / 1200), 1e-12);
    // Without the instrument's data there is no wavelength to show.
    ccd::Dispersion none;
    // With a line density of 0 there is no usable angle, and the text must come out empty, as for
    // a NaN.
    none.theta = ccd::GratingTheta(500, 0);
    EXPECT_EQ(ccd::FormatWavelength(ccd::Wavelength(none, 100, false)), "");
    EXPECT_EQ(ccd::FormatWavelength(std::nan("")), "");
}

class SpectrumFileTest : public PlatformTest {};

TEST_F(SpectrumFileTest, LcdRoundTripKeepsTheBytes) {
    std::vector<std::uint16_t> pixels(3648);
    // The largest value is 3647 * 17 = 61999, so nothing wraps at 16 bits and each pixel differs
    // from the others; a shifted or lost entry would show.
    for (int i = 0; i < 3648; ++i)
        pixels[i] = static_cast<std::uint16_t>(i * 17);
    ccd::CSpectrumData live;
    ASSERT_TRUE(live.Create(3648, 16, pixels.data()));
    ASSERT_TRUE(live.SaveLcd(path("a.lcd")));
    const std::string bytes = readFile("a.lcd");
    // The keys are compared as raw bytes, hence the escapes. A hex digit directly after one would
    // be taken into it, so mind what follows when editing.
    const std::string head = "[CCD\xB2\xCE\xCA\xFD]\r\n\xBF\xED\xB6\xC8=3648\r\n"
                             "\xCE\xBB\xCA\xFD=16\r\n\xD1\xD5\xC9\xAB=0\r\n"
                             "[CCD\xCA\xFD\xBE\xDD]\r\nD[0]=0\r\n";
    EXPECT_EQ(bytes.substr(0, head.size()), head);
    EXPECT_NE(bytes.find("\r\nD[2]=34\r\n"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 15), "D[3647]=61999\r\n");

    ccd::CSpectrumData back(path("a.lcd"));
    EXPECT_EQ(back.m_nWidth, 3648);
    EXPECT_EQ(back.m_nBits, 16);
    EXPECT_EQ(back.m_clrLine, 0u);
    EXPECT_TRUE(back.IsShown());
    // Saving the loaded record again shows that neither reading nor writing drops anything.
    ASSERT_TRUE(back.SaveLcd(path("b.lcd")));
    EXPECT_EQ(readFile("b.lcd"), bytes);
}

TEST_F(SpectrumFileTest, ImportTakesDefaultsAndWrapsValues) {
    writeFile("odd.lcd", "[ccd\xB2\xCE\xCA\xFD]\n\xBF\xED\xB6\xC8 = 8\n[CCD\xCA\xFD\xBE\xDD]\n"
                         "D[5]=70000\nd[0]=-1\nD[1]=12abc\n");
    ccd::CSpectrumData odd(path("odd.lcd"));
    ASSERT_EQ(odd.m_nWidth, 8);
    EXPECT_EQ(odd.m_nBits, 14);
    EXPECT_EQ(odd.m_clrLine, 16711680u);
    // Values wrap at 16 bits: -1 becomes 65535 and 70000 - 65536 is 4464. Reading 12abc stops at
    // the letters and gives 12, and entries not in the file get 1024. Section and key names match
    // in either case.
    EXPECT_EQ(std::vector<std::uint16_t>(odd.m_hPixels.begin(), odd.m_hPixels.begin() + 8),
              (std::vector<std::uint16_t>{65535, 12, 1024, 1024, 1024, 4464, 1024, 1024}));

    writeFile("plain.txt", "nothing of a spectrum\n");
    ccd::CSpectrumData plain(path("plain.txt"));
    // A file with none of the sections is no error: it gives a full-width record of defaults and
    // no message box.
    EXPECT_EQ(plain.m_nWidth, 3648);
    ASSERT_EQ(plain.m_hPixels.size(), 3648u);
    EXPECT_EQ(plain.m_hPixels[0], 1024);
    EXPECT_EQ(plain.m_hPixels[3647], 1024);
    EXPECT_TRUE(boxes_->shown.empty());
}

TEST_F(SpectrumFileTest, DamagedWidthLeavesAnEmptyRecordAndSaysSo) {
    // One width is negative, the other too large for 32 bits; both must end with width 0 and no
    // pixels.
    for (const char* width : {"-5", "99999999999"}) {
        boxes_->clear();
        writeFile("bad.lcd", std::string("[CCD\xB2\xCE\xCA\xFD]\r\n\xBF\xED\xB6\xC8=") + width);
        ccd::CSpectrumData bad(path("bad.lcd"));
        EXPECT_FALSE(bad.HasPixels()) << width;
        EXPECT_EQ(bad.m_nWidth, 0);
        EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"装入*.LCD时内存分配错误 !"});
    }
}

TEST_F(SpectrumFileTest, NewRecordAndItsTable) {
    ccd::CSpectrumData bg;
    ASSERT_TRUE(bg.Create(3648, 16, nullptr));
    // The buffer has 256 entries beyond the record. Index 3647 is the last pixel and holds the
    // fill value 3648, while index 3648 is already the spare part and holds 0.
    EXPECT_EQ(bg.m_hPixels.size(), 3648u + 256u);
    EXPECT_EQ(bg.m_hPixels[3647], 3648);
    EXPECT_EQ(bg.m_hPixels[3648], 0);

    const auto d = example();
    ASSERT_TRUE(bg.SaveTable(path("t.txt"), d.lambdaC, d.L, d.r, d.theta, d.c, d.k1, d.k2));
    const std::string text = readFile("t.txt");
    EXPECT_EQ(text.substr(0, 15), "Counts = 3648\r\n");
    EXPECT_EQ(text.substr(15, 2), "\r\n");
    const std::string at1824 = ccd::FormatWavelength(ccd::Wavelength(d, 1824, true));
    EXPECT_NE(text.find("\r\n" + at1824 + "\t3648\r\n"), std::string::npos);
    // 3648 rows, the Counts line and the blank line after it make 3650.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3650);
    // A folder that does not exist makes the save return false.
    EXPECT_FALSE(bg.SaveTable(folder_ + "/no/such/dir/t.txt", 0, 1, 1, 0, 1, 1, 1));
}

} // namespace
