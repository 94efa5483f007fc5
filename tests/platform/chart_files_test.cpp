// What the chart kit writes and reads: the text and spreadsheet exports of
// the same table, chart files and their refusals, the export dialog, and the
// chart's mouse events and series list box.
#include "platform/chart/ChartFiles.h"
#include "platform/chart/SeriesListBox.h"
#include "platform/forms/Forms.h"
#include "tests/support/Fixture.h"
#include "tests/support/XlsRead.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using namespace platform::chart;
using testing_support::ReadCell;

// Fills charts with known series, exports them as text, spreadsheet or chart file, and reads the
// results back. The text table is the common yardstick: it is split into cells here, checked
// against the chart's own values, and then used to judge the spreadsheet. Chart files are loaded
// into a second chart to compare contents, or into the filled one to show that a refusal leaves it
// alone. The fixture owns one form and one chart, which start without the previous test's series.
// File dialogs are answered from a queue that has to be filled before they are shown.
std::vector<std::vector<std::string>> splitTable(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    // A newline at the end of the text gives no extra row, so row counts can be compared with
    // points plus header. A blank line would give a row with one empty cell.
    while (std::getline(in, line)) {
        std::vector<std::string> row;
        std::size_t at = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', at);
            // With no tab left the rest of the line is taken, even if empty: "a", tab, "b", tab
            // gives three cells, the last one empty. The column counts below rely on such trailing
            // cells being kept.
            row.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// from_chars ignores the locale, and the whole string has to be used up. For "1,5" it stops at the
// comma, so the test fails there, yet 1 is still returned and the caller carries on.
double parse(const std::string& s) {
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    EXPECT_TRUE(r.ec == std::errc() && r.ptr == s.data() + s.size()) << "not a number: " << s;
    return v;
}

class ChartFiles : public testing_support::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        form = std::make_unique<platform::forms::Form>("FrmChart");
        chart = std::make_unique<TChart>(*form, "TChart1");
    }
    void TearDown() override {
        // The chart was built on the form, so it goes first, and both go before the base fixture
        // is torn down.
        chart.reset();
        form.reset();
        PlatformTest::TearDown();
    }
    // Series of unequal length, a Chinese title, a title with a tab (a blank in
    // the text file, whose cells it would split), values that need all their
    // digits to read back.
    void fillUnequal(TChart& c, int longest = 5) {
        // Starting from nothing lets a test call this again with another length and still have
        // three series.
        c.RemoveAllSeries();
        const char* titles[] = {"扫描 1", "Series1", "曲线\t3"};
        // The third series has a title but no points, so its columns exist with nothing under the
        // header.
        const int lengths[] = {longest, 2, 0};
        for (int s = 0; s < 3; ++s) {
            auto& series = c.Series(c.AddSeries(scLine));
            series.setTitle(titles[s]);
            // The thirds have no short decimal form. Point 1 of the first series is x 400.1 and y
            // 1/3 - 0.7, about -0.3667; the second series has twice that y.
            for (int i = 0; i < lengths[s]; ++i)
                series.AddXY(400 + i * 0.1, (s + 1) * (i * 1.0 / 3 - 0.7));
        }
    }
    // The text export as rows of cells.
    std::vector<std::vector<std::string>> textOf(const TChart& c) {
        TextExport t;
        t.IncludeIndex = false;
        EXPECT_TRUE(t.SaveToFile(c, path("t.txt")));
        return splitTable(readFile("t.txt"));
    }
    std::unique_ptr<platform::forms::Form> form;
    std::unique_ptr<TChart> chart;
};

TEST_F(ChartFiles, TextTableHasAnXAndYColumnPerSeriesAndEmptyCellsWhereShorter) {
    fillUnequal(*chart);
    const auto rows = textOf(*chart);
    ASSERT_EQ(rows.size(), 6u); // header and five points
    const std::vector<std::string> head = {"扫描 1 X",  "扫描 1 Y", "Series1 X",
                                           "Series1 Y", "曲线 3 X", "曲线 3 Y"};
    EXPECT_EQ(rows[0].size(), 6u);
    EXPECT_EQ(rows[0], head);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 6u) << "row " << r;
        // Row 0 is the header, so row r holds point r - 1. Rows 1 and 2 carry the two points of
        // the second series; rows 3 to 5 have empty cells there.
        const int i = static_cast<int>(r) - 1;
        EXPECT_EQ(parse(rows[r][0]), chart->Series(0).XValues().Value(i));
        EXPECT_EQ(parse(rows[r][1]), chart->Series(0).YValues().Value(i));
        if (i < 2)
            EXPECT_EQ(parse(rows[r][3]), chart->Series(1).YValues().Value(i));
        else
            EXPECT_EQ(rows[r][3], "");
        EXPECT_EQ(rows[r][4], "");
    }
}

TEST_F(ChartFiles, NumbersUseThePointAndReadBackExactlyWhateverTheLocale) {
    auto& s = chart->Series(chart->AddSeries(scLine));
    // Values near both ends of the double range, and a third that needs all its digits, so any
    // rounding in the export shows up in the exact comparison.
    const double values[] = {0.1, 546.07, -1234.5678, 1e-300, 1.7976931348623157e308, 1.0 / 3};
    for (double v : values)
        s.AddXY(v, -v);
    // The locale belongs to the whole process. German writes a decimal comma, which an export
    // through locale-aware formatting would pick up; "C" is set again before the checks so that
    // later tests don't inherit it.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const auto rows = textOf(*chart);
    std::setlocale(LC_ALL, "C");
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(rows[i + 1][0].find(','), std::string::npos);
        EXPECT_EQ(parse(rows[i + 1][0]), values[i]);
        EXPECT_EQ(parse(rows[i + 1][1]), -values[i]);
    }
}

// The option the main window switches off: the index column.
TEST_F(ChartFiles, IncludeIndexAddsANumberingColumnAndOffLeavesOnlyTheSeries) {
    fillUnequal(*chart, 3);
    for (bool on : {true, false}) {
        const auto t = chartTable(*chart, on);
        ASSERT_EQ(t.size(), 4u);
        EXPECT_EQ(t[0].size(), on ? 7u : 6u);
        EXPECT_EQ(t[0][0], on ? "Index" : "扫描 1 X");
        if (on) {
            // Numbering starts at 0 below the header, so the third point, in row 3, has index 2.
            EXPECT_EQ(t[3][0], "2");
        }
    }
}

// The spreadsheet holds the same table as the text file, cell for cell, also
// when it is longer than a sheet (continued with its header).
TEST_F(ChartFiles, SpreadsheetReadsBackAsTheTextTable) {
    // An xls sheet holds 65536 rows, of which the header takes one. 70000 points therefore fill
    // one sheet with 65535 and leave 4465 for a second.
    for (int longest : {5, 70000}) {
        fillUnequal(*chart, longest);
        const auto text = textOf(*chart);
        XlsExport x;
        x.IncludeIndex = false;
        std::string error;
        ASSERT_TRUE(x.SaveToFile(*chart, path("t.xls"), &error)) << error;
        const auto book = testing_support::readXls(path("t.xls"));
        ASSERT_TRUE(book.has_value());
        EXPECT_EQ(book->size(), longest > 65535 ? 2u : 1u);
        std::vector<std::vector<ReadCell>> rows;
        for (std::size_t s = 0; s < book->size(); ++s) {
            const auto& sheet = (*book)[s];
            ASSERT_FALSE(sheet.rows.empty());
            // Sheets after the first repeat the header, so their row 0 is dropped. For 70000
            // points the joined table has 1 + 65535 + 4465 = 70001 rows, like the text.
            for (std::size_t r = s == 0 ? 0 : 1; r < sheet.rows.size(); ++r)
                rows.push_back(sheet.rows[r]);
        }
        ASSERT_EQ(rows.size(), text.size()) << longest;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t c = 0; c < text[r].size(); ++c) {
                // A sheet row may be shorter than the text row; a cell beyond its end counts as an
                // empty one.
                const ReadCell& cell = c < rows[r].size() ? rows[r][c] : ReadCell{};
                const std::string& want = text[r][c];
                // An empty text cell has to be a truly empty sheet cell, not an empty string, and
                // numbers have to be stored as numbers. Headers are compared with chartTable
                // instead of the text file, because the text export turns the tab in the third
                // title into a blank.
                bool same;
                if (want.empty())
                    same = std::holds_alternative<std::monostate>(cell);
                else if (r == 0)
                    same = std::holds_alternative<std::string>(cell) &&
                           std::get<std::string>(cell) == chartTable(*chart, false)[0][c];
                else
                    same = std::holds_alternative<double>(cell) &&
                           std::get<double>(cell) == parse(want);
                // Leaving at the first difference avoids a failure for each cell of up to 70001
                // rows.
                if (!same) {
                    ADD_FAILURE() << longest << ": row " << r << " column " << c << " differs";
                    return;
                }
            }
        }
    }
}

// An office suite opens the workbook and finds the text file's table.
TEST_F(ChartFiles, OfficeSuiteConvertsTheSpreadsheetToTheTextTable) {
    if (!std::filesystem::exists("/usr/bin/soffice")) GTEST_SKIP() << "no office suite";
    chart->RemoveAllSeries();
    const char* titles[] = {"扫描 1", "Signal"};
    for (int s = 0; s < 2; ++s) {
        auto& series = chart->Series(chart->AddSeries(scLine));
        series.setTitle(titles[s]);
        // Every value is a multiple of a quarter, such as 400.5 or -12.25, so it has a short exact
        // decimal form. The files are compared as text, and a third would depend on how many
        // digits the suite prints.
        for (int i = 0; i < (s ? 2 : 4); ++i)
            series.AddXY(400 + i * 0.5, i * 25 - s * 12.25);
    }
    XlsExport x;
    x.IncludeIndex = false;
    ASSERT_TRUE(x.SaveToFile(*chart, path("o.xls")));
    TextExport t;
    t.IncludeIndex = false;
    ASSERT_TRUE(t.SaveToFile(*chart, path("o.txt")));
    // Tab-separated, UTF-8; a profile of its own inside the test's folder.
    const std::string cmd = "cd '" + folder_ + "' && LC_ALL=C.UTF-8 LANG=C.UTF-8 HOME='" + folder_ +
                            "' /usr/bin/soffice -env:UserInstallation=file://" + folder_ +
                            "/lo --headless --convert-to 'csv:Text - txt - csv (StarCalc):9,34,76' "
                            "--outdir '" +
                            folder_ + "/csv' o.xls >/dev/null 2>&1";
    // The && in the command makes this zero only if both the change of folder and the conversion
    // succeeded.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string csv = readFile("csv/o.csv");
    // Only line feeds are left as line ends, as the comparison is byte for byte.
    std::erase(csv, '\r');
    EXPECT_EQ(csv, readFile("o.txt"));
}

TEST_F(ChartFiles, ChartFileRoundTripsSeriesAxesAndFlags) {
    fillUnequal(*chart, 50);
    // One series is hidden and recoloured so that flags lost on the way can't pass as defaults.
    chart->Series(1).setActive(false);
    chart->Series(1).setColor(0x123456);
    chart->Axis(AxisKind::Bottom).SetMinMax(380.5, 420.25);
    chart->Axis(AxisKind::Bottom).setTitle("Wavelength(nm)");
    chart->Axis(AxisKind::Left).SetMinMax(-3, 1.0 / 7);
    // The chart file is made of lines, so a line break inside a title has to be escaped on saving
    // and restored on loading.
    chart->Axis(AxisKind::Left).setTitle("电压(mV)\nline");
    std::string error;
    ASSERT_TRUE(saveChartFile(*chart, path("c.tee"), &error)) << error;

    TChart back(*form, "TChart2");
    // Tool and handler are set before loading, to show that loading replaces series and axes but
    // not these.
    auto& tool = back.Tools(0);
    tool.setActive(true);
    back.OnDblClick = [] {};
    ASSERT_TRUE(loadChartFile(back, path("c.tee"), &error)) << error;
    ASSERT_EQ(back.SeriesCount(), 3);
    for (int s = 0; s < 3; ++s) {
        const auto& a = chart->Series(s);
        const auto& b = back.Series(s);
        EXPECT_EQ(b.Title(), a.Title());
        EXPECT_EQ(b.Active(), a.Active());
        EXPECT_EQ(b.Color(), a.Color());
        ASSERT_EQ(b.Count(), a.Count());
        for (int i = 0; i < a.Count(); ++i) {
            EXPECT_EQ(b.XValues().Value(i), a.XValues().Value(i));
            EXPECT_EQ(b.YValues().Value(i), a.YValues().Value(i));
        }
    }
    for (AxisKind k : {AxisKind::Bottom, AxisKind::Left}) {
        EXPECT_EQ(back.Axis(k).Minimum(), chart->Axis(k).Minimum());
        EXPECT_EQ(back.Axis(k).Maximum(), chart->Axis(k).Maximum());
        EXPECT_EQ(back.Axis(k).Title(), chart->Axis(k).Title());
    }
    // The chart is the same control: its tool and its events stay.
    EXPECT_TRUE(back.Tools(0).Active());
    EXPECT_TRUE(static_cast<bool>(back.OnDblClick));
}

// Whatever is wrong with the file, the chart stays as it was.
TEST_F(ChartFiles, DamagedChartFilesAreRefusedAndTheChartStaysAsItWas) {
    fillUnequal(*chart, 4);
    ASSERT_TRUE(saveChartFile(*chart, path("good.tee")));
    const std::string good = readFile("good.tee");
    // A well-formed start, so the cases built on it can only be refused for their series part.
    const std::string header = "MoravelChart\t1\naxis\tbottom\t0\t100\t\naxis\tleft\t-1\t1\t\n";
    // The two huge counts announce far more than the few bytes that follow, so the loader has to
    // refuse them without relying on the announced size. Others are cut short, or carry one wrong
    // field in a file that is otherwise complete.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"no end line", good.substr(0, good.rfind("end"))},
        {"future version", "MoravelChart\t2\n" + good.substr(good.find('\n') + 1)},
        {"other file", "TPF0\x01\x02"},
        {"huge series count", header + "series\t4000000000\n"},
        {"huge point count", header + "series\t1\ns\t1\t0\t999999999999\tA\n1\t2\nend\n"},
        {"fewer points than counted", header + "series\t1\ns\t1\t0\t3\tA\n1\t2\nend\n"},
        {"letters for a number", header + "series\t1\ns\t1\t0\t1\tA\n1\tabc\nend\n"},
        {"bad escape", header + "series\t1\ns\t1\t0\t0\tA\\q\nend\n"},
        {"trailing data", good + "more\n"},
        {"infinite axis",
         "MoravelChart\t1\naxis\tbottom\t0\tinf\t\n" + good.substr(good.find("axis\tleft"))},
    };
    for (const auto& c : cases) {
        writeFile("bad.tee", c.content);
        std::string error;
        EXPECT_FALSE(loadChartFile(*chart, path("bad.tee"), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // Three series with four points in the first is what fillUnequal put there; a loader that
        // cleared or filled the chart before finding the error would change these counts.
        ASSERT_EQ(chart->SeriesCount(), 3) << c.what;
        EXPECT_EQ(chart->Series(0).Count(), 4) << c.what;
    }
    // Random damage of a good file: never a crash, never a half-loaded chart.
    std::mt19937 rng(7);
    for (int n = 0; n < 300; ++n) {
        // Each round starts again from the good file, so damage does not add up. The three
        // positions may coincide, and a byte may be replaced by itself.
        std::string damaged = good;
        for (int k = 0; k < 3; ++k) {
            const std::size_t at = rng() % damaged.size();
            damaged[at] = static_cast<char>(rng() % 256);
        }
        writeFile("fuzz.tee", damaged);
        if (!loadChartFile(*chart, path("fuzz.tee"))) {
            ASSERT_EQ(chart->SeriesCount(), 3);
            ASSERT_EQ(chart->Series(0).Count(), 4);
        } else {
            // Some damage still leaves a valid file, for instance one digit changed into another.
            // That load replaces the chart's contents, so the good file is loaded again to make
            // the counts above hold for the next round.
            ASSERT_TRUE(loadChartFile(*chart, path("good.tee")));
        }
    }
    EXPECT_FALSE(loadChartFile(*chart, path("missing.tee")));
}

TEST_F(ChartFiles, ExportDialogWritesTheKindOfTheChosenFilter) {
    fillUnequal(*chart, 3);
    // The answers are used up in this order, one per dialog. The number is the chosen filter,
    // counted from 1 in the order of the filter string: 1 chart file, 2 spreadsheet, 3 text.
    fileDialogs_->answer(path("a"), 1);
    fileDialogs_->answer(path("b"), 2);
    fileDialogs_->answer(path("c.dat"), 3);
    fileDialogs_->cancel();
    // The folder does not exist, so the dialog is accepted but the writing fails, which has to be
    // told apart from a cancel.
    fileDialogs_->answer(path("nofolder/d.tee"), 1);
    const auto a = showExportDialog(*chart);
    const auto b = showExportDialog(*chart);
    const auto c = showExportDialog(*chart);
    const auto d = showExportDialog(*chart);
    const auto e = showExportDialog(*chart);
    EXPECT_EQ(fileDialogs_->shown.at(0).filter,
              "Tee Files(*.tee)|*.tee|Excel Files(*.xls)|*.xls|Text Files(*.txt)|*.txt");
    EXPECT_EQ(a.outcome, ExportOutcome::Saved);
    TChart back(*form, "TChart2");
    // The name was given as "a"; the extension of the chosen filter was added. "c.dat" below keeps
    // its own extension and is still written as text.
    EXPECT_TRUE(loadChartFile(back, path("a.tee")));
    EXPECT_EQ(b.outcome, ExportOutcome::Saved);
    EXPECT_TRUE(testing_support::readXls(path("b.xls")).has_value());
    EXPECT_EQ(c.outcome, ExportOutcome::Saved);
    // Header and three points.
    EXPECT_EQ(splitTable(readFile("c.dat")).size(), 4u);
    EXPECT_EQ(d.outcome, ExportOutcome::Cancelled);
    EXPECT_EQ(e.outcome, ExportOutcome::Failed);
    EXPECT_FALSE(e.error.empty());
}

TEST_F(ChartFiles, SeriesListBoxShowsAndHidesAndColoursTheSeries) {
    fillUnequal(*chart, 3);
    SeriesListBox box(*form, "TeeListBox1");
    box.setChart(chart.get());
    ASSERT_EQ(box.ItemCount(), 3);
    EXPECT_EQ(box.ItemText(0), "扫描 1");
    // The box acts on the chart's own series: toggling the entry clears Active there, and the
    // check mark agrees with it.
    box.userToggle(1);
    EXPECT_FALSE(chart->Series(1).Active());
    EXPECT_FALSE(box.ItemChecked(1));
    box.userSetColor(2, 0x00FF00);
    EXPECT_EQ(chart->Series(2).Color(), 0x00FF00);
    // The series is removed through the chart, not the box, and the list has to follow. The
    // remaining ones move up, so "Series1" goes from index 1 to 0.
    chart->RemoveSeries(0);
    EXPECT_EQ(box.ItemCount(), 2);
    EXPECT_EQ(box.ItemText(0), "Series1");
}

} // namespace
