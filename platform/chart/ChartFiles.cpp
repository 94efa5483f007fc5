// The data exports and the chart files of the chart kit.
//
// Chart file, version 1: UTF-8 text, lines ending in "\n", fields separated
// by one tab; texts escaped (\\ \t \n \r), numbers in their shortest
// round-trip form with ".".
//
//   MoravelChart<TAB>1
//   axis<TAB>bottom<TAB>min<TAB>max<TAB>title
//   axis<TAB>left<TAB>min<TAB>max<TAB>title
//   series<TAB>count
//   then per series:
//   s<TAB>shown(0|1)<TAB>colour<TAB>points<TAB>title
//   x<TAB>y            (one line per point)
//   end
#include "ChartFiles.h"

#include "platform/files/XlsWriter.h"
#include "platform/forms/FileDialog.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace platform::chart {

namespace {

// Without a precision, std::to_chars gives the shortest text that reads back to the same double,
// whatever the locale: 3.0 becomes "3". The longest such text has 24 characters, so the buffer of
// 40 cannot run out and r.ec needs no test.
std::string number(double v) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Accepts a field only when all of it is one number: "1.5x", an empty field and "1e999" (beyond a
// double's range) give nullopt.
std::optional<double> parseNumber(std::string_view s) {
    double v = 0;
    if (s.empty()) return std::nullopt;
    const char* b = s.data();
    const char* e = s.data() + s.size();
    // std::from_chars takes a minus sign but no plus sign, so a plus is stepped over first. A lone
    // "+" leaves nothing to read and is refused.
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return v;
}

// Reads a whole number from 0 to max, max included. from_chars would take "-1" as a valid long,
// hence the test for v < 0; an empty field fails through r.ec.
std::optional<long> parseCount(std::string_view s, long max) {
    long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < 0 || v > max)
        return std::nullopt;
    return v;
}

using Cell = files::XlsCell;

// The table as cells: texts for the header, numbers for the points.
std::vector<files::XlsRow> cellTable(const TChart& chart, bool includeIndex) {
    const int n = chart.SeriesCount();
    // The longest series sets the number of rows. Two series of 3 and 1 points give the header and
    // 3 rows; a chart without points gives the header row alone.
    int longest = 0;
    for (int s = 0; s < n; ++s)
        longest = std::max(longest, chart.Series(s).Count());
    std::vector<files::XlsRow> rows;
    rows.reserve(static_cast<std::size_t>(longest) + 1);
    files::XlsRow head;
    if (includeIndex) head.emplace_back(std::string("Index"));
    for (int s = 0; s < n; ++s) {
        head.emplace_back(chart.Series(s).Title() + " X");
        head.emplace_back(chart.Series(s).Title() + " Y");
    }
    rows.push_back(std::move(head));
    for (int i = 0; i < longest; ++i) {
        files::XlsRow row;
        row.reserve(static_cast<std::size_t>(2 * n + 1));
        if (includeIndex) row.emplace_back(static_cast<double>(i));
        for (int s = 0; s < n; ++s) {
            const auto& series = chart.Series(s);
            if (i < series.Count()) {
                row.emplace_back(series.XValues().Value(i));
                row.emplace_back(series.YValues().Value(i));
            } else {
                // A series that has ended still fills both its cells, so that the series after it
                // keep their columns.
                row.emplace_back(std::monostate{});
                row.emplace_back(std::monostate{});
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string cellText(const Cell& c) {
    if (const auto* d = std::get_if<double>(&c)) return number(*d);
    if (const auto* t = std::get_if<std::string>(&c)) return *t;
    return {};
}

void setError(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

// Keeps a title to one field of one line: a tab inside it would add a field to the record and a
// line break would end it. The backslash is doubled so that a title containing a backslash and a
// "t" does not read back as a tab. Going byte by byte suits UTF-8, whose multi-byte characters
// contain no ASCII bytes.
std::string escape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes escape(). A backslash at the very end, or one before a letter that escape() does not
// produce, gives nullopt, which parseChart() reports as a damaged record.
std::optional<std::string> unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size()) return std::nullopt;
        switch (s[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Empty fields count, and the fixed field counts in parseChart() rely on that: the line of an
// untitled axis ends in a tab and still splits into 5. The views point into the caller's text,
// which must outlive them.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> f;
    std::size_t at = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', at);
        f.push_back(
            line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at));
        if (tab == std::string_view::npos) break;
        at = tab + 1;
    }
    return f;
}

struct ParsedSeries {
    std::string title;
    long color = 0;
    bool active = true;
    // Filled in pairs, so both have the same length; loadChartFile() relies on that when it
    // indexes y up to the size of x.
    std::vector<double> x, y;
};
struct ParsedAxis {
    double min = 0, max = 0;
    std::string title;
};
// Holds the whole result apart from the chart, so that a failure as late as the last line has
// changed nothing there.
struct ParsedChart {
    ParsedAxis bottom, left;
    std::vector<ParsedSeries> series;
};

// Reads line by line out of the whole text.
class Lines {
public:
    explicit Lines(const std::string& text) : text_(text) {}
    std::optional<std::string_view> next() {
        if (at_ >= text_.size()) return std::nullopt;
        const std::size_t nl = text_.find('\n', at_);
        if (nl == std::string::npos) return std::nullopt; // every line ends in "\n"
        std::string_view line(text_.data() + at_, nl - at_);
        at_ = nl + 1;
        ++number_;
        return line;
    }
    bool atEnd() const { return at_ >= text_.size(); }
    int number() const { return number_; }

private:
    const std::string& text_;
    std::size_t at_ = 0;
    int number_ = 0;
};

// Walks the format in the one order saveChartFile() writes it and stops at the first departure,
// with the reason in `why`.
std::optional<ParsedChart> parseChart(const std::string& text, std::string& why) {
    Lines lines(text);
    auto bad = [&](const std::string& what) {
        why = what + " (line " + std::to_string(lines.number()) + ")";
        return std::nullopt;
    };
    auto line = lines.next();
    if (!line) return bad("not a chart file");
    auto f = fields(*line);
    if (f.size() != 2 || f[0] != "MoravelChart") return bad("not a chart file");
    const auto version = parseCount(f[1], 1'000'000);
    if (!version || *version < 1) return bad("not a chart file");
    if (*version > kChartFileVersion)
        return bad("written by a newer version (format " + std::to_string(*version) + ")");
    ParsedChart chart;
    for (const char* which : {"bottom", "left"}) {
        line = lines.next();
        if (!line) return bad("the file ends early");
        f = fields(*line);
        if (f.size() != 5 || f[0] != "axis" || f[1] != which) return bad("damaged axis");
        auto lo = parseNumber(f[2]);
        auto hi = parseNumber(f[3]);
        auto title = unescape(f[4]);
        // ChartAxis::SetMinMax() raises a run-time error for a value that is not finite. Such
        // limits are refused here, because by the time loadChartFile() sets the axes the old
        // series are gone.
        if (!lo || !hi || !std::isfinite(*lo) || !std::isfinite(*hi) || !title ||
            title->size() > kChartFileMaxTitle)
            return bad("damaged axis");
        ParsedAxis& a = std::string_view(which) == "bottom" ? chart.bottom : chart.left;
        a = {*lo, *hi, std::move(*title)};
    }
    line = lines.next();
    if (!line) return bad("the file ends early");
    f = fields(*line);
    std::optional<long> count;
    if (f.size() != 2 || f[0] != "series" || !(count = parseCount(f[1], kChartFileMaxSeries)))
        return bad("damaged series count");
    long totalPoints = 0;
    for (long s = 0; s < *count; ++s) {
        line = lines.next();
        if (!line) return bad("the file ends early");
        f = fields(*line);
        if (f.size() != 5 || f[0] != "s" || (f[1] != "0" && f[1] != "1"))
            return bad("damaged series");
        auto color = parseCount(f[2], 0x7FFFFFFF);
        auto points = parseCount(f[3], kChartFileMaxPoints);
        auto title = unescape(f[4]);
        if (!color || !points || !title || title->size() > kChartFileMaxTitle)
            return bad("damaged series");
        // The limit holds over all series together, so a count is added before its points are
        // read. Both terms are at most 20,000,000, so the sum fits even a 32-bit long.
        totalPoints += *points;
        if (totalPoints > kChartFileMaxPoints) return bad("too many points");
        ParsedSeries ps;
        ps.title = std::move(*title);
        ps.color = *color;
        ps.active = f[1] == "1";
        // The lines must be there before anything is reserved for them.
        for (long p = 0; p < *points; ++p) {
            line = lines.next();
            if (!line) return bad("the file ends early");
            // Splitting at the first tab by hand avoids building a vector for every point. A
            // further tab stays in the second part, where parseNumber() refuses it.
            const std::size_t tab = line->find('\t');
            if (tab == std::string_view::npos) return bad("damaged point");
            auto x = parseNumber(line->substr(0, tab));
            auto y = parseNumber(line->substr(tab + 1));
            // Unlike the axis limits, the values of a point may be infinite or NaN.
            if (!x || !y) return bad("damaged point");
            ps.x.push_back(*x);
            ps.y.push_back(*y);
        }
        chart.series.push_back(std::move(ps));
    }
    line = lines.next();
    // The "end" line shows that the file was not cut short, and nothing may follow its line break.
    if (!line || *line != "end" || !lines.atEnd()) return bad("damaged end of file");
    return chart;
}

// A dot counts only after the last separator: "data.v1/run" has no extension, "data/run.txt" has
// one.
bool hasExtension(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

} // namespace

std::vector<std::vector<std::string>> chartTable(const TChart& chart, bool includeIndex) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : cellTable(chart, includeIndex)) {
        std::vector<std::string> r;
        r.reserve(row.size());
        for (const auto& c : row)
            r.push_back(cellText(c));
        out.push_back(std::move(r));
    }
    return out;
}

bool TextExport::SaveToFile(const TChart& chart, const std::string& path,
                            std::string* error) const {
    std::string text;
    for (const auto& row : cellTable(chart, IncludeIndex)) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            // The tab goes before every cell but the first, empty cells included, so all rows have
            // the same number of columns.
            if (c) text += '\t';
            std::string cell = cellText(row[c]);
            // A title's tab or line break would split the table.
            for (char& ch : cell)
                if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
            text += cell;
        }
        text += '\n';
    }
    if (!profile::writeFileAtomically(path, text)) {
        setError(error, "cannot write the file");
        return false;
    }
    return true;
}

bool XlsExport::SaveToFile(const TChart& chart, const std::string& path, std::string* error) const {
    files::XlsTable table;
    table.rows = cellTable(chart, IncludeIndex);
    table.headerRows = 1;
    // A number the sheet cannot hold (not finite) goes in as its text.
    for (auto& row : table.rows)
        for (auto& c : row)
            if (const auto* d = std::get_if<double>(&c); d && !std::isfinite(*d)) c = number(*d);
    return files::writeXls(path, table, error);
}

bool saveChartFile(const TChart& chart, const std::string& path, std::string* error) {
    std::string text = "MoravelChart\t" + std::to_string(kChartFileVersion) + "\n";
    for (AxisKind k : {AxisKind::Bottom, AxisKind::Left}) {
        const auto& a = chart.Axis(k);
        text += std::string("axis\t") + (k == AxisKind::Bottom ? "bottom" : "left") + "\t" +
                number(a.Minimum()) + "\t" + number(a.Maximum()) + "\t" + escape(a.Title()) + "\n";
    }
    text += "series\t" + std::to_string(chart.SeriesCount()) + "\n";
    for (int s = 0; s < chart.SeriesCount(); ++s) {
        const auto& series = chart.Series(s);
        // The mask keeps the low 31 bits, since parseCount() refuses a negative colour on loading:
        // -1 is written as 2147483647.
        text += std::string("s\t") + (series.Active() ? "1" : "0") + "\t" +
                std::to_string(series.Color() & 0x7FFFFFFF) + "\t" +
                std::to_string(series.Count()) + "\t" + escape(series.Title()) + "\n";
        for (int i = 0; i < series.Count(); ++i)
            text +=
                number(series.XValues().Value(i)) + "\t" + number(series.YValues().Value(i)) + "\n";
    }
    text += "end\n";
    if (!profile::writeFileAtomically(path, text)) {
        setError(error, "cannot write the file");
        return false;
    }
    return true;
}

bool loadChartFile(TChart& chart, const std::string& path, std::string* error) {
    // Binary mode keeps the size from tellg() equal to the bytes that read() delivers and leaves
    // the line ends as they are.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        setError(error, "cannot open the file");
        return false;
    }
    in.seekg(0, std::ios::end);
    const auto size = static_cast<long long>(in.tellg());
    // tellg() gives -1 when it fails, which ends here too. The test comes before the allocation,
    // so a file can claim no more than 1 GiB of memory.
    if (size < 0 || static_cast<unsigned long long>(size) > kChartFileMaxBytes) {
        setError(error, "the file is too large");
        return false;
    }
    in.seekg(0);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), size)) {
        setError(error, "cannot read the file");
        return false;
    }
    std::string why;
    auto parsed = parseChart(text, why);
    if (!parsed) {
        setError(error, why);
        return false;
    }
    // Everything is read: only now is the chart replaced.
    chart.RemoveAllSeries();
    // setColor() replaces the palette colour that AddSeries() gave. The format holds no labels or
    // colours of single points, so AddXY() is left to its defaults.
    for (auto& ps : parsed->series) {
        auto& s = chart.Series(chart.AddSeries(scLine));
        s.setTitle(ps.title);
        s.setColor(ps.color);
        for (std::size_t i = 0; i < ps.x.size(); ++i)
            s.AddXY(ps.x[i], ps.y[i]);
        s.setActive(ps.active);
    }
    chart.Axis(AxisKind::Bottom).SetMinMax(parsed->bottom.min, parsed->bottom.max);
    chart.Axis(AxisKind::Bottom).setTitle(parsed->bottom.title);
    chart.Axis(AxisKind::Left).SetMinMax(parsed->left.min, parsed->left.max);
    chart.Axis(AxisKind::Left).setTitle(parsed->left.title);
    return true;
}

ExportResult showExportDialog(const TChart& chart) {
    forms::FileDialogRequest request;
    request.kind = forms::FileDialogKind::Save;
    request.title = "Export";
    // The order of the three filters must match ext[] and the switch below; filterIndex counts
    // from 1.
    request.filter = "Tee Files(*.tee)|*.tee|Excel Files(*.xls)|*.xls|Text Files(*.txt)|*.txt";
    request.filterIndex = 1;
    request.flags = forms::cdlOFNOverwritePrompt | forms::cdlOFNHideReadOnly;
    ExportResult result;
    const auto answer = forms::showFileDialog(request);
    if (!answer || answer->fileName.empty()) return result;
    static const char* const ext[] = {".tee", ".xls", ".txt"};
    // Any index outside 1 to 3 falls back to the chart file, which also keeps ext[kind - 1] inside
    // the array.
    const int kind = answer->filterIndex >= 1 && answer->filterIndex <= 3 ? answer->filterIndex : 1;
    result.fileName = answer->fileName;
    // With filter 2, "run" becomes "run.xls". A name that has an extension is kept, and the filter
    // still decides the format.
    if (!hasExtension(result.fileName)) result.fileName += ext[kind - 1];
    bool ok = false;
    switch (kind) {
    case 2:
        // A default-constructed export has IncludeIndex on, so the files of this dialog start with
        // the "Index" column.
        ok = XlsExport{}.SaveToFile(chart, result.fileName, &result.error);
        break;
    case 3:
        ok = TextExport{}.SaveToFile(chart, result.fileName, &result.error);
        break;
    default:
        ok = saveChartFile(chart, result.fileName, &result.error);
        break;
    }
    result.outcome = ok ? ExportOutcome::Saved : ExportOutcome::Failed;
    return result;
}

} // namespace platform::chart
