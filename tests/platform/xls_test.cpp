// The spreadsheet writer, read back cell for cell by an independent reader.
#include "platform/files/XlsWriter.h"
#include "tests/support/Fixture.h"
#include "tests/support/XlsRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

using namespace platform::files;
using testing_support::ReadCell;
using testing_support::ReadSheet;

namespace {

// Writes tables to .xls files and compares what the reader returns with a model built from the
// same table. The model comes from expected(), and expectReadsBack() does the write, the read and
// the comparison, stopping at the first row that differs. The tests feed it odd values, long
// strings and tables too long for one sheet; the last one calls the writer directly to check
// failures and replacement.
class Xls : public testing_support::PlatformTest {
protected:
    // What a reader must see: the table's rows split over sheets, every
    // sheet starting with the header rows, each row padded to the widest.
    static std::vector<ReadSheet> expected(const XlsTable& t) {
        // Must lie between 0 and the number of rows, because the header loop below indexes t.rows
        // unchecked, and stay below kXlsMaxRows so that perSheet is positive.
        const std::size_t header = static_cast<std::size_t>(t.headerRows);
        // The header is repeated on every sheet, so it uses up part of each sheet's row limit.
        const std::size_t perSheet = kXlsMaxRows - header;
        std::vector<ReadSheet> out;
        // The out.empty() test forces one pass when there are no data rows, so a header alone
        // still gives Sheet1.
        for (std::size_t first = header; first < t.rows.size() || out.empty(); first += perSheet) {
            ReadSheet s;
            s.name = "Sheet" + std::to_string(out.size() + 1);
            std::vector<const XlsRow*> rows;
            for (std::size_t r = 0; r < header; ++r)
                rows.push_back(&t.rows[r]);
            for (std::size_t r = first; r < std::min(t.rows.size(), first + perSheet); ++r)
                rows.push_back(&t.rows[r]);
            // Width is taken per sheet, header included, so a wide row pads only the sheet it
            // lands on.
            std::size_t width = 0;
            for (auto* r : rows)
                width = std::max(width, r->size());
            for (auto* r : rows) {
                std::vector<ReadCell> row;
                for (std::size_t c = 0; c < width; ++c) {
                    if (c >= r->size()) {
                        row.emplace_back(std::monostate{});
                    } else if (auto* d = std::get_if<double>(&(*r)[c])) {
                        // NaN and the infinities are expected back as empty cells.
                        if (std::isfinite(*d))
                            row.emplace_back(*d);
                        else
                            row.emplace_back(std::monostate{});
                    } else if (auto* str = std::get_if<std::string>(&(*r)[c])) {
                        row.emplace_back(*str);
                    } else {
                        row.emplace_back(std::monostate{});
                    }
                }
                s.rows.push_back(std::move(row));
            }
            // A reader sees no trailing rows that hold nothing.
            while (!s.rows.empty() &&
                   std::all_of(s.rows.back().begin(), s.rows.back().end(), [](const ReadCell& c) {
                       // An empty string counts as content; only monostate is blank. Blank rows
                       // between filled ones stay, since trimming stops at the first row with
                       // content.
                       return std::holds_alternative<std::monostate>(c);
                   }))
                s.rows.pop_back();
            out.push_back(std::move(s));
        }
        return out;
    }

    void expectReadsBack(const XlsTable& t, const std::string& file) {
        std::string error;
        ASSERT_TRUE(writeXls(file, t, &error)) << error;
        const auto got = testing_support::readXls(file);
        ASSERT_TRUE(got.has_value()) << "the reader refused " << file;
        const auto want = expected(t);
        ASSERT_EQ(got->size(), want.size());
        for (std::size_t s = 0; s < want.size(); ++s) {
            EXPECT_EQ((*got)[s].name, want[s].name);
            // Fatal, because the loop below indexes the rows read by the expected count.
            ASSERT_EQ((*got)[s].rows.size(), want[s].rows.size()) << "sheet " << s;
            for (std::size_t r = 0; r < want[s].rows.size(); ++r)
                if ((*got)[s].rows[r] != want[s].rows[r]) {
                    // One report is enough; a shifted sheet could otherwise print tens of
                    // thousands of failures.
                    ADD_FAILURE() << "sheet " << s << " row " << r << " differs";
                    return;
                }
        }
    }
};

TEST_F(Xls, CellsReadBackExactly) {
    XlsTable t;
    t.headerRows = 1;
    t.rows.push_back(
        {std::string("X1"), std::string("曲线 1"), std::string("X2"), std::string("Spectrum – ß")});
    const double cases[] = {0.0,
                            -0.0,
                            0.1,
                            546.07,
                            -1234.5678,
                            1e-300,
                            1.7976931348623157e308,
                            std::numeric_limits<double>::denorm_min(),
                            123456789012345.0};
    // For the largest double, v * 3 overflows to infinity, so that row also covers a non-finite
    // cell.
    for (double v : cases)
        t.rows.push_back({v, -v, std::string("t"), v * 3});
    // Rows of unequal length, an empty cell inside, a value that is not a number.
    t.rows.push_back({1.0, {}, 2.0});
    // The 4.0 must stay in the second column although the cell before it comes back empty.
    t.rows.push_back({std::numeric_limits<double>::quiet_NaN(), 4.0});
    t.rows.push_back({std::string()});
    t.rows.push_back({5.0});
    expectReadsBack(t, path("cells.xls"));
}

TEST_F(Xls, ManyAndLongStringsCrossRecordBoundaries) {
    XlsTable t;
    std::string longText;
    // Gives 6000 characters, half of them outside Latin-1. As UTF-16 that is 12000 bytes, more
    // than the 8224 a single BIFF8 record can hold.
    for (int i = 0; i < 6000; ++i)
        longText += (i % 2) ? "谱" : "a";
    t.rows.push_back({longText, std::string("after the long one")});
    for (int i = 0; i < 3000; ++i)
        t.rows.push_back({std::string("series ") + std::to_string(i) + " 波长", double(i)});
    // The same long text again, after thousands of other strings, must still read back whole.
    t.rows.push_back({longText});
    expectReadsBack(t, path("strings.xls"));
}

TEST_F(Xls, ALongTableGoesOnToFurtherSheetsWithItsHeader) {
    struct Case {
        int dataRows;
        int headerRows;
        // Counted by hand for 65536 rows a sheet. With one header row 65535 data rows fit, so
        // 140000 fill two sheets and leave 8930 for a third.
        std::size_t sheets;
    } cases[] = {{65535, 1, 1}, {65536, 1, 2},  {70000, 1, 2},
                 {65536, 0, 1}, {140000, 1, 3}, {0, 1, 1}};
    for (const auto& c : cases) {
        XlsTable t;
        t.headerRows = c.headerRows;
        if (c.headerRows) t.rows.push_back({std::string("Wavelength"), std::string("Signal")});
        for (int i = 0; i < c.dataRows; ++i)
            t.rows.push_back({400 + i * 0.01, double(i % 977) - 300.5});
        // Two cases share 65536 data rows and so this name; the second write replaces the first
        // file.
        const std::string file = path("long" + std::to_string(c.dataRows) + ".xls");
        expectReadsBack(t, file);
        // Read again to check the sheet count against the table above, independently of the
        // arithmetic in expected().
        const auto back = testing_support::readXls(file);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->size(), c.sheets) << c.dataRows;
    }
}

TEST_F(Xls, AFailedWriteSaysWhyAndLeavesTheOldFile) {
    writeFile("kept.xls", "old");
    XlsTable wide;
    // One cell more than the 256 columns an .xls sheet can have.
    wide.rows.push_back(XlsRow(257, XlsCell(1.0)));
    std::string error;
    EXPECT_FALSE(writeXls(path("kept.xls"), wide, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile("kept.xls"), "old");

    // Cleared so that the next check proves the second failure set its own message.
    error.clear();
    XlsTable small;
    small.rows.push_back({1.0});
    EXPECT_FALSE(writeXls(path("no/such/folder/a.xls"), small, &error));
    EXPECT_FALSE(error.empty());

    // Replacing works, and leaves no temporary file beside it.
    EXPECT_TRUE(writeXls(path("kept.xls"), small));
    EXPECT_NE(readFile("kept.xls"), "old");
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder_))
        ++files;
    // Only kept.xls may remain; a leftover from the refused write or the replacement would raise
    // the count.
    EXPECT_EQ(files, 1);
}

} // namespace
