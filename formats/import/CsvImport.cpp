/*
 * Turns comma-separated text into plan objects in two stages. The two parsers work on text alone
 * and give plain coordinates; the import functions read the file, multiply by scale, build a
 * WZPoint per point or an open WZPolygon per contour, and gather them in one WZGroup. Both end in
 * the same helper, which puts the group in the document and records the change once. A file that
 * cannot be read or gives no coordinates adds nothing.
 */
#include "formats/import/CsvImport.h"

#include "codecs/ModelFile.h"
#include "document/CDocInfo.h"
#include "foundation/Locks.h"
#include "foundation/TextHelpers.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "platform/core/MessageBox.h"
#include "track/polygon/WZPolygon.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace qvx {

namespace {

// Longer contour lines are cut here and the rest ignored; point lines are not cut.
constexpr std::size_t kLongestCsvLine = 2047;

// pos moves past the newline, or to the end of text when the last line has none, so callers loop
// while pos < text.size(). One trailing '\r' is dropped, which makes a blank CRLF line empty.
std::string_view NextTextLine(std::string_view text, std::size_t& pos)
{
    const std::size_t start = pos;
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
        end = text.size();
    pos = end < text.size() ? end + 1 : end;
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// A number at the start of text (after blanks); the text moves past it. Not finite: no number.
bool TakeNumber(std::string_view& text, double& out)
{
    // strtod needs a terminating zero, which a view does not promise; the copy also limits a
    // number to 64 characters.
    const std::string copy(text.substr(0, 64));
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str() || !std::isfinite(value))
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - copy.c_str()));
    out = value;
    return true;
}

bool TakeComma(std::string_view& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == text.size() || text[i] != ',')
        return false;
    text.remove_prefix(i + 1);
    return true;
}

// Stricter than strtod: a field starting with a blank, '+' or '.' is refused, so ".5" makes no
// vertex.
bool StartsNumber(const char* field)
{
    return field != nullptr && (field[0] == '-' || std::isdigit(static_cast<unsigned char>(field[0])));
}

bool ReadText(const std::string& path, std::string& text)
{
    std::string error;
    return ReadModelFile(path, text, error);
}

void AddAsUndoStep(CDocInfo& doc, WZGroup* group)
{
    group->SetLayer(doc.mCurrentLayer, FALSE);
    group->RefreshPlanBounds();
    doc.AssignObjectNumber(group, FALSE, nullptr);
    doc.AddObject(group, TRUE, TRUE);
    doc.RecordChange(nullptr, group, FALSE);
    doc.UpdateAllViews(0, group);
}

void NoData(CDocInfo& doc)
{
    doc.Services().MessageBox("No data was found to import", MB_OK | MB_ICONINFORMATION, 0);
}

} // namespace

std::vector<WZVector3> ReadCsvPointValues(std::string_view text)
{
    std::vector<WZVector3> points;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::string_view line = NextTextLine(text, pos);
        double values[3] = {0.0, 0.0, 0.0};
        if (!TakeNumber(line, values[0]))
            continue;
        // Stops at the first gap and keeps what it has: "5,,7" gives (5, 0, 0), because no number
        // follows the first comma.
        for (int i = 1; i < 3 && TakeComma(line) && TakeNumber(line, values[i]); ++i) {
        }
        points.emplace_back(values[0], values[1], values[2]);
    }
    return points;
}

std::vector<std::vector<WZVector3>> ReadCsvContourValues(std::string_view text)
{
    // Starts with one empty contour so that back() has something to refer to.
    std::vector<std::vector<WZVector3>> lines(1);
    CsvLine fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string line(NextTextLine(text, pos).substr(0, kLongestCsvLine));
        // Several empty lines in a row end a contour once. A line holding only blanks is not empty
        // and does not end it.
        if (line.empty()) {
            if (!lines.back().empty())
                lines.emplace_back();
            continue;
        }
        if (fields.Split(line.c_str()) != 0 || fields.GetCount() < 1)
            continue;
        const int count = std::min(fields.GetCount(), 3);
        double values[3] = {0.0, 0.0, 0.0};
        bool vertex = true;
        // Unlike in the point reader, one bad field among the first three drops the whole line:
        // "1,2,x" gives nothing, "1,2" gives (1, 2, 0).
        for (int i = 0; i < count && vertex; ++i) {
            std::string_view field = fields.GetField(i);
            vertex = StartsNumber(fields.GetField(i)) && TakeNumber(field, values[i]);
        }
        if (vertex)
            lines.back().emplace_back(values[0], values[1], values[2]);
    }
    // Removes the contour left open by trailing empty lines; without any vertex the result is
    // empty, which the import takes as no data.
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

WZGroup* ImportCsvPoints(CDocInfo& doc, const std::string& path, double scale)
{
    CInScopeLock lock(&doc.mDocumentMutex);
    std::string text;
    if (!ReadText(path, text)) {
        doc.Services().MessageBox("Unable to open file", MB_OK | MB_ICONERROR, 0);
        return nullptr;
    }
    const std::vector<WZVector3> values = ReadCsvPointValues(text);
    if (values.empty()) {
        NoData(doc);
        return nullptr;
    }
    auto group = std::make_unique<WZGroup>(&doc);
    for (const WZVector3& v : values) {
        auto* point = new WZPoint(&doc);
        doc.AssignObjectNumber(point, FALSE, nullptr);
        point->SetLayer(doc.mCurrentLayer, FALSE);
        point->mStart = point->mEnd = v * scale;
        point->RefreshPlanBounds();
        group->AddMember(point);
    }
    AddAsUndoStep(doc, group.get());
    // release() keeps the unique_ptr from deleting a group the document now holds.
    return group.release();
}

WZGroup* ReadCsvContourLines(const std::string& path, CDocInfo& doc, double scale)
{
    std::string text;
    if (!ReadText(path, text)) {
        CString message;
        message.Format("Could not open file %s", path.c_str());
        doc.Services().MessageBox(message, MB_OK | MB_ICONERROR, 0);
        return nullptr;
    }
    CInScopeLock lock(&doc.mDocumentMutex);
    const std::vector<std::vector<WZVector3>> lines = ReadCsvContourValues(text);
    if (lines.empty()) {
        NoData(doc);
        return nullptr;
    }
    auto group = std::make_unique<WZGroup>(&doc);
    for (const std::vector<WZVector3>& line : lines) {
        auto* polygon = new WZPolygon(&doc);
        polygon->SetLayer(doc.mCurrentLayer, FALSE);
        polygon->SetOpen(TRUE);
        for (const WZVector3& v : line)
            polygon->AppendPoint(v * scale);
        polygon->RefreshPlanBounds();
        group->AddMember(polygon);
    }
    AddAsUndoStep(doc, group.get());
    return group.release();
}

} // namespace qvx
