// INI files with the Windows profile rules.
#include "platform/profile/Profile.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

using namespace platform::profile;

class ProfileTest : public testing_support::PlatformTest {};

TEST_F(ProfileTest, ReadsMatchNamesWithoutCaseAndTrimBlanks) {
    writeFile(
        "System.ini",
        "; comment\r\n[ScanSet]\r\n  Start1 =  200 \r\nEnd1=\"650\"\r\n[Other]\r\nStart1=9\r\n");
    const auto f = path("system.INI"); // the file name too
    EXPECT_EQ(GetPrivateProfileString("scanset", "START1", "x", f), "200");
    EXPECT_EQ(GetPrivateProfileString("ScanSet", "End1", "x", f), "650");
    EXPECT_EQ(GetPrivateProfileString("ScanSet", "Missing", "dflt", f), "dflt");
    EXPECT_EQ(GetPrivateProfileString("NoSection", "Start1", "", f), "");
    EXPECT_EQ(GetPrivateProfileString("ScanSet", "Start1", "", path("nofile.ini")), "");
    EXPECT_EQ(GetPrivateProfileInt("Other", "Start1", 5, f), 9);
    EXPECT_EQ(GetPrivateProfileInt("Other", "Nope", 5, f), 5);
}

TEST_F(ProfileTest, LongValuesAreCutToTheBuffer) {
    writeFile("a.ini", "[s]\nk=" + std::string(300, 'x') + "\n");
    EXPECT_EQ(GetPrivateProfileString("s", "k", "", path("a.ini")).size(), 254u);
}

TEST_F(ProfileTest, WritesCreateWhatIsMissingAndKeepEveryOtherLine) {
    const auto f = path("Sys.ini");
    ASSERT_TRUE(WritePrivateProfileString("A", "k1", "1", f));
    EXPECT_EQ(readFile("Sys.ini"), "[A]\r\nk1=1\r\n");
    writeFile("Sys.ini", "; keep me\n[A]\nk1=1\n\n[B]\nx = 5\n");
    ASSERT_TRUE(WritePrivateProfileString("a", "K2", "two", f));
    ASSERT_TRUE(WritePrivateProfileString("B", "X", "6", f));
    ASSERT_TRUE(WritePrivateProfileString("C", "new", "n", f));
    EXPECT_EQ(readFile("Sys.ini"),
              "; keep me\r\n[A]\r\nk1=1\r\nK2=two\r\n\r\n[B]\r\nX=6\r\n[C]\r\nnew=n\r\n");
}

TEST_F(ProfileTest, AFailingWriteReportsFalse) {
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", path("no/such/folder/x.ini")));
}
