// Strict conversion of texts to numbers, and numbers that ignore the locale.
#include "platform/profile/Profile.h"
#include "platform/runtime/Strict.h"
#include "platform/runtime/Vb.h"
#include "tests/support/Fixture.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace platform;

// Runs a table of texts through the four strict converters, then checks parsing, formatting and a
// profile file round trip while the C locale has a decimal comma. An empty optional in the table
// means that converter must refuse the text. The fixture switches the process-wide locale after
// the base set-up and restores it before the base tear-down, so later tests are not affected.
TEST(Strict, TakesOnlyAWholeNumberThatFitsTheType) {
    struct Case {
        const char* text;
        std::optional<double> dbl;
        std::optional<float> sng;
        std::optional<std::int16_t> integer;
        std::optional<std::int32_t> lng;
    } cases[] = {
        {"12", 12, 12.f, 12, 12},
        {"  -7 \r\n", -7, -7.f, -7, -7},
        {"\t+3", 3, 3.f, 3, 3},
        {"546.07", 546.07, 546.07f, {}, {}},
        {".5", 0.5, 0.5f, {}, {}},
        {"5.", 5, 5.f, {}, {}},
        {"2E3", 2000, 2000.f, {}, {}},
        {"1e-3", 0.001, 0.001f, {}, {}},
        {"32768", 32768, 32768.f, {}, 32768},
        {"-32768", -32768, -32768.f, -32768, -32768},
        {"2147483648", 2147483648.0, 2147483648.f, {}, {}},
        {"1e40", 1e40, {}, {}, {}},
        {"1e400", {}, {}, {}, {}},
        {"1,5", {}, {}, {}, {}},
        {"12abc", {}, {}, {}, {}},
        {"1 2", {}, {}, {}, {}},
        {"", {}, {}, {}, {}},
        {"  ", {}, {}, {}, {}},
        {"-", {}, {}, {}, {}},
        {"+-1", {}, {}, {}, {}},
        {"1e", {}, {}, {}, {}},
        {"inf", {}, {}, {}, {}},
        {"nan", {}, {}, {}, {}},
        {"0x10", {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // Both sides are optionals, so one exact comparison covers value and refusal: "32768" must
        // fill dbl, sng and lng but leave integer empty.
        EXPECT_EQ(StrictDouble(c.text), c.dbl);
        EXPECT_EQ(StrictSingle(c.text), c.sng);
        EXPECT_EQ(StrictInteger(c.text), c.integer);
        EXPECT_EQ(StrictLong(c.text), c.lng);
    }
    // The largest Single and what rounds to it are Singles; beyond is not.
    EXPECT_EQ(StrictSingle("3.4028234e38"), std::numeric_limits<float>::max());
    EXPECT_FALSE(StrictSingle("3.5e38"));
}

// The numbers the program reads and writes keep '.' under a desktop locale whose
// decimal mark is a comma (the toolkit takes the locale from the environment).
class CommaLocale : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // A null name only queries. The result is copied because a later setlocale may overwrite
        // the returned buffer.
        saved_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
            if (std::setlocale(LC_ALL, name)) return;
        // The test body is skipped but TearDown still runs, which works because saved_ is already
        // set.
        GTEST_SKIP() << "no comma-decimal locale installed";
    }
    void TearDown() override {
        std::setlocale(LC_ALL, saved_.c_str());
        PlatformTest::TearDown();
    }
    std::string saved_;
};

TEST_F(CommaLocale, NumbersKeepTheDecimalPoint) {
    // Without this the checks below could pass under a locale that uses a point.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    EXPECT_DOUBLE_EQ(Val("546.07\r"), 546.07);
    EXPECT_DOUBLE_EQ(Val("2.5E2"), 250);
    EXPECT_EQ(ParseNumber("1.5"), 1.5);
    // A parser that followed this locale would take the comma and give 1.5.
    EXPECT_FALSE(ParseNumber("1,5"));
    EXPECT_EQ(StrictSingle("0.25"), 0.25f);
    EXPECT_EQ(Format(1666.6667, "0.000"), "1666.667");
    EXPECT_EQ(StrSingle(1666.667f), "1666.667");
    EXPECT_EQ(StrDouble(1e-5), "1E-05");
    EXPECT_EQ(StrDouble(2.5e20), "2.5E+20");
    EXPECT_EQ(CInt(std::string_view("2.5")), 2);

    const std::string f = path("System.ini");
    ASSERT_TRUE(profile::WritePrivateProfileString("S", "Step", StrSingle(1666.667f), f));
    EXPECT_EQ(readFile("System.ini"), "[S]\r\nStep=1666.667\r\n");
    // The text is what survives, not the Single: widened directly, 1666.667f would be
    // 1666.6669921875 and fail here.
    EXPECT_DOUBLE_EQ(Val(profile::GetPrivateProfileString("S", "Step", "", f)), 1666.667);
}
