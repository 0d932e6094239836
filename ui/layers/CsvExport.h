#pragma once
// Comma-separated exports of the program's lists: cells that need it are quoted with inner quotes
// doubled, so names with commas, quotes or feet-and-inch marks read back as they were; the file is
// replaced whole or not at all.

#include "platform/core/CString.h"

#include <string>
#include <vector>

namespace qvx::ui {

// What a column's cells hold in an export (the lists' column flags).
constexpr unsigned kCsvText = 0x1;      // always quoted
constexpr unsigned kCsvAsShown = 0x2;   // the text as displayed, quoted where needed
constexpr unsigned kCsvLength = 0x4;    // a length written as a number

// The cell as written: quoted when flags ask for it or when it holds a quote, comma or line break.
std::string CsvCell(const CString& text, unsigned flags);
// One line of cells joined by commas, ended by "\n".
std::string CsvRow(const std::vector<std::string>& cells);
// A money value as a plain number with two decimals.
std::string CsvMoney(double value);

// Writes the lines through a temporary file renamed over path; false (the old file kept) when the
// file cannot be written.
bool WriteCsvFile(const std::string& path, const std::vector<std::string>& lines);

} // namespace qvx::ui
