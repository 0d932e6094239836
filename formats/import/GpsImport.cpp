/*
 * Turns a GPS text export into a coloured line and a ribbon mesh. ReadGpsTrack parses and filters
 * the points without needing a document; ImportGpsTrack reports refused lines, finds the top speed
 * and builds the polygon with colours relative to it. The polygon is centred before BuildRibbon
 * reads its vertices back, so the mesh takes over both place and colour. With fewer than two
 * points nothing is added.
 */
#include "formats/import/GpsImport.h"

#include "codecs/ModelFile.h"
#include "document/CDocInfo.h"
#include "foundation/LogFile.h"
#include "foundation/TextHelpers.h"
#include "platform/core/MessageBox.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace qvx {

namespace {

constexpr std::size_t kLongestGpsLine = 2047;
constexpr int kAltitudeField = 3;
constexpr int kSpeedField = 7;
constexpr double kDegreeUnits = 100000.0;
constexpr double kFoot = 0.3048;
constexpr double kNearest = 0.001;
constexpr double kRibbonHalfWidth = 0.002;

// Gives 0 for an absent, unreadable or non-finite field, and the callers treat 0 as missing.
// strtod stops at the first character that does not fit, so "5 km/h" gives 5.
double FieldNumber(const CsvLine& fields, int index)
{
    const char* text = fields.GetField(index);
    if (text == nullptr || index >= fields.GetCount())
        return 0.0;
    const double value = std::strtod(text, nullptr);
    return std::isfinite(value) ? value : 0.0;
}

int RoundHalfAway(double value)
{
    const double r = std::round(value);
    // The limits are tested before the cast, since converting a double outside the int range is
    // undefined; an infinite value ends at the limit as well.
    return r >= 2147483647.0 ? 2147483647 : r <= -2147483647.0 ? -2147483647 : static_cast<int>(r);
}

// Slow is green, two thirds of the top speed yellow, the top speed red.
COLORREF SpeedColour(int speed, int top)
{
    // A negative speed counts as 0, and with top 0 everything is green. For speed 90 and top 120,
    // r is 0.75 and green is 1 - 0.0833 * 3 = 0.75, so the colour is RGB(191, 191, 0).
    const double r = top > 0 ? std::clamp(static_cast<double>(speed) / top, 0.0, 1.0) : 0.0;
    const double green = r <= 2.0 / 3.0 ? 1.0 : 1.0 - (r - 2.0 / 3.0) * 3.0;
    return RGB(static_cast<int>(r * 255), static_cast<int>(green * 255), 0);
}

// A face belongs to the node of its first corner.
void AddMeshFace(std::vector<WZMeshNode*>& nodes, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // Node ids start at 1, the vector at 0.
    WZMeshNode* owner = nodes[a - 1];
    MeshFace* f = MeshFacePool::NewBlank();
    f->cornerIds[0] = a, f->cornerIds[1] = b, f->cornerIds[2] = c;
    owner->mOwnedFaces.push_back(f);
}

// Three nodes a vertex (right, left, below) and six faces to the previous vertex's three.
WZMesh* BuildRibbon(CDocInfo& doc, const std::vector<WZColorVertex>& vertices)
{
    // Needs at least two vertices, as the first takes its direction from vertices[1];
    // ImportGpsTrack turns shorter tracks away.
    auto* mesh = new WZMesh(&doc, doc.mMeshSpacing);
    mesh->SetLayer(doc.mCurrentLayer, FALSE);
    std::vector<WZMeshNode*> nodes;
    std::uint32_t id = 1;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const WZVector3& p = vertices[i].pos;
        const WZVector3 d = i == 0 ? vertices[1].pos - p : p - vertices[i - 1].pos;
        const double length = std::hypot(d.x, d.y);
        // The direction turned a quarter to the right and made unit length: heading (0, 1) gives
        // (1, 0). Without plan length it stays zero, which avoids dividing by 0, and right and
        // left both fall on p.
        const WZVector3 n = length > 0.0 ? WZVector3(d.y, -d.x, 0.0) * (1.0 / length) : WZVector3(0.0, 0.0, 0.0);
        const WZVector3 corners[3] = {p + n * kRibbonHalfWidth, p - n * kRibbonHalfWidth,
                                      p - WZVector3(0.0, 0.0, kRibbonHalfWidth)};
        for (const WZVector3& c : corners) {
            WZMeshNode* node = MeshNodePool::New(c, vertices[i].colour, mesh);
            node->mIdentity = id++;
            nodes.push_back(node);
        }
        if (i == 0)
            continue;
        // id is already past this vertex's three nodes. At the second vertex it is 7, so the
        // previous nodes are 1, 2, 3 and the current ones 4, 5, 6.
        const std::uint32_t r0 = id - 6, l0 = id - 5, b0 = id - 4, r1 = id - 3, l1 = id - 2, b1 = id - 1;
        // Two triangles for each of the three sides, all owned by nodes of the previous vertex.
        // The two ends stay open.
        AddMeshFace(nodes, r0, r1, l1);
        AddMeshFace(nodes, r0, l1, l0);
        AddMeshFace(nodes, l0, l1, b1);
        AddMeshFace(nodes, l0, b1, b0);
        AddMeshFace(nodes, b0, b1, r1);
        AddMeshFace(nodes, b0, r1, r0);
    }
    // Faces also name nodes of the following vertex, so colours and normals wait until the mesh
    // has all its nodes.
    mesh->mSurface.ReplaceVertices(std::move(nodes), mesh);
    for (WZMeshNode* node : mesh->mSurface.Vertices()) {
        node->ColourFacesFromCorners();
        node->ComputeFaceNormals();
    }
    mesh->RefreshExtent();
    return mesh;
}

// The refused lines by number, the first few of many.
std::string RefusalText(const std::vector<int>& refused)
{
    // Empty when nothing was refused, which the caller tests; otherwise the text starts with a
    // newline, ready to follow a message.
    if (refused.empty())
        return std::string();
    constexpr std::size_t kListed = 10;
    std::string text = refused.size() == 1 ? "\nA track point whose position is not a finite number was refused, on line "
                                           : "\n" + std::to_string(refused.size()) +
                                                 " track points whose position is not a finite number were refused, on lines ";
    for (std::size_t i = 0; i < std::min(refused.size(), kListed); ++i)
        text += (i > 0 ? ", " : "") + std::to_string(refused[i]);
    if (refused.size() > kListed)
        text += " and more";
    return text + ".";
}

} // namespace

std::vector<GpsTrackPoint> ReadGpsTrack(std::string_view text, const GpsSettings& settings, double modelScale,
                                        std::vector<int>* refusedLines)
{
    std::vector<GpsTrackPoint> points;
    // Written as a negation so that nan is turned away too; the scale is a divisor below.
    if (!(modelScale > 0.0))
        return points;
    CsvLine fields;
    fields.SetDelimiter(settings.tabs ? '\t' : ',');
    double previousHeight = -5555.5;
    std::size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        // Counts skipped lines too, so a refused point is reported by its place in the file.
        ++lineNumber;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // An over-long line is passed over whole rather than read in pieces.
        if (line.size() > kLongestGpsLine)
            continue;
        if (fields.Split(std::string(line).c_str()) != 0 || fields.GetCount() < 1 ||
            std::string_view(fields.GetField(0)) != "Trackpoint")
            continue;
        GeoPosition geo;
        const char* position = settings.positionColumn < fields.GetCount() ? fields.GetField(settings.positionColumn)
                                                                            : nullptr;
        if (position == nullptr || ParseGpsPosition(geo, position) != 0)
            continue;
        // Taken as feet: 1000 at a model scale of 87 becomes 1000 * 0.3048 / 87, about 3.5.
        const double altitude = FieldNumber(fields, kAltitudeField);
        // A missing altitude takes the previous point's height (none before the first).
        const double height = std::fabs(altitude) >= 1e-9 ? altitude * kFoot / modelScale
                              : std::fabs(previousHeight) > 0.0001 && previousHeight != -5555.5 ? previousHeight
                                                                                               : 0.0;
        GpsTrackPoint point;
        point.position = WZVector3(geo.longitude * kDegreeUnits / modelScale, geo.latitude * kDegreeUnits / modelScale,
                                   height);
        // Has to come before the distance test: a nan distance compares false with kNearest and
        // would let the point in.
        if (!std::isfinite(point.position.x) || !std::isfinite(point.position.y) || !std::isfinite(point.position.z)) {
            if (refusedLines != nullptr)
                refusedLines->push_back(lineNumber);
            continue;
        }
        // The first point starts the track; each further one must lie apart from the one before.
        double d = 0.0;
        if (!points.empty()) {
            // Measured from the last kept point, not the last one read, so slow movement adds up:
            // points at 0.0004 and 0.0008 from it are dropped, one at 0.0012 stays.
            const WZVector3& previous = points.back().position;
            d = std::hypot(point.position.x - previous.x, point.position.y - previous.y);
            if (d < kNearest)
                continue;
        }
        // A field of 12.34 gives 123. A speed that rounds to 0 is replaced using the distance, so
        // 0.05 gives 180; the first point has distance 0 and stays 0.
        point.speed = RoundHalfAway(FieldNumber(fields, kSpeedField) * 10.0);
        if (point.speed == 0)
            point.speed = RoundHalfAway(d * 3600.0);
        previousHeight = height;
        points.push_back(point);
    }
    return points;
}

bool ImportGpsTrack(CDocInfo& doc, const std::string& path, const GpsSettings& settings)
{
    std::string text;
    std::string error;
    if (!ReadModelFile(path, text, error)) {
        doc.Services().MessageBox("Unable to open file", MB_OK | MB_ICONERROR, 0);
        return false;
    }
    std::vector<int> refused;
    const std::vector<GpsTrackPoint> points = ReadGpsTrack(text, settings, doc.mModelScale, &refused);
    const std::string refusal = RefusalText(refused);
    if (points.size() < 2) {
        const std::string text = "The file " + path +
                                 " holds no GPS track this import reads: it reads text exports whose track lines "
                                 "begin with \"Trackpoint\", with the fields separated as chosen." + refusal;
        LogPrintfLevel(LogWarning, "GPS import: %s", text.c_str());
        doc.Services().MessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
        return false;
    }
    if (!refusal.empty()) {
        LogPrintfLevel(LogWarning, "GPS import of %s:%s", path.c_str(), refusal.c_str());
        doc.Services().MessageBox(("The track of " + path + " was imported without some points." + refusal).c_str(),
                                  MB_OK | MB_ICONINFORMATION, 0);
    }
    int top = 0;
    for (const GpsTrackPoint& p : points)
        top = std::max(top, p.speed);

    auto line = std::make_unique<WZPolygon>(&doc);
    line->SetLayer(doc.mCurrentLayer, FALSE);
    line->SetOpen(TRUE);
    line->SetPlain(TRUE);
    for (const GpsTrackPoint& p : points)
        line->AppendPoint(p.position, SpeedColour(p.speed, top));
    line->RefreshPlanBounds();
    // Height is centred as well as plan: corners (100, 200, 0) and (300, 400, 10) give a shift of
    // (-200, -300, -5).
    WZVector3 lower, upper;
    line->GetMinCorner(lower);
    line->GetMaxCorner(upper);
    line->Translate(WZVector3() - (lower + upper) * 0.5);
    line->RefreshPlanBounds();
    WZPolygon* added = line.release();
    doc.AssignObjectNumber(added, FALSE, nullptr);
    doc.AddObject(added, TRUE, TRUE);
    doc.RecordChange(nullptr, added, FALSE);

    // Recorded apart from the line, so undoing the last step takes back the ribbon and leaves the
    // line.
    WZMesh* ribbon = BuildRibbon(doc, added->GetVertices());
    ribbon->RefreshPlanBounds();
    doc.AssignObjectNumber(ribbon, FALSE, nullptr);
    doc.AddObject(ribbon, TRUE, TRUE);
    doc.RecordChange(nullptr, ribbon, FALSE);
    return true;
}

} // namespace qvx
