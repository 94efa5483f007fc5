#pragma once
// Reads a spreadsheet file back with an independent reader (python3-xlrd),
// sheet by sheet, cell by cell.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace testing_support {

using ReadCell = std::variant<std::monostate, double, std::string>;
struct ReadSheet {
    std::string name;
    std::vector<std::vector<ReadCell>> rows; // each padded to the sheet's width
};
// nullopt when the reader refused the file.
std::optional<std::vector<ReadSheet>> readXls(const std::string& path);

} // namespace testing_support
