/*
 * Reads a CadRail drawing from memory into plain records, making no document objects. ParseCadRail
 * clears the target, looks at the first four bytes and hands the data to the text or the binary
 * parser, each of which walks a cursor forward through the sections in a fixed order. Sections are
 * found only by counting, so data that is not wanted must still be stepped over exactly. The
 * binary form keeps layers, styles and group members in separate tables, joined to the items by
 * number once the reading ends. A failed read returns false but leaves the records gathered so
 * far.
 */
#include "formats/import/CadRailFormat.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qvx {
namespace {

// The trailing blank is part of the line: ParseCadRailText compares exactly, so a file whose first
// line lost it is refused.
constexpr std::string_view kTextMagic = "Cadrail 4 ";
constexpr int kTextLayers = 10;
// The first layer and at most 999 more.
constexpr std::size_t kMostBinaryLayers = 1000;
constexpr int kFarLayerIndex = 1000;

// ------------------------------------------------------------------------------------ text form

class CadRailTextLines {
public:
    explicit CadRailTextLines(std::string_view text) : mText(text) {}
    bool AtEnd() const { return mPos >= mText.size(); }
    // The next line without its end; false at the end of the text.
    bool Next(std::string_view& line)
    {
        if (AtEnd())
            return false;
        std::size_t end = mText.find('\n', mPos);
        if (end == std::string_view::npos)
            end = mText.size();
        line = mText.substr(mPos, end - mPos);
        // A line feed that ends the text leaves mPos at its size, so no empty extra line follows;
        // a last line without one is still returned.
        mPos = end < mText.size() ? end + 1 : end;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    }
    bool Skip(int count)
    {
        std::string_view ignored;
        for (int i = 0; i < count; ++i)
            if (!Next(ignored))
                return false;
        return true;
    }

private:
    std::string_view mText;
    std::size_t mPos = 0;
};

// Finite numbers from the start of the line, up to count of them; the line moves past them.
std::vector<double> TakeCadRailNumbers(std::string_view& line, std::size_t count)
{
    std::vector<double> values;
    while (values.size() < count) {
        std::size_t i = 0;
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        std::size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])))
            ++j;
        // A token over 64 characters counts as no number, which bounds the copy made for strtod;
        // the copy is needed because a string_view has no terminator.
        if (i == j || j - i > 64)
            break;
        const std::string token(line.substr(i, j - i));
        char* end = nullptr;
        const double value = std::strtod(token.c_str(), &end);
        // strtod must consume the whole token, so "12abc" ends the list, as do inf and nan, which
        // it would accept.
        if (end != token.c_str() + token.size() || !std::isfinite(value))
            break;
        values.push_back(value);
        line.remove_prefix(j);
    }
    return values;
}

// The range check keeps the later casts to int defined: 3.0 passes, 3.5 and 3000000000 do not.
bool IsIntegral(double v) { return v == std::floor(v) && std::fabs(v) <= std::numeric_limits<int>::max(); }

// A record of count numbers whose first three (layer index, kind, type) are whole.
bool ReadCadRailRecord(std::string_view line, std::size_t count, std::vector<double>& values)
{
    values = TakeCadRailNumbers(line, count);
    return values.size() == count && IsIntegral(values[0]) && IsIntegral(values[1]) && IsIntegral(values[2]);
}

// Fills what the text records share: position, layer from v[0] and style from v[1] and v[2]. Layer
// indexes outside 0..9 become 0, so 12 lands on the first layer.
CadRailItem TextItem(CadRailItemKind kind, int position, const std::vector<double>& v)
{
    CadRailItem item;
    item.kind = kind;
    item.number = position;
    const int layer = static_cast<int>(v[0]);
    item.layer = layer >= 0 && layer < kTextLayers ? layer : 0;
    item.style = CadRailTextStyle(static_cast<int>(v[1]), static_cast<int>(v[2]));
    return item;
}

// A section of count - 1 records; type 0 records take their position but make no item.
bool ReadCadRailSection(CadRailTextLines& lines, int count, CadRailItemKind kind, CadRailDrawing& drawing)
{
    static constexpr std::size_t kFields[] = {11, 16, 8, 8};
    const std::size_t fields = kFields[static_cast<int>(kind)];
    std::vector<double> v;
    // The count is one above the number of records: a count of 4 reads positions 1, 2 and 3, and a
    // count of 1 reads nothing.
    for (int position = 1; position < count; ++position) {
        std::string_view line;
        if (!lines.Next(line) || !ReadCadRailRecord(line, fields, v))
            return false;
        // The position still advances, so a member such as L3 means the third record even when the
        // second is left out.
        if (v[2] == 0.0)
            continue;
        CadRailItem item = TextItem(kind, position, v);
        switch (kind) {
        case CadRailItemKind::Line:
            item.start = WZVector3(v[5], v[6], v[7]);
            item.end = WZVector3(v[8], v[9], v[10]);
            break;
        case CadRailItemKind::Arc:
            item.radius = v[7];
            // End point and end angle come before start point and start angle in the record, the
            // reverse of their order in CadRailItem.
            item.end = WZVector3(v[8], v[9], v[10]);
            item.start = WZVector3(v[11], v[12], v[13]);
            item.endAngle = v[14];
            item.startAngle = v[15];
            break;
        case CadRailItemKind::Point: item.start = item.end = WZVector3(v[5], v[6], v[7]); break;
        // The text form's texts are read over: they are never a section of items.
        case CadRailItemKind::Text: return false;
        }
        drawing.items.push_back(item);
    }
    return true;
}

// The next blank-separated token of the lines that follow; false at the end of the text.
bool NextCadRailToken(CadRailTextLines& lines, std::string_view& rest, std::string_view& token)
{
    for (;;) {
        std::size_t i = 0;
        while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i])))
            ++i;
        rest.remove_prefix(i);
        if (!rest.empty())
            break;
        if (!lines.Next(rest))
            return false;
    }
    std::size_t j = 0;
    while (j < rest.size() && !std::isspace(static_cast<unsigned char>(rest[j])))
        ++j;
    token = rest.substr(0, j);
    rest.remove_prefix(j);
    return true;
}

// A member token: a letter and a record number, written together or apart. Letters other than
// L, C and P count as members but name nothing to look up.
bool ReadCadRailMember(CadRailTextLines& lines, std::string_view& rest, CadRailGroup& group)
{
    std::string_view token;
    if (!NextCadRailToken(lines, rest, token))
        return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(token[0])));
    std::string_view digits = token.substr(1);
    // For "L 12" the letter stands alone and the number is the next token, possibly on a later
    // line; "L12" already has its digits.
    if (digits.empty() && (letter == 'L' || letter == 'C' || letter == 'P') && !NextCadRailToken(lines, rest, digits))
        return false;
    CadRailMember member;
    if (letter == 'L')
        member.kind = CadRailItemKind::Line;
    else if (letter == 'C')
        member.kind = CadRailItemKind::Arc;
    else if (letter == 'P')
        member.kind = CadRailItemKind::Point;
    else
        return true;
    const std::vector<double> number = TakeCadRailNumbers(digits, 1);
    if (number.size() != 1 || !IsIntegral(number[0]))
        return false;
    member.number = static_cast<int>(number[0]);
    group.members.push_back(member);
    return true;
}

// Each group is a head line (three numbers, the second being the member count, then the name)
// followed by its member tokens, spread over as many lines as they need.
bool ReadCadRailGroups(CadRailTextLines& lines, int count, CadRailDrawing& drawing)
{
    for (int g = 1; g < count; ++g) {
        std::string_view line;
        if (!lines.Next(line))
            return true; // fewer groups than counted: the rest of the file is all there is
        const std::vector<double> head = TakeCadRailNumbers(line, 3);
        if (head.size() != 3 || !IsIntegral(head[1]) || head[1] < 0.0)
            return false;
        const int members = static_cast<int>(head[1]);
        // An empty group makes no record, and no member tokens are read for it: the next line is
        // taken as the next head.
        if (members == 0)
            continue;
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front())))
            line.remove_prefix(1);
        CadRailGroup group;
        group.name = CString(std::string(line).c_str());
        // Starts empty for each group: members begin on the line after the head, and anything left
        // on the last member line is dropped.
        std::string_view rest;
        for (int m = 0; m < members; ++m)
            if (!ReadCadRailMember(lines, rest, group))
                return false;
        drawing.groups.push_back(std::move(group));
    }
    return true;
}

// Checks the magic line, reads six counts, steps over five lines and then takes the sections in
// file order, stopping at the first that fails.
bool ParseCadRailText(std::string_view bytes, CadRailDrawing& drawing)
{
    CadRailTextLines lines(bytes);
    std::string_view line;
    if (!lines.Next(line) || line != kTextMagic)
        return false;
    if (!lines.Next(line))
        return false;
    const std::vector<double> counts = TakeCadRailNumbers(line, 6);
    if (counts.size() != 6)
        return false;
    int n[6];
    for (int i = 0; i < 6; ++i) {
        if (!IsIntegral(counts[i]) || counts[i] < 1.0)
            return false;
        n[i] = static_cast<int>(counts[i]);
    }
    const int lineCount = n[0], arcCount = n[1], skipped = n[2], pointCount = n[3], groupCount = n[4], textCount = n[5];
    if (!lines.Skip(5))
        return false;
    // The layers are not read from the text; ten numbered ones are made before any item refers to
    // them by index.
    for (int i = 0; i < kTextLayers; ++i) {
        CadRailLayer layer;
        layer.name.Format("Layer %d", i);
        drawing.layers.push_back(layer);
    }
    return ReadCadRailSection(lines, lineCount, CadRailItemKind::Line, drawing) && lines.Skip(1) &&
        ReadCadRailSection(lines, arcCount, CadRailItemKind::Arc, drawing) && lines.Skip(skipped) && lines.Skip(1) &&
        ReadCadRailSection(lines, pointCount, CadRailItemKind::Point, drawing) && lines.Skip(1) &&
        lines.Skip(textCount - 1) && lines.Skip(1) && ReadCadRailGroups(lines, groupCount, drawing);
}

// ---------------------------------------------------------------------------------- binary form

class CadRailBytes {
public:
    explicit CadRailBytes(std::string_view bytes) : mBytes(bytes) {}
    bool Skip(std::size_t n)
    {
        // mPos never exceeds the size, so the subtraction cannot wrap; comparing with what is left
        // also avoids the overflow that mPos + n could have.
        if (mBytes.size() - mPos < n)
            return false;
        mPos += n;
        return true;
    }
    bool Int32(std::int32_t& out) { return Raw(&out, sizeof out); }
    bool UInt16(std::uint16_t& out) { return Raw(&out, sizeof out); }
    // NaN and infinity count as a failed read, so the coordinates, radii and angles that reach the
    // records are finite.
    bool Double(double& out) { return Raw(&out, sizeof out) && std::isfinite(out); }
    bool Point(WZVector3& out) { return Double(out.x) && Double(out.y) && Double(out.z); }
    bool String(CString& out)
    {
        std::uint16_t length = 0;
        if (!UInt16(length) || mBytes.size() - mPos < length)
            return false;
        // The CString is built from a C string, so text after an embedded zero byte is lost while
        // mPos still moves by the full length.
        out = CString(std::string(mBytes.substr(mPos, length)).c_str());
        mPos += length;
        return true;
    }

private:
    // The file is little-endian, as the machines this runs on.
    bool Raw(void* out, std::size_t n)
    {
        if (mBytes.size() - mPos < n)
            return false;
        std::memcpy(out, mBytes.data() + mPos, n);
        mPos += n;
        return true;
    }

    std::string_view mBytes;
    std::size_t mPos = 0;
};

// Positions of the counts in the header, in file order. ParseCadRailBinary reads twelve values;
// the last two are consumed but have no name here.
enum CadRailCount { kLines, kArcs, kSkipped, kPoints, kTexts, kAttributes, kGroups, kMembers, kLayers, kNotes };

// Each record takes 68 bytes: a 4-byte number, six doubles and 16 bytes stepped over. Records
// numbered 0 are consumed but dropped.
bool ReadCadRailLines(CadRailBytes& in, int count, CadRailDrawing& drawing)
{
    for (int i = 0; i < count; ++i) {
        std::int32_t number = 0;
        double v[6];
        if (!in.Int32(number))
            return false;
        for (double& d : v)
            if (!in.Double(d))
                return false;
        if (!in.Skip(16))
            return false;
        if (number == 0)
            continue;
        CadRailItem item;
        item.number = number;
        // Coordinates are stored by axis, both x first, then both y, then both z, so the start
        // takes v[0], v[2] and v[4].
        item.start = WZVector3(v[0], v[2], v[4]);
        item.end = WZVector3(v[1], v[3], v[5]);
        drawing.items.push_back(item);
    }
    return true;
}

bool ReadCadRailArcs(CadRailBytes& in, int count, CadRailDrawing& drawing)
{
    for (int i = 0; i < count; ++i) {
        CadRailItem item;
        item.kind = CadRailItemKind::Arc;
        std::int32_t number = 0;
        double unused = 0.0;
        if (!in.Int32(number) || !in.Double(unused) || !in.Double(unused) || !in.Double(item.radius) ||
            !in.Double(item.endAngle) || !in.Double(item.startAngle) || !in.Point(item.end) || !in.Point(item.start) ||
            !in.Skip(16))
            return false;
        item.number = number;
        if (number != 0)
            drawing.items.push_back(item);
    }
    return true;
}

bool ReadCadRailPoints(CadRailBytes& in, int count, CadRailDrawing& drawing)
{
    for (int i = 0; i < count; ++i) {
        CadRailItem item;
        item.kind = CadRailItemKind::Point;
        std::int32_t number = 0;
        if (!in.Int32(number) || !in.Point(item.start) || !in.Skip(16))
            return false;
        item.end = item.start;
        item.number = number;
        if (number != 0)
            drawing.items.push_back(item);
    }
    return true;
}

bool ReadCadRailTexts(CadRailBytes& in, int count, CadRailDrawing& drawing)
{
    for (int i = 0; i < count; ++i) {
        CadRailItem item;
        item.kind = CadRailItemKind::Text;
        std::int32_t number = 0;
        if (!in.Int32(number) || !in.Skip(4) || !in.Point(item.start) || !in.Double(item.height) ||
            !in.String(item.font) || !in.String(item.text) || !in.Skip(16))
            return false;
        item.end = item.start;
        item.number = number;
        if (number != 0)
            drawing.items.push_back(item);
    }
    return true;
}

struct CadRailAttribute {
    int style = 0;
    int layer = 0;
};

// The records are 64 bytes each, and their position in out is what ApplyCadRailAttributes looks up
// by object number, so none may be left out.
bool ReadCadRailAttributes(CadRailBytes& in, int count, std::vector<CadRailAttribute>& out)
{
    for (int i = 0; i < count; ++i) {
        std::int32_t style = 0, layer = 0;
        if (!in.Int32(style) || !in.Int32(layer) || !in.Skip(56))
            return false;
        out.push_back({CadRailBinaryStyle(style), layer >= kFarLayerIndex || layer < 0 ? 0 : layer});
    }
    return true;
}

// One group: its name and the first and last position, counted from 1 and both included, of its
// members in the shared member list.
struct CadRailRange {
    CString name;
    std::int32_t first = 0;
    std::int32_t last = 0;
};

bool ReadCadRailRanges(CadRailBytes& in, int count, std::vector<CadRailRange>& out)
{
    for (int i = 0; i < count; ++i) {
        CadRailRange range;
        double unused = 0.0;
        if (!in.Int32(range.first) || !in.Int32(range.last) || !in.Double(unused) || !in.String(range.name) ||
            !in.Skip(12))
            return false;
        out.push_back(range);
    }
    return true;
}

bool ReadCadRailMembers(CadRailBytes& in, int count, std::vector<int>& out)
{
    for (int i = 0; i < count; ++i) {
        std::int32_t number = 0;
        if (!in.Int32(number))
            return false;
        out.push_back(number);
    }
    return true;
}

bool ReadCadRailLayers(CadRailBytes& in, int count, CadRailDrawing& drawing)
{
    for (int i = 0; i < count; ++i) {
        CString name;
        std::int32_t colour = 0;
        if (!in.String(name) || !in.Int32(colour) || !in.Skip(16))
            return false;
        // Records past the layer cap are still read, since the notes come after them.
        if (static_cast<std::size_t>(i) >= drawing.layers.size())
            continue;
        drawing.layers[i].name = name;
        drawing.layers[i].hasColour = true;
        drawing.layers[i].colour = static_cast<COLORREF>(colour) & 0xFFFFFFu;
    }
    return true;
}

// Nothing is kept from the notes, but reading them makes a file cut off in this last section
// return false.
bool SkipCadRailNotes(CadRailBytes& in, int count)
{
    for (int i = 0; i < count; ++i) {
        CString text;
        if (!in.String(text) || !in.Skip(28))
            return false;
    }
    return true;
}

// Record j of the attributes gives the object numbered j its layer and style.
void ApplyCadRailAttributes(const std::vector<CadRailAttribute>& attributes, CadRailDrawing& drawing)
{
    for (CadRailItem& item : drawing.items) {
        if (item.number < 1 || static_cast<std::size_t>(item.number) > attributes.size())
            continue;
        const CadRailAttribute& a = attributes[static_cast<std::size_t>(item.number) - 1];
        item.layer = static_cast<std::size_t>(a.layer) < drawing.layers.size() ? a.layer : 0;
        item.style = a.style;
    }
}

// Groups whose member positions lie outside the list are a damaged file.
bool ResolveCadRailGroups(const std::vector<CadRailRange>& ranges, const std::vector<int>& members,
    CadRailDrawing& drawing)
{
    bool sound = true;
    // The ranges share out the member list: more references than it holds are a damaged file too.
    std::size_t references = 0;
    for (const CadRailRange& range : ranges) {
        // With 5 members, ranges 1..3 and 4..5 use 3 + 2 = 5 and pass; a further 2..2 would make 6
        // and is refused. Without the sum, many overlapping ranges could multiply a small list
        // into a huge number of references.
        if (range.first < 1 || range.last < range.first || static_cast<std::size_t>(range.last) > members.size() ||
            references + static_cast<std::size_t>(range.last - range.first + 1) > members.size()) {
            sound = false;
            continue;
        }
        references += static_cast<std::size_t>(range.last - range.first + 1);
        CadRailGroup group;
        group.name = range.name;
        // The member list gives numbers without a kind, so each member is marked to match any
        // kind; the Line beside it only fills the field.
        for (std::int32_t p = range.first; p <= range.last; ++p)
            group.members.push_back({true, CadRailItemKind::Line, members[static_cast<std::size_t>(p) - 1]});
        drawing.groups.push_back(std::move(group));
    }
    return sound;
}

bool ParseCadRailBinary(std::string_view bytes, CadRailDrawing& drawing)
{
    drawing.binary = true;
    CadRailBytes in(bytes);
    std::uint16_t count[12] = {};
    if (!in.Skip(4 + 56 + 46))
        return false;
    for (std::uint16_t& c : count)
        if (!in.UInt16(c))
            return false;
    const std::size_t layers = std::min<std::size_t>(std::size_t{count[kLayers]} + 1, kMostBinaryLayers);
    for (std::size_t i = 0; i < layers; ++i) {
        CadRailLayer layer;
        layer.name.Format("Layer %d", static_cast<int>(i));
        drawing.layers.push_back(layer);
    }
    std::vector<CadRailAttribute> attributes;
    std::vector<CadRailRange> ranges;
    std::vector<int> members;
    const bool read = ReadCadRailLines(in, count[kLines], drawing) && ReadCadRailArcs(in, count[kArcs], drawing) &&
        in.Skip(std::size_t{92} * count[kSkipped]) && ReadCadRailPoints(in, count[kPoints], drawing) &&
        ReadCadRailTexts(in, count[kTexts], drawing) && ReadCadRailAttributes(in, count[kAttributes], attributes) &&
        ReadCadRailRanges(in, count[kGroups], ranges) && ReadCadRailMembers(in, count[kMembers], members) &&
        ReadCadRailLayers(in, count[kLayers] + 1, drawing) && SkipCadRailNotes(in, count[kNotes]);
    // Runs even after a failed read, so items from a damaged file still get whatever layers and
    // styles were read.
    ApplyCadRailAttributes(attributes, drawing);
    const bool grouped = ResolveCadRailGroups(ranges, members, drawing);
    return read && grouped;
}

bool IsCadRailBinary(std::string_view bytes)
{
    float version = 0.0f;
    if (bytes.size() < sizeof version)
        return false;
    std::memcpy(&version, bytes.data(), sizeof version);
    // The text form does not land here: its first letters "Cadr" read as a float far above 7. NaN
    // fails both comparisons.
    return version >= 6.0f && version < 7.0f;
}

} // namespace

// Styles 1 to 4 come from kind 0 with types 2, 4, 7 and 10; kinds 1 to 4 give 5 to 8 whatever
// their type, and everything else gives 0. So kind 2 gives 6.
int CadRailTextStyle(int kind, int type)
{
    switch (kind) {
    case 0:
        switch (type) {
        case 2: return 1;
        case 4: return 2;
        case 7: return 3;
        case 10: return 4;
        default: return 0;
        }
    case 1:
    case 2:
    case 3:
    case 4: return kind + 4;
    default: return 0;
    }
}

// Yields the same 0..8 range as CadRailTextStyle in another order: code 0 gives 5, code 4 gives 0,
// code 8 gives 4. Codes outside the table give 0.
int CadRailBinaryStyle(int code)
{
    static constexpr int kStyles[] = {5, 6, 7, 8, 0, 1, 2, 3, 4};
    return code >= 0 && code < 9 ? kStyles[code] : 0;
}

bool ParseCadRail(std::string_view bytes, CadRailDrawing& drawing)
{
    // Starts from an empty record, so nothing of an earlier drawing survives even when the parse
    // fails at once.
    drawing = CadRailDrawing{};
    return IsCadRailBinary(bytes) ? ParseCadRailBinary(bytes, drawing) : ParseCadRailText(bytes, drawing);
}

} // namespace qvx
