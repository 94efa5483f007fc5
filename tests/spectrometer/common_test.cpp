// The module's helpers: range check, INI keys beside the program, text files.
#include "spectrometer/common/Boxes.h"
#include "spectrometer/common/BusyScope.h"
#include "spectrometer/common/Language.h"
#include "spectrometer/common/ModuleFunction.h"
#include "tests/support/Fixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using namespace moravel;

class ModuleHelpers : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The module's state is shared by the whole process. Without the reset, a language or
        // connection flag set in one test would carry over to the next.
        ResetModule();
    }
};

TEST_F(ModuleHelpers, CheckDataRange) {
    struct Case {
        const char *lo, *hi, *value;
        // Type 1 rounds before it compares: 3.4 becomes 3 and passes a limit of 3, 3.6 becomes 4
        // and fails. Type 4 keeps the fraction, so 50000.01 exceeds 50000.
        int type;
        bool ok;
        // Kept apart from ok because type 6, which the check does not know, is refused without a
        // box.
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
        // The recorder collects boxes over the rows, so it is emptied for a count of 0 or 1 to
        // hold.
        boxes_->clear();
        EXPECT_EQ(CheckDataRange(c.lo, c.hi, c.value, c.type), c.ok)
            << c.value << " type " << c.type;
        // An ASSERT, since shown[0] is read below and does not exist in an empty list.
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
    // Comparing the whole file fixes its form: CRLF line ends, no blanks around the equals sign,
    // and no trace of the lookup of "Missing".
    EXPECT_EQ(readFile("System.ini"), "[LanguageSet]\r\nLanguage=1\r\n");

    // The CCD program's file lies in its subfolder; its name is matched without case.
    writeFile("Lumivex/SystemPar.INI", "[Language setting]\r\nLanguage=0\r\n");
    EXPECT_TRUE(WriteCcdIni("Language setting", "Language", "1", "SystemPar.ini"));
    // Read under the existing spelling: the write has to land in this file and not create a second
    // one named SystemPar.ini beside it, which a case-sensitive file system would allow.
    EXPECT_EQ(readFile("Lumivex/SystemPar.INI"), "[Language setting]\r\nLanguage=1\r\n");
}

TEST_F(ModuleHelpers, FilterCharsAndTextFiles) {
    // The second argument lists the characters to keep, so the carriage returns and "OK" drop out.
    EXPECT_EQ(FilterChars("1234\rOK\r", "0123456789"), "1234");
    EXPECT_EQ(FilterChars("", "0123456789"), "");

    const auto f = path("a.bak");
    EXPECT_EQ(ReadTextFile(f), "");
    // The last argument chooses between appending (true) and replacing (false). After "one" and
    // "two" the file holds two lines; "three", written with false, leaves only itself. Every write
    // ends its line with CRLF.
    WriteTextFile("one", f, true);
    WriteTextFile("two", f, true);
    EXPECT_EQ(ReadTextFile(f), "one\r\ntwo\r\n");
    WriteTextFile("three", f, false);
    EXPECT_EQ(ReadTextFile(f), "three\r\n");
    WriteTextFile("x", path("missing/dir/f.txt"), false); // silent
    EXPECT_TRUE(boxes_->shown.empty());
}

// The two language rules part for a mode that the language commands never
// write; each box of a procedure's error names it in the wording it keeps.
TEST_F(ModuleHelpers, LanguageRulesAndProcedureErrorBoxes) {
    // Mode 2 is the row that separates the rules: messages are Chinese for 0 alone, the window is
    // English for 1 alone. The two error wordings differ in English only; in Chinese both put the
    // procedure's name before the same words.
    const struct {
        int mode;
        bool messages, window;
        const char *shortText, *callingText;
    } cases[] = {
        {0, false, false, "Delay发生错误！", "ReAnchor发生错误！"},
        {1, true, true, "Delay error!", "Error in calling function ReAnchor."},
        {2, true, false, "Delay error!", "Error in calling function ReAnchor."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Module().IntLanguageMode = c.mode;
        EXPECT_EQ(MessagesAreEnglish(), c.messages);
        EXPECT_EQ(WindowIsEnglish(), c.window);
        EXPECT_EQ(Lang("中", "en"), c.messages ? "en" : "中");
        EXPECT_EQ(WindowLang("中", "en"), c.window ? "en" : "中");
        boxes_->clear();
        ProcedureErrorBox("Delay", ErrorWording::Short);
        ProcedureErrorBox("ReAnchor", ErrorWording::Calling);
        ASSERT_EQ(boxes_->prompts(), (std::vector<std::string>{c.shortText, c.callingText}));
        for (const auto& box : boxes_->shown) {
            EXPECT_EQ(box.buttons, platform::vbInformation);
            EXPECT_EQ(box.title, std::string());
        }
    }
}

TEST_F(ModuleHelpers, DemoRefusalAndBusyScope) {
    // A connected spectrometer lets the caller go on without a box. Otherwise the function returns
    // true and has already told the user, so a caller has nothing to add.
    Module().BlnSpecConnected = true;
    EXPECT_FALSE(RefusedInDemo());
    EXPECT_TRUE(boxes_->shown.empty());
    Module().BlnSpecConnected = false;
    EXPECT_TRUE(RefusedInDemo());
    EXPECT_EQ(boxes_->prompts(), std::vector<std::string>{"Demo模式下没有此功能！"});

    // The guard is set inside and clear after, also when an error ends the
    // procedure; the caller's box then finds the link free.
    bool busy = false;
    // Copies the flag while the scope lives. After the throw busy is clear again and could not
    // show that it had ever been set.
    bool inside = false;
    try {
        // The scope changes busy itself, so busy is declared outside the try block and outlives
        // it. Unwinding destroys the scope before the handler's body runs, which is why the
        // handler already sees false.
        BusyScope scope(busy);
        inside = busy;
        throw std::runtime_error("port");
    } catch (const std::runtime_error&) {
        EXPECT_FALSE(busy);
    }
    EXPECT_TRUE(inside);
}
