/*
 * Lays out a closed oval of two straights and two half circles, sets two structures copied from a
 * library beside it, and saves the plan. SamplePlan holds both the open library and the new plan.
 * Start has to succeed first, because the plan takes its model scale from the library; track and
 * structures are then added to the plan's document, and Save comes last.
 */
#include "partlib/tool/SampleBuild.h"

#include "document/TextureCopies.h"
#include "track/TrackWork.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>

namespace qvx::content {

namespace {

constexpr double kRadius = 0.48;
constexpr double kStraight = 1.0;
// The oval's lower left straight starts here, so that the whole plan lies inside the layout area.
constexpr double kLeft = 0.6;
constexpr double kBottom = 0.2;

// The piece needs its final geometry before this call, since its bounds and sphere are computed
// here, ahead of its numbering and entry into the plan.
void AddTrack(CDocInfo& doc, WZObject* piece)
{
    piece->SetTrack(TRUE, FALSE);
    piece->RefreshPlanBounds();
    piece->ComputeBoundingSphere(nullptr);
    doc.AssignObjectNumber(piece, TRUE, nullptr);
    doc.AddObject(piece, TRUE, TRUE);
}

void AddStraight(CDocInfo& doc, const WZVector3& from, const WZVector3& to)
{
    auto* line = new WZLine(&doc);
    line->SetStartPoint(from);
    line->SetEndPoint(to);
    AddTrack(doc, line);
}

// A half circle about centre from angle a0, counter-clockwise.
void AddHalfCircle(CDocInfo& doc, const WZVector3& centre, double a0)
{
    constexpr double pi = std::numbers::pi;
    auto* arc = new WZCircle(&doc);
    arc->SetCentre(centre);
    arc->SetRadius(kRadius);
    // Ends and angles come from the same a0, so they agree: centre (1.6, 0.68) with a0 = -pi/2
    // gives (1.6, 0.2) and (1.6, 1.16), the right ends of the two straights.
    arc->SetStartPoint(WZVector3(centre.x + kRadius * std::cos(a0), centre.y + kRadius * std::sin(a0), 0.0));
    arc->SetEndPoint(WZVector3(centre.x + kRadius * std::cos(a0 + pi), centre.y + kRadius * std::sin(a0 + pi), 0.0));
    arc->SetArcStartAngle(a0);
    arc->SetArcEndAngle(a0 + pi);
    AddTrack(doc, arc);
}

// Copies the structure of that name from the library into the plan, its lower left corner at (x, y).
bool AddStructure(CDocInfo& doc, CQvxDoc& library, const char* name, double x, double y)
{
    // GetNext moves pos on before the name is tested; the first part with the name is used and
    // later duplicates are ignored.
    for (POSITION pos = library.mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;) {
        const auto* part = static_cast<WZObject*>(library.mDocInfo.mObjects.GetNext(pos));
        CString partName;
        if (part->GetName(partName) != name)
            continue;
        WZObject* copy = part->CreateSame();
        qvx::TakeTexturesOf(doc, *copy, library.mDocInfo);
        copy->SetDocument(&doc, TRUE);
        copy->SetLayer(doc.GetCurrentLayer(), TRUE);
        copy->RefreshPlanBounds();
        WZVector3 lower;
        copy->GetMinCorner(lower);
        // The shift is the wanted corner less the present one, with the height left alone: a
        // corner at (0.1, 0.0) wanted at (0.6, 1.19) moves by (0.5, 1.19).
        copy->Translate(WZVector3(x - lower.x, y - lower.y, 0.0));
        copy->RefreshPlanBounds();
        doc.AssignObjectNumber(copy, TRUE, nullptr);
        doc.AddObject(copy, TRUE, TRUE);
        return true;
    }
    std::fprintf(stderr, "the structures library has no \"%s\"\n", name);
    return false;
}

} // namespace

bool SamplePlan::OpenLibrary(CQvxDoc& library, const std::string& libraryPath)
{
    library.mDocInfo.SetServices(&mServices);
    if (!library.OnOpenDocument(libraryPath.c_str())) {
        std::fprintf(stderr, "%s: cannot be read\n", libraryPath.c_str());
        return false;
    }
    return true;
}

bool SamplePlan::Start(const std::string& libraryPath)
{
    if (!OpenLibrary(mLibrary, libraryPath))
        return false;
    mPlan.mDocInfo.SetServices(&mServices);
    if (!mPlan.OnNewDocument())
        return false;
    CDocInfo& doc = mPlan.mDocInfo;
    doc.SetTrackWork(std::make_unique<qvx::track::TrackWork>(doc));
    doc.mModelScale = mLibrary.mDocInfo.mModelScale;
    doc.ApplyScale();
    return true;
}

bool SamplePlan::Save(const std::string& path)
{
    // Neither call's error is checked: a path without a folder or a target that does not exist yet
    // is no failure, and the save reports what matters.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::filesystem::remove(path, error);
    if (!mPlan.OnSaveDocument(path.c_str())) {
        std::fprintf(stderr, "%s: cannot be written\n", path.c_str());
        return false;
    }
    return true;
}

bool BuildOvalSample(const std::string& path, const std::string& structuresLibrary)
{
    constexpr double pi = std::numbers::pi;
    SamplePlan sample;
    if (!sample.Start(structuresLibrary))
        return false;
    CDocInfo& doc = sample.Plan().mDocInfo;
    const double top = kBottom + 2.0 * kRadius;
    const double right = kLeft + kStraight;
    // The four pieces run counter-clockwise, each starting where the one before ended; the ends
    // are connected once all are in the plan.
    AddStraight(doc, WZVector3(kLeft, kBottom, 0.0), WZVector3(right, kBottom, 0.0));
    AddHalfCircle(doc, WZVector3(right, kBottom + kRadius, 0.0), -pi / 2.0);
    AddStraight(doc, WZVector3(right, top, 0.0), WZVector3(kLeft, top, 0.0));
    AddHalfCircle(doc, WZVector3(kLeft, kBottom + kRadius, 0.0), pi / 2.0);
    sample.Plan().ConnectTrackEnds();
    // With top at 1.16, the platform's corner is at (0.6, 1.19) and the building's at (1.0, 1.26).
    // A missing structure ends the build before anything is saved.
    if (!AddStructure(doc, sample.Library(), "Platform 1000 mm", kLeft, top + 0.03) ||
        !AddStructure(doc, sample.Library(), "Station building", kLeft + 0.4, top + 0.1))
        return false;
    // Saved with no view of its own, it opens showing the whole plan in any window.
    doc.mDrawingSize = WZVector3(2.6, 1.6, 1.0);
    return sample.Save(path);
}

} // namespace qvx::content
