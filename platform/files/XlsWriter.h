#pragma once
// A spreadsheet file (.xls): a BIFF8 workbook inside an OLE2 compound file,
// written from a plain table of rows. Numbers become NUMBER cells, texts go
// to the shared string table, an empty cell is left out.
//
// A sheet holds 65,536 rows and 256 columns. A longer table goes on to the
// next sheet ("Sheet2", ...), each starting again with the table's header
// rows, so that no row is ever dropped and every sheet reads on its own. A
// table wider than 256 columns is refused rather than cut.
#include <string>
#include <variant>
#include <vector>

namespace platform::files {

using XlsCell = std::variant<std::monostate, double, std::string>;
using XlsRow = std::vector<XlsCell>;

inline constexpr int kXlsMaxRows = 65536;
inline constexpr int kXlsMaxColumns = 256;

struct XlsTable {
    std::vector<XlsRow> rows;
    // Rows at the top repeated on every sheet (0 or more).
    int headerRows = 0;
};

// Writes the workbook to `path`, replacing it only once the new file is
// complete. On failure returns false and says why in `error` (if given);
// the file that was there stays as it was.
bool writeXls(const std::string& path, const XlsTable& table, std::string* error = nullptr);

// The workbook stream alone (the BIFF8 records), for the compound file.
std::string buildXlsWorkbook(const XlsTable& table);

} // namespace platform::files
