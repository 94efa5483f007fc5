// The module's helpers: range check, INI keys beside the program, text files.
#include "spectrometer/common/ModuleFunction.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>

using namespace moravel;

class ModuleHelpers : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ResetModule();
    }
};

TEST_F(ModuleHelpers, CheckDataRange) {
    struct Case {
        const char *lo, *hi, *value;
        int type;
        bool ok;
        bool box;
    } cases[] = {
        {"1", "3", "1", 1, true, false},
        {"1", "3", "3", 1, true, false},
        {"1", "3", "0", 1, false, true},
        {"1", "3", "4", 1, false, true},
        {"1", "3", "3.4", 1, true, false},
        {"1", "3", "3.6", 1, false, true},
        {"1", "3", "2.5", 1, true, false},
        {"0", "50000", "50000", 4, true, false},
        {"0", "50000", "50000.01", 4, false, true},
        {"0", "255", "300", 1, false, true},
        {"0", "100", "abc", 3, false, true},
        {"0", "100", "", 5, false, true},
        {"1", "3", "2", 6, false, false},
        {"-10", "10", "-10", 2, true, false},
        {"0", "40000", "40000", 2, false, true}, // beyond the Integer type itself
        {"200x", "650", "199", 5, false, true},  // limits are read by their leading number
    };
    for (const auto& c : cases) {
        boxes_->clear();
        EXPECT_EQ(CheckDataRange(c.lo, c.hi, c.value, c.type), c.ok)
            << c.value << " type " << c.type;
        ASSERT_EQ(boxes_->shown.size(), c.box ? 1u : 0u) << c.value;
        if (c.box) {
            EXPECT_EQ(boxes_->shown[0].prompt, "The data is not correct. Please confirm.");
            EXPECT_EQ(boxes_->shown[0].buttons, platform::vbOKOnly);
            EXPECT_EQ(boxes_->shown[0].title, std::string());
        }
    }
}

TEST_F(ModuleHelpers, IniKeysBesideTheProgram) {
    EXPECT_EQ(ReadIni("LanguageSet", "Language", "System.ini"), ""); // no file
    EXPECT_TRUE(WriteIni("LanguageSet", "Language", "1", "System.ini"));
    EXPECT_EQ(ReadIni("LanguageSet", "Language", "System.ini"), "1");
    EXPECT_EQ(ReadIni("LanguageSet", "Missing", "System.ini"), "");
    EXPECT_EQ(readFile("System.ini"), "[LanguageSet]\r\nLanguage=1\r\n");

    // The CCD program's file lies in its subfolder; its name is matched without case.
    writeFile("Lumivex/SystemPar.INI", "[Language setting]\r\nLanguage=0\r\n");
    EXPECT_TRUE(WriteCcdIni("Language setting", "Language", "1", "SystemPar.ini"));
    EXPECT_EQ(readFile("Lumivex/SystemPar.INI"), "[Language setting]\r\nLanguage=1\r\n");
}

TEST_F(ModuleHelpers, FilterCharsAndTextFiles) {
    EXPECT_EQ(FilterChars("1234\rOK\r", "0123456789"), "1234");
    EXPECT_EQ(FilterChars("", "0123456789"), "");

    const auto f = path("a.bak");
    EXPECT_EQ(ReadTextFile(f), "");
    WriteTextFile("one", f, true);
    WriteTextFile("two", f, true);
    EXPECT_EQ(ReadTextFile(f), "one\r\ntwo\r\n");
    WriteTextFile("three", f, false);
    EXPECT_EQ(ReadTextFile(f), "three\r\n");
    WriteTextFile("x", path("missing/dir/f.txt"), false); // silent
    EXPECT_TRUE(boxes_->shown.empty());
}
