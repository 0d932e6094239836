// WZPolygon: smoothing along a fitted spline, and the skins of faces between two contours.

#include "track/polygon/ContourConnection.h"
#include "track/polygon/TerrainLoft.h"
#include "track/polygon/WZPolygon.h"
#include "track/polygon/WZSplineCurve.h"

#include "objects/ProgramServices.h"
#include "objects/SelectionEdits.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDocument.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr UINT kAskSmoothShading = 5379;
// This is the upper bound on the extra skin passes in ConnectContoursInterpolated. With the first
// pass that makes at most six walks at ever finer spacing before the best skin so far is accepted.
constexpr int kRetries = 5;
constexpr COLORREF kTightCurve = 0x0000FF;

// The draw tool's polygon template, or a fresh polygon of the document.
std::unique_ptr<WZPolygon> FaceModel(IDocumentModel* doc)
{
    // A null template and one that is not a WZPolygon both fail the dynamic_cast, so both end in
    // the fresh polygon below. CreateSame hands back a raw pointer that is wrapped at once: the
    // caller owns the model, and the template itself stays untouched.
    const auto* model = dynamic_cast<const WZPolygon*>(qvx::track::TemplateOf(doc, qvx::kKindPolygon));
    if (model != nullptr)
        return std::unique_ptr<WZPolygon>(static_cast<WZPolygon*>(model->CreateSame()));
    return std::make_unique<WZPolygon>(doc);
}

// Puts the faces into the document, selected, and groups the selection with the given extras.
WZGroup* GroupFaces(IDocumentModel& doc, qvx::ISelectionEdits& edits, qvx::poly::Faces& faces,
                    std::initializer_list<WZPolygon*> extras)
{
    // The selection is what GroupSelection turns into the group, so whatever was selected before
    // has to be cleared first or it would be swept into the skin.
    edits.DeselectAll(FALSE, nullptr, nullptr, FALSE);
    for (auto& face : faces) {
        face->SetLayer(doc.mCurrentLayer, FALSE);
        doc.AssignObjectNumber(face.get(), FALSE, nullptr);
        // Ownership leaves the unique_ptr before AddObject, since the document's list holds the
        // face from here on. That leaves null pointers in the vector, which is why the faces are
        // cleared after the loop and must not be used by the caller again.
        WZPolygon* added = face.release();
        doc.AddObject(added, FALSE, FALSE);
        doc.MarkSelectedState(added);
    }
    faces.clear();
    for (WZPolygon* extra : extras) {
        if (extra != nullptr)
            doc.MarkSelectedState(extra);
    }
    return edits.GroupSelection(true, false, true);
}

double ElevationAtThirdPoint(const WZPolygon& p)
{
    // Takes the height of the contour at its point nearest to mMid, a single sample and not an
    // average. ConnectContours compares two such samples to decide which contour lies on top.
    WZVector3 nearest;
    p.NearestPointOnObject(nearest, p.mMid);
    return nearest.z;
}

} // namespace

// ------------------------------------------------------------------------------------------- smoothing

WZPolygon* WZPolygon::FitSpline(int mode) const
{
    if (mVertices.size() < 2)
        return nullptr;
    // A closed outline stores its first point once, but the fit needs the curve to come back to
    // it. Four corners of a closed square therefore give five control points; when the last vertex
    // already coincides with the first, nothing is added.
    const bool closing = !IsOpen() && !WZVector3::Coincide(mVertices.back().pos, mVertices.front().pos);
    WZSplineCurve curve(GetVertexCount() + (closing ? 1 : 0));
    for (const WZColorVertex& v : mVertices)
        curve.AddControlPoint(v.pos);
    if (closing)
        curve.AddControlPoint(mVertices.front().pos);
    curve.closed = IsClosedOutline() != 0;
    curve.mode = static_cast<BYTE>(std::clamp(mode, 0, 255));
    if (!curve.Fit())
        return nullptr;
    auto* copy = new WZPolygon();
    copy->CopyFrom(this);
    copy->ClearVertices();
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const int conversion = prefs != nullptr ? std::clamp(prefs->mLineConversion, 0, 2) : 1;
    static constexpr double kSpacing[3] = {0.02, 0.014, 0.01};
    const double minimumRadius = mLayer != nullptr ? mLayer->mMinRadius : 0.0;
    // Colours a curve point by its curvature k, whose reciprocal is the radius. On a track whose
    // layer asks for a radius of 300, k = 0.005 means radius 200 and gives the tight-curve red,
    // while k = 0.002 means 500 and gives black. Nearly straight points are tested first, which
    // also avoids dividing by zero.
    const auto colourAt = [&](double k) {
        if (std::fabs(k) <= 1e-6 || !IsTrack())
            return GetLineColor();
        return 1.0 / std::fabs(k) >= minimumRadius ? COLORREF{0} : kTightCurve;
    };
    double t = 0.0;
    const double scale = curve.Scale();
    // One vertex is held back from the limit because the end point is appended after the loop
    // whatever stopped it.
    while (copy->GetVertexCount() < qvx::kPolyMaxVertices - 1) {
        double k = 0.0;
        const WZVector3 p = curve.Evaluate(t, k);
        copy->AppendPoint(p, colourAt(k));
        // Points move closer together where the curve bends. With conversion 1 and a scale of 1, a
        // straight part advances t by 0.014, and a curvature of 4 by 0.014 / 3, about 0.0047.
        const double step = kSpacing[conversion] * scale / (1.0 + std::sqrt(std::fabs(k)));
        // Stops once at most one and a half steps remain, so the closing piece to t = 1 is not a
        // sliver: with a step of 0.01 the last sample lies between 0.985 and 0.995. The negated
        // comparison also ends the loop for a step of zero or NaN, which would otherwise make no
        // progress.
        if (!(step > 0.0) || t + step >= 1.0 - step / 2.0)
            break;
        t += step;
    }
    double k = 0.0;
    const WZVector3 end = curve.Evaluate(1.0, k);
    copy->AppendPoint(end, colourAt(k));
    copy->SetOpen(TRUE);
    copy->SetPlain(TRUE);
    copy->RefreshPlanBounds();
    return copy;
}

// ------------------------------------------------------------------------------------------- proportional skin

WZGroup* WZPolygon::ConnectContours(WZPolygon& other, int smoothChoice, BOOL fixedPairing)
{
    if (&other == this || mVertices.empty() || other.mVertices.empty())
        return nullptr;
    // Changes sides so that this polygon has the larger number of vertices or, at equal numbers,
    // is not the lower one. The second call sees the roles exchanged and both comparisons are
    // strict, so it does not swap back.
    if (other.GetVertexCount() > GetVertexCount() ||
        (other.GetVertexCount() == GetVertexCount() && GetMinElevation() < other.GetMinElevation()))
        return other.ConnectContours(*this, fixedPairing ? 1 : 0, FALSE);
    const auto model = FaceModel(mDoc);
    if (!IsOpen() && !other.IsOpen()) {
        SetNormal(ComputeNormalOf(GetVertexCount()));
        other.SetNormal(other.ComputeNormalOf(other.GetVertexCount()));
        const bool thisHigher = ElevationAtThirdPoint(*this) >= ElevationAtThirdPoint(other);
        WZPolygon& higher = thisHigher ? *this : other;
        WZPolygon& lower = thisHigher ? other : *this;
        // Two closed contours are turned so that the upper one faces up and the lower one down,
        // both outwards from the body between them. This reverses the contours themselves and must
        // happen before ProportionalFaces reads their vertex order.
        if (higher.mNormal[2] < 0.0f)
            higher.Reverse();
        if (lower.mNormal[2] > 0.0f)
            lower.Reverse();
    }
    qvx::poly::Faces faces = qvx::poly::ProportionalFaces(*this, other, fixedPairing != 0, *model);
    IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    qvx::ISelectionEdits* edits = qvx::SelectionEditsOf(doc);
    if (doc == nullptr || edits == nullptr || doc->mCurrentList == nullptr)
        return nullptr;
    // A positive choice shades smoothly, zero shades flat, and a negative one asks the user, but
    // only when this contour has at least eight vertices. With -1 and seven vertices the skin is
    // flat without a question.
    bool smooth = smoothChoice > 0;
    if (smoothChoice < 0 && GetVertexCount() >= 8)
        smooth = doc->Services().MessageBox("Do you want the object Smooth-Shaded?", MB_YESNO, kAskSmoothShading) ==
                 IDYES;
    WZPolygon* closedContours[2] = {IsOpen() ? nullptr : this, other.IsOpen() ? nullptr : &other};
    for (WZPolygon* c : closedContours) {
        if (c != nullptr)
            c->SetContourPlane(TRUE);
    }
    WZGroup* group = nullptr;
    if (smooth) {
        WZGroup* skin = GroupFaces(*doc, *edits, faces, {});
        // The skin is prepared for smooth shading while it is a group of its own. The closed
        // contours join it in a second, outer group afterwards, so this call does not reach the
        // end planes.
        if (skin != nullptr)
            skin->PrepareSmoothShading(TRUE);
        edits->DeselectAll(FALSE, nullptr, nullptr, FALSE);
        if (skin != nullptr)
            doc->MarkSelectedState(skin);
        for (WZPolygon* c : closedContours) {
            if (c != nullptr)
                doc->MarkSelectedState(c);
        }
        group = edits->GroupSelection(true, false, true);
    } else {
        group = GroupFaces(*doc, *edits, faces, {closedContours[0], closedContours[1]});
    }
    if (group == nullptr)
        return nullptr;
    // Grouping has already placed the group in the document; it is taken out and put back at the
    // head of the list. With fixed pairing no change is recorded, which matters to BuildSphere, as
    // it calls this once for each strip.
    doc->RemoveObject(group, FALSE, FALSE);
    group->SetFollowsLinkedGroup(TRUE);
    edits->AddObjectAtHead(group);
    if (!fixedPairing)
        doc->RecordChange(nullptr, group, FALSE);
    for (WZPolygon* c : {this, &other}) {
        // Open contours did not go into the group, so they are still in the list and are added
        // again behind the skin. LeaveFor3D discards their cached triangles and prepared state.
        // Closed contours, or ones that were not in the list, are passed over.
        if (!c->IsOpen() || !edits->ContainsObject(c))
            continue;
        if (doc->RemoveObject(c, FALSE, FALSE) != nullptr) {
            c->LeaveFor3D();
            doc->AddObject(c, FALSE, FALSE);
        }
    }
    return group;
}

// ------------------------------------------------------------------------------------------- careful skin

WZGroup* WZPolygon::ConnectVertexLists(WZPolygon& other, BOOL closing, int& failure, COLORREF faceColour)
{
    failure = 0;
    const auto model = FaceModel(mDoc);
    // The target for a complete skin: one face more is needed to close the ring when both outlines
    // are closed or the caller asks for closing.
    const int expected = qvx::poly::ExpectedFaceCount(*this, other) +
                         ((IsClosedOutline() && other.IsClosedOutline()) || closing ? 1 : 0);
    qvx::poly::Faces winner;
    bool firstMadeFaces = false;
    // Each attempt walks the contours in the same and in the opposite direction with a new
    // look-ahead limit, and keeps the better result. The first attempt that reaches the expected
    // count ends the search. A third miss sets the failure code but still leaves the last winner,
    // so a caller can receive a group and a failure together.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int limit = qvx::poly::LookAheadLimit(attempt, firstMadeFaces);
        qvx::poly::WalkResult same = qvx::poly::WalkContours(*this, other, limit, false, closing != 0, *model,
                                                             faceColour);
        qvx::poly::WalkResult opposite = qvx::poly::WalkContours(*this, other, limit, true, closing != 0, *model,
                                                                 faceColour);
        mSmallestStep = std::min(same.smallestStep, opposite.smallestStep);
        winner = qvx::poly::FirstWalkWins(same.faces, opposite.faces, expected) ? std::move(same.faces)
                                                                                : std::move(opposite.faces);
        if (attempt == 0)
            firstMadeFaces = !winner.empty();
        if (static_cast<int>(winner.size()) == expected)
            break;
        if (attempt == 2)
            failure = 5032;
    }
    IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    qvx::ISelectionEdits* edits = qvx::SelectionEditsOf(doc);
    if (doc == nullptr || edits == nullptr || doc->mCurrentList == nullptr) {
        failure = 5032;
        return nullptr;
    }
    WZGroup* group = GroupFaces(*doc, *edits, winner, {});
    if (group == nullptr)
        return nullptr;
    group->SetFollowsLinkedGroup(TRUE);
    // The finished group is taken out of the document again and nothing stays selected. The caller
    // owns it and can delete it, as ConnectContoursInterpolated does with skins it replaces.
    doc->RemoveObject(group, FALSE, FALSE);
    edits->DeselectAll(FALSE, nullptr, nullptr, FALSE);
    return group;
}

WZGroup* WZPolygon::ConnectContoursInterpolated(WZPolygon& other)
{
    if (other.GetVertexCount() > GetVertexCount() && &other != this)
        return other.ConnectContoursInterpolated(*this);
    IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    if (doc == nullptr)
        return nullptr;
    const double interpolation = qvx::track::SettingsOf(doc).interpolationDistance;
    const double fixed = interpolation > 0.0 ? interpolation : 1.0;
    // Works on copies so that the extra points stay out of the drawn contours, and so that a retry
    // starts again from the original vertices. When a polygon is connected to itself,
    // SplitInHalves supplies the second side from the first copy.
    const auto copies = [&](double distance) {
        std::unique_ptr<WZPolygon> a(static_cast<WZPolygon*>(CreateSame()));
        std::unique_ptr<WZPolygon> b;
        if (&other == this)
            b.reset(a->SplitInHalves());
        else
            b.reset(static_cast<WZPolygon*>(other.CreateSame()));
        a->Subdivide(distance);
        b->Subdivide(distance);
        return std::pair{std::move(a), std::move(b)};
    };
    auto [a, b] = copies(fixed);
    const bool keepColours = a->GetLineColor() != 0 || b->GetLineColor() != 0;
    SetPolyFlag(qvx::kPolyKeepVertexColors, keepColours);
    const auto model = FaceModel(mDoc);
    const COLORREF faceColour = keepColours ? COLORREF{0xFFFFFF} : model->GetColor();
    bool closing = false;
    const auto prepare = [&](WZPolygon& x, WZPolygon& y) {
        x.SetPolyFlag(qvx::kPolyKeepVertexColors, keepColours);
        y.SetPolyFlag(qvx::kPolyKeepVertexColors, keepColours);
        // One closed and one open outline need matching. If the open one's gap is at most a tenth
        // of its plan perimeter the skin is closed across it: for a perimeter of 50 a gap of 4 is
        // closed, while a gap of 6 goes to AppendReversed.
        if (x.IsClosedOutline() == y.IsClosedOutline())
            return;
        WZPolygon& open = x.IsClosedOutline() ? y : x;
        if (open.mVertices.size() > 1 &&
            open.PlanPerimeter() / 10.0 >= WZVector3::Distance(open.mVertices.front().pos, open.mVertices.back().pos))
            closing = true;
        else
            open.AppendReversed();
    };
    prepare(*a, *b);
    int failure = 0;
    std::unique_ptr<WZGroup> skin(a->ConnectVertexLists(*b, closing, failure, faceColour));
    double distance = fixed;
    for (int retry = 0; retry < kRetries && failure != 0 && skin != nullptr; ++retry) {
        // The next spacing follows the smallest step of the last walk but shrinks by 10 to 30
        // percent: from 1.0, a smallest step of 0.5 gives 0.7, 0.8 gives 0.8, and 2.0 gives 0.9.
        // Every retry is therefore finer than the one before.
        distance = std::clamp(a->mSmallestStep, 0.7 * distance, 0.9 * distance);
        auto [ra, rb] = copies(distance);
        closing = false;
        prepare(*ra, *rb);
        int again = 0;
        std::unique_ptr<WZGroup> next(ra->ConnectVertexLists(*rb, FALSE, again, faceColour));
        if (next == nullptr)
            break;
        // A retry replaces the skin even if it still fails, except the last one, which must
        // succeed to be taken. The two copies move along with it, because the vertex matching
        // below needs the contours this very skin was built from.
        if (again == 0 || retry + 1 < kRetries) {
            skin = std::move(next);
            a = std::move(ra);
            b = std::move(rb);
        }
        failure = again;
    }
    if (skin == nullptr)
        return nullptr;
    skin->MatchPolygonVertices(a.get());
    skin->MatchPolygonVertices(b.get());
    CObList members;
    skin->CollectPolygons(members, TRUE);
    for (POSITION pos = members.GetHeadPosition(); pos != nullptr;) {
        if (auto* face = dynamic_cast<WZPolygon*>(members.GetNext(pos))) {
            face->SetColorBlending(TRUE);
            face->Reverse();
        }
    }
    WZGroup* group = skin.release();
    // The skin shades smoothly between its faces.
    group->SetGroupSwitchB(TRUE);
    doc->AddObject(group, FALSE, TRUE);
    mAttachedGroups.push_back(group->GetNumber());
    if (&other != this)
        other.mAttachedGroups.push_back(group->GetNumber());
    doc->RecordChange(nullptr, group, FALSE);
    // The contours follow the skin in the list, drawn over it, and are prepared for 3D anew.
    for (WZPolygon* contour : {this, &other}) {
        if (doc->RemoveObject(contour, FALSE, FALSE) == nullptr)
            continue;
        contour->SetInsertBefore(nullptr);
        doc->AddObject(contour, FALSE, FALSE);
        contour->LeaveFor3D();
        // A polygon connected to itself appears twice in the loop and must be moved just once.
        if (&other == this)
            break;
    }
    doc->UpdateAllViews(1, group);
    return group;
}

// ------------------------------------------------------------------------------------------- terrain loft

WZGroup* WZPolygon::BuildTerrainWith(const WZPolygon& other)
{
    if (mDoc == nullptr || &other == this)
        return nullptr;
    const auto positions = [](const WZPolygon& p) {
        std::vector<WZVector3> out;
        out.reserve(p.mVertices.size());
        for (const WZColorVertex& v : p.mVertices)
            out.push_back(v.pos);
        return out;
    };
    const std::vector<qvx::poly::LoftTriangle> triangles = qvx::poly::LoftContours(
        positions(*this), IsClosedOutline() != 0, positions(other), other.IsClosedOutline() != 0);
    if (triangles.empty())
        return nullptr;
    IDocumentModel& doc = *mDoc;
    const auto model = FaceModel(mDoc);
    auto group = std::make_unique<WZGroup>(mDoc);
    for (const qvx::poly::LoftTriangle& t : triangles) {
        std::unique_ptr<WZPolygon> face(static_cast<WZPolygon*>(model->CreateSame()));
        face->ClearVertices();
        face->SetOpen(FALSE);
        for (const WZVector3& corner : t)
            face->AppendPoint(corner);
        // The normal has to exist before the test for downward faces, and again after Reverse, as
        // the winding has changed. An upright triangle has a z of zero and keeps the order of the
        // walk.
        face->UpdateNormal();
        // Terrain faces look up whichever way the walk went round.
        if (face->GetNormal()[2] < 0.0f) {
            face->Reverse();
            face->UpdateNormal();
        }
        face->RefreshPlanBounds();
        face->SetLayer(doc.mCurrentLayer, FALSE);
        doc.AssignObjectNumber(face.get(), FALSE, nullptr);
        group->AddMember(face.release());
    }
    doc.AssignObjectNumber(group.get(), FALSE, nullptr);
    group->SetLayer(doc.mCurrentLayer, FALSE);
    group->RefreshPlanBounds();
    WZGroup* terrain = group.release();
    doc.AddObject(terrain, TRUE, TRUE);
    doc.RecordChange(nullptr, terrain, FALSE);
    return terrain;
}

// ------------------------------------------------------------------------------------------- sphere

int WZPolygon::BuildSphere(int sides)
{
    if (mVertices.size() < 3 || sides < 3)
        return 0;
    const double middleY = (mStart.y + mEnd.y) / 2.0;
    for (WZColorVertex& v : mVertices) {
        // Stands the plan outline upright: the distance from the lower edge becomes the height,
        // and y collapses to the middle. The height must be taken first, because the next line
        // overwrites the y it is read from.
        v.pos.z = v.pos.y - mStart.y;
        v.pos.y = middleY;
    }
    SetOpen(TRUE);
    // Keeps one half of the outline as the profile to be turned: 24 sides leave 13 vertices. The
    // minimum prevents resize from padding a shorter outline with empty vertices.
    mVertices.resize(std::min(mVertices.size(), static_cast<size_t>(sides / 2 + 1)));
    DropTriangles();
    const double step = 2.0 * qvx::kPi / sides;
    const WZVector3 centre = mAnchor;
    std::unique_ptr<WZPolygon> copy(static_cast<WZPolygon*>(CreateSame()));
    // The copy starts one step behind this profile, so the first strip spans the gap between them.
    // Both then turn by the same step, 15 degrees for 24 sides, and after the last strip they have
    // gone full circle.
    copy->RotateZ(WZRotation::FromAngle(-step, centre));
    std::vector<WZGroup*> strips;
    for (int k = 0; k < sides; ++k) {
        WZGroup* strip = copy->ConnectContours(*this, 1, TRUE);
        if (strip != nullptr) {
            strips.push_back(strip);
            CObList faces;
            strip->CollectPolygons(faces, TRUE);
            // A profile point on the turning axis has the same place in both profiles, so faces
            // there can hold coinciding corners. These are removed before the strip is used
            // further.
            for (POSITION pos = faces.GetHeadPosition(); pos != nullptr;)
                static_cast<WZPolygon*>(faces.GetNext(pos))->RemoveDuplicateVertices();
        }
        const WZRotation turn = WZRotation::FromAngle(step, centre);
        copy->RotateZ(turn);
        RotateZ(turn);
    }
    // Selected once all are made: each strip starts from an empty selection.
    if (IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc))
        for (WZGroup* strip : strips)
            doc->MarkSelectedState(strip);
    return static_cast<int>(strips.size());
}
