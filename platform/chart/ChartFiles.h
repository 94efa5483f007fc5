#pragma once
// What the chart kit writes and reads: the data exports (a text table and a
// spreadsheet of the same table) and the chart files (.tee).
//
// The data table has one header row and then one row per point index: an X
// and a Y column for every series, in series order; a series shorter than the
// longest leaves its cells of the later rows empty. Numbers are written in
// their shortest form that reads back to the same double, always with ".".
// The header of series s is its title followed by " X" and " Y" (in the text
// file a tab or line break of a title becomes a blank).
//
// Each export has one Boolean option, IncludeIndex: when on, a first column
// "Index" numbers the rows from 0. The main window switches it off before it
// saves, so its files hold the series' columns alone.
//
// A chart file is our own versioned text format (see ChartFiles.cpp): the two
// axes and, per series, its title, colour, shown flag and points. It is
// written through a temporary file and a rename, and read by parsing the whole
// file before the chart is touched: a damaged, oversized or newer file leaves
// the chart exactly as it was. Loading replaces the series and the axes only;
// the chart's tools, its event handlers and what is bound to it stay.
#include "platform/chart/Chart.h"

#include <string>
#include <vector>

namespace platform::chart {

// The table the exports write, as texts ("" an empty cell). The first row is
// the header.
std::vector<std::vector<std::string>> chartTable(const TChart& chart, bool includeIndex);

class ChartExportFormat {
public:
    bool IncludeIndex = true;
    virtual ~ChartExportFormat() = default;
    // False with the reason in `error` when the file could not be written; an
    // existing file then stays as it was.
    virtual bool SaveToFile(const TChart& chart, const std::string& path,
                            std::string* error = nullptr) const = 0;
};

class TextExport final : public ChartExportFormat {
public:
    bool SaveToFile(const TChart& chart, const std::string& path,
                    std::string* error = nullptr) const override;
};

// A BIFF8 workbook; a table longer than a sheet goes on to further sheets,
// each starting with the header row again.
class XlsExport final : public ChartExportFormat {
public:
    bool SaveToFile(const TChart& chart, const std::string& path,
                    std::string* error = nullptr) const override;
};

// Limits a chart file must keep; anything beyond them is refused as damaged.
inline constexpr int kChartFileVersion = 1;
inline constexpr int kChartFileMaxSeries = 1000;
inline constexpr long kChartFileMaxPoints = 20'000'000; // over all series
inline constexpr std::size_t kChartFileMaxTitle = 4096; // bytes
inline constexpr std::size_t kChartFileMaxBytes = 1u << 30;

bool saveChartFile(const TChart& chart, const std::string& path, std::string* error = nullptr);
// False with the reason in `error`; the chart is then unchanged.
bool loadChartFile(TChart& chart, const std::string& path, std::string* error = nullptr);

// The kit's export dialog: the user picks a chart file, a spreadsheet or a
// text file through the file dialog service; the file is written in the kind
// of the filter chosen (its extension is added when the name has none).
enum class ExportOutcome { Saved, Cancelled, Failed };
struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Cancelled;
    std::string fileName;
    std::string error;
};
ExportResult showExportDialog(const TChart& chart);

} // namespace platform::chart
