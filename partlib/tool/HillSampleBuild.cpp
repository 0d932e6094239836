#include "partlib/tool/SampleBuild.h"

#include "animation/CarPlacement.h"
#include "document/QvxDoc.h"
#include "document/TextureCopies.h"
#include "objects/WZGroup.h"
#include "scenery/plant/WZRuleFractal.h"
#include "scenery/tunnel/WZTunnelOpening.h"
#include "scenery/water/WZWater.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

namespace qvx::content {

// Its own names: in a unity batch the oval sample's file sits beside this one.
namespace hill {

constexpr double pi = std::numbers::pi;

// The oval of the first sample, its east curve running through the hill.
constexpr double kRadius = 0.48;
constexpr double kLeft = 0.6;
constexpr double kRight = 1.6;
constexpr double kBottom = 0.2;
constexpr double kMiddleY = kBottom + kRadius;
constexpr double kTop = kBottom + 2.0 * kRadius;
// The tunnel: the east curve between these angles (about its centre) runs inside the hill, deep
// enough that the hillside over each portal stands twice the portal's height.
constexpr double kTunnelAngle = 35.0 * pi / 180.0;
// The opening in the hill is as wide as the library's tunnel portal that stands in it.
constexpr double kPortalHalfWidth = 0.06;
// The open track reaches the portals through cuttings: the hill falls away this near the track.
constexpr double kCuttingHalfWidth = 0.06;
constexpr double kCuttingSlope = 0.05;

// The ground: flat just under the rails, a hill over the east curve, a pond inside the oval.
constexpr double kGround = -0.004;
constexpr double kHillX = 2.0;
constexpr double kHillRadius = 0.36;
constexpr double kHillSlope = 0.12;
constexpr double kHillHeight = 0.25;
constexpr double kPondX = 0.95;
constexpr double kPondY = 0.62;
constexpr double kPondRadiusX = 0.24;
constexpr double kPondRadiusY = 0.15;
constexpr double kPondDepth = 0.03;
constexpr double kWaterLevel = -0.014;
constexpr double kMeshSpacing = 0.03;
constexpr double kMeshWidth = 2.6;
constexpr double kMeshDepth = 1.4;

// Starts the train when the plan is shown in 3D.
const char kScript[] = "-- The train leaves when the plan is shown in 3D.\n"
                       "function on3D()\n"
                       "  obj.setSpeed(\"Diesel locomotive\", 30)\n"
                       "end\n";

double SmoothStep(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// 1 over the tunnel and away from the track, 0 in the cuttings along the open east curve.
double HillKept(double x, double y)
{
    if (std::abs(std::atan2(y - kMiddleY, x - kRight)) <= kTunnelAngle)
        return 1.0;
    const double offTrack = std::abs(std::hypot(x - kRight, y - kMiddleY) - kRadius);
    return SmoothStep((offTrack - kCuttingHalfWidth) / kCuttingSlope);
}

double GroundHeight(double x, double y)
{
    const double hill = std::hypot(x - kHillX, y - kMiddleY);
    const double pond = std::hypot((x - kPondX) / kPondRadiusX, (y - kPondY) / kPondRadiusY);
    return kGround + kHillHeight * SmoothStep((kHillRadius - hill) / kHillSlope) * HillKept(x, y) -
           kPondDepth * SmoothStep((1.0 - pond) / 0.4);
}

void AddToPlan(CDocInfo& doc, WZObject* object)
{
    object->SetLayer(doc.GetCurrentLayer(), TRUE);
    object->RefreshPlanBounds();
    doc.AssignObjectNumber(object, TRUE, nullptr);
    doc.AddObject(object, TRUE, TRUE);
}

WZObject* AddTrack(CDocInfo& doc, WZObject* piece, bool tunnel = false)
{
    piece->SetTrack(TRUE, FALSE);
    piece->SetTunnel(tunnel ? TRUE : FALSE);
    piece->ComputeBoundingSphere(nullptr);
    AddToPlan(doc, piece);
    return piece;
}

WZObject* AddStraight(CDocInfo& doc, const WZVector3& from, const WZVector3& to)
{
    auto* line = new WZLine(&doc);
    line->SetStartPoint(from);
    line->SetEndPoint(to);
    return AddTrack(doc, line);
}

WZVector3 OnCircle(const WZVector3& centre, double angle)
{
    return WZVector3(centre.x + kRadius * std::cos(angle), centre.y + kRadius * std::sin(angle), 0.0);
}

// An arc about the centre from a0 to a1, counter-clockwise.
void AddArc(CDocInfo& doc, const WZVector3& centre, double a0, double a1, bool tunnel)
{
    auto* arc = new WZCircle(&doc);
    arc->SetCentre(centre);
    arc->SetRadius(kRadius);
    arc->SetStartPoint(OnCircle(centre, a0));
    arc->SetEndPoint(OnCircle(centre, a1));
    arc->SetArcStartAngle(a0);
    arc->SetArcEndAngle(a1);
    AddTrack(doc, arc, tunnel);
}

// Copies the library's part of that name into the plan; none (reason on stderr) when missing.
WZObject* CopyPart(CDocInfo& doc, CQvxDoc& library, const char* name)
{
    for (POSITION pos = library.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* part = static_cast<WZObject*>(library.mDocInfo.mObjects.GetNext(pos));
        CString partName;
        if (part->GetName(partName) != name)
            continue;
        WZObject* copy = part->CreateSame();
        qvx::TakeTexturesOf(doc, *copy, library.mDocInfo);
        copy->SetDocument(&doc, TRUE);
        copy->RefreshPlanBounds();
        return copy;
    }
    std::fprintf(stderr, "the library has no \"%s\"\n", name);
    return nullptr;
}

// The library's tunnel portal standing on the opening's base line, its face turned to the open
// track; answers its height, 0 when the library has none.
double AddPortalStructure(CDocInfo& doc, CQvxDoc& structures, const WZTunnelOpening& opening)
{
    WZObject* portal = CopyPart(doc, structures, "Tunnel portal");
    if (portal == nullptr)
        return 0.0;
    WZVector3 upper, lower;
    portal->GetExtents(upper, lower);
    portal->Translate(WZVector3(-lower.x, -lower.y, 0.0));
    // Its width runs along x and its depth along y, the face at y = 0: x turns to the base line
    // seen from its end, which puts the face on the open side.
    const WZVector3 across = opening.GetStartPoint() - opening.GetEndPoint();
    const double angle = std::atan2(across.y, across.x);
    portal->RotateZByAngle(angle, WZVector3(0.0, 0.0, 0.0));
    const double halfWidth = (upper.x - lower.x) / 2.0, depth = upper.y - lower.y;
    const WZVector3 back(halfWidth * std::cos(angle) - depth * std::sin(angle),
                         halfWidth * std::sin(angle) + depth * std::cos(angle), 0.0);
    const WZVector3 middle = (opening.GetStartPoint() + opening.GetEndPoint()) * 0.5;
    portal->Translate(WZVector3(middle.x - back.x, middle.y - back.y, 0.0));
    AddToPlan(doc, portal);
    return upper.z - lower.z;
}

// A portal across the east curve at the angle; its ticks face the open track, away from the tunnel
// that lies towards the middle of the curve. The library's portal stands on it, and the hill over it
// is cut off in a wall from the portal's top.
WZTunnelOpening* AddPortal(CDocInfo& doc, CQvxDoc& structures, const WZVector3& centre, double angle)
{
    const WZVector3 at = OnCircle(centre, angle);
    const WZVector3 out(std::cos(angle) * kPortalHalfWidth, std::sin(angle) * kPortalHalfWidth, 0.0);
    auto* opening = new WZTunnelOpening(&doc);
    const bool southern = angle < 0.0;
    opening->SetStartPoint(southern ? at + out : at - out);
    opening->SetEndPoint(southern ? at - out : at + out);
    opening->SetCovered(true);
    const double height = AddPortalStructure(doc, structures, *opening);
    if (!(height > 0.0)) {
        delete opening;
        return nullptr;
    }
    opening->SetHeight(height);
    AddToPlan(doc, opening);
    return opening;
}

// A square grid of the ground's heights over the plan, coloured by height.
WZMesh* AddTerrain(CDocInfo& doc)
{
    auto* mesh = new WZMesh(&doc, kMeshSpacing);
    mesh->mSpacing = kMeshSpacing;
    mesh->SetLayer(doc.GetCurrentLayer(), TRUE);
    std::vector<std::vector<WZMeshNode*>> rows;
    const int columns = static_cast<int>(std::lround(kMeshWidth / kMeshSpacing));
    const int count = static_cast<int>(std::lround(kMeshDepth / kMeshSpacing));
    for (int r = 0; r <= count; ++r) {
        rows.emplace_back();
        for (int c = 0; c <= columns; ++c) {
            const double x = c * kMeshSpacing, y = r * kMeshSpacing;
            rows.back().push_back(MeshNodePool::New(WZVector3(x, y, GroundHeight(x, y)), 0, mesh));
        }
    }
    if (mesh->BuildFacesFromRows(std::move(rows)) != 0) {
        delete mesh;
        return nullptr;
    }
    for (WZMeshNode* node : mesh->mSurface.Vertices())
        node->RebuildLinks();
    mesh->MarkEdgeVertices();
    mesh->RefreshExtent();
    mesh->mColouring.mBaseHeight = kGround;
    mesh->RecolourByHeight();
    AddToPlan(doc, mesh);
    return mesh;
}

void AddPond(CDocInfo& doc)
{
    auto* water = new WZWater(&doc);
    water->mStart = WZVector3(kPondX - kPondRadiusX, kPondY - kPondRadiusY, kWaterLevel);
    water->mEnd = WZVector3(kPondX + kPondRadiusX, kPondY + kPondRadiusY, kWaterLevel);
    water->SetRows(32);
    water->SetColumns(32);
    AddToPlan(doc, water);
}

void AddTrees(CDocInfo& doc)
{
    struct Tree {
        double x, y;
        int species;
    };
    constexpr Tree kTrees[] = {
        {2.0, 0.68, 36}, {1.9, 0.86, 37}, {2.12, 0.52, 36}, {2.2, 0.8, 38},
        {0.7, 0.5, 40},  {1.25, 0.78, 37}, {0.62, 0.82, 41},
    };
    for (const Tree& t : kTrees) {
        auto* plant = new WZRuleFractal(&doc);
        plant->PlaceAt(WZVector3(t.x, t.y, GroundHeight(t.x, t.y)), t.species, doc.mModelScale);
        AddToPlan(doc, plant);
    }
}

// Copies the vehicle of that name from the rolling-stock library, its east end at x on the straight,
// sets it on the straight (coupling it to the one it meets) and answers its length; 0 when missing.
double AddVehicle(CDocInfo& doc, CQvxDoc& library, const char* name, double east, WZObject& straight)
{
    for (POSITION pos = library.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* part = static_cast<WZObject*>(library.mDocInfo.mObjects.GetNext(pos));
        CString partName;
        if (part->GetName(partName) != name)
            continue;
        auto* car = dynamic_cast<WZGroup*>(part->CreateSame());
        if (car == nullptr)
            return 0.0;
        car->SetDocument(&doc, TRUE);
        car->RefreshPlanBounds();
        WZVector3 upper, lower, middle;
        car->GetExtents(upper, lower);
        car->GetMidPoint(middle);
        const double length = upper.x - lower.x;
        car->Translate(WZVector3(east - length / 2.0 - middle.x, kBottom - middle.y, 0.0));
        AddToPlan(doc, car);
        if (!qvx::PutCarOnTrack(doc, *car, &straight)) {
            std::fprintf(stderr, "\"%s\" cannot be set on the track\n", name);
            return 0.0;
        }
        return length;
    }
    std::fprintf(stderr, "the rolling-stock library has no \"%s\"\n", name);
    return 0.0;
}

// Three cars and, behind them, an engine heading east on the south straight. Couplings are not kept
// in a plan file: the engine pushes, and couples with the car it meets as it starts.
bool AddTrain(CDocInfo& doc, CQvxDoc& library, WZObject& straight)
{
    double east = kRight - 0.05;
    for (const char* name : {"Box car", "Tank car", "Passenger coach", "Diesel locomotive"}) {
        const double length = AddVehicle(doc, library, name, east, straight);
        if (!(length > 0.0))
            return false;
        east -= length;
    }
    return true;
}

// The oval with its east curve in three pieces, the middle one in the tunnel; answers the south
// straight, where the train stands.
WZObject* AddOval(CQvxDoc& plan)
{
    CDocInfo& doc = plan.mDocInfo;
    const WZVector3 east(kRight, kMiddleY, 0.0);
    WZObject* south = AddStraight(doc, WZVector3(kLeft, kBottom, 0.0), WZVector3(kRight, kBottom, 0.0));
    AddArc(doc, east, -pi / 2.0, -kTunnelAngle, false);
    AddArc(doc, east, -kTunnelAngle, kTunnelAngle, true);
    AddArc(doc, east, kTunnelAngle, pi / 2.0, false);
    AddStraight(doc, WZVector3(kRight, kTop, 0.0), WZVector3(kLeft, kTop, 0.0));
    AddArc(doc, WZVector3(kLeft, kMiddleY, 0.0), pi / 2.0, 3.0 * pi / 2.0, false);
    plan.ConnectTrackEnds();
    return south;
}

bool Fill(CQvxDoc& plan, CQvxDoc& rollingStock, CQvxDoc& structures)
{
    CDocInfo& doc = plan.mDocInfo;
    WZObject* south = AddOval(plan);
    WZMesh* terrain = AddTerrain(doc);
    if (terrain == nullptr) {
        std::fprintf(stderr, "the terrain cannot be made\n");
        return false;
    }
    for (const double angle : {-kTunnelAngle, kTunnelAngle}) {
        const WZTunnelOpening* opening = AddPortal(doc, structures, WZVector3(kRight, kMiddleY, 0.0), angle);
        if (opening == nullptr)
            return false;
        if (!terrain->CutTunnelOpening(*opening)) {
            std::fprintf(stderr, "the hill cannot be opened at the portal\n");
            return false;
        }
    }
    AddPond(doc);
    AddTrees(doc);
    if (!AddTrain(doc, rollingStock, *south))
        return false;
    doc.mAnimationScript = kScript;
    // Saved with no view of its own, it opens showing the whole plan in any window.
    doc.mDrawingSize = WZVector3(kMeshWidth, kMeshDepth, 1.0);
    return true;
}

} // namespace hill

bool BuildHillSample(const std::string& path, const std::string& rollingStockLibrary,
                     const std::string& structuresLibrary)
{
    SamplePlan sample;
    CQvxDoc structures;
    return sample.Start(rollingStockLibrary) && sample.OpenLibrary(structures, structuresLibrary) &&
           hill::Fill(sample.Plan(), sample.Library(), structures) && sample.Save(path);
}

} // namespace qvx::content
