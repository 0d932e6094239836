/*
 * Turns list texts and money values into comma-separated lines and writes them out as one file. A
 * caller makes each cell with CsvCell or CsvMoney, joins a row with CsvRow and hands the finished
 * rows to WriteCsvFile.
 */
#include "ui/layers/CsvExport.h"

#include "platform/core/AtomicFile.h"

#include <cstdio>

namespace qvx::ui {

std::string CsvCell(const CString& text, unsigned flags)
{
    const std::string plain = text.str();
    const bool needsQuotes = plain.find_first_of("\",\r\n") != std::string::npos;
    if ((flags & kCsvText) == 0 && !needsQuotes)
        return plain;
    // With kCsvText set, 5'6" is written as "5'6""", one quote added at each end and the inner one
    // doubled.
    std::string quoted = "\"";
    for (char c : plain) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvRow(const std::vector<std::string>& cells)
{
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            row += ',';
        row += cells[i];
    }
    return row + "\n";
}

std::string CsvMoney(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

bool WriteCsvFile(const std::string& path, const std::vector<std::string>& lines)
{
    AtomicFile file(path);
    if (!file.Open())
        return false;
    for (const std::string& line : lines) {
        if (!file.Write(line))
            return false;
    }
    return file.Commit();
}

} // namespace qvx::ui
