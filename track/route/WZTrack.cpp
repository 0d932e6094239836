/*
 * Keeps a drawn route and the pieces built from it in step. Copying and loading fill the vertex
 * path and then call BuildPieces(), while moves, turns and style changes go to the polygon part
 * and to the existing pieces without a rebuild. Distance and nearest-point queries go through
 * PickPiece() to one piece, and questions about the ends go to the first and last piece. The piece
 * list owns the pieces; mPath is built from plain pointers to them, so it has to be rebuilt or
 * reset when the list changes.
 */
#include "track/route/WZTrack.h"

#include "objects/CreateObjectOfKind.h"
#include "objects/WZLayer.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(WZTrack, WZPolygon, 1)

void WZTrack::InitTrack()
{
    mKind = qvx::kKindTrack;
    mFlags |= qvx::kFlagBit14 | qvx::kFlagTrack;
    // When set, the next BuildPieces() returns at once and clears the flag, so it holds back a
    // single build.
    mSkipNextBuild = false;
}

WZTrack::WZTrack() : WZPolygon()
{
    InitTrack();
}

WZTrack::WZTrack(IDocumentModel* doc) : WZPolygon(doc)
{
    InitTrack();
}

WZTrack::WZTrack(const WZObject& other) : WZPolygon(other.GetDocument())
{
    InitTrack();
    InitFromObject(other);
}

WZTrack::WZTrack(const WZTrack& source) : WZPolygon()
{
    InitTrack();
    InitFromObject(source);
}

WZTrack::~WZTrack()
{
    DeletePieces();
}

void WZTrack::DeletePieces()
{
    // The path was built from pointers to the pieces, so it is reset before they are destroyed.
    mPath.Reset(false);
    mPieces.clear();
}

void WZTrack::InitFromObject(const WZObject& other)
{
    // The ends and the track flag are read through the source's own virtual methods before the
    // polygon copy, and put back after it.
    const WZVector3 start = other.GetStartPoint();
    const WZVector3 end = other.GetEndPoint();
    const bool track = other.IsTrack() != FALSE;
    WZPolygon::CopyFrom(&other);
    // A source that is not a route has no such setting, and the current value stays.
    if (const auto* route = dynamic_cast<const WZTrack*>(&other))
        mFixedRadius = route->mFixedRadius;
    mKind = qvx::kKindTrack;
    SetBit(mFlags, qvx::kFlagTrack, track);
    mStart = start;
    mEnd = end;
    // The source's pieces are not copied; new ones are built from the copied vertices. If there
    // are vertices, the build takes the end heights from the first and last of them rather than
    // from mStart and mEnd.
    BuildPieces();
}

void WZTrack::Serialize(CArchive& ar)
{
    WZPolygon::Serialize(ar);
    if (!ar.IsStoring()) {
        mKind = qvx::kKindTrack;
        // A route read from a file is built as drawn, never with the fixed radius.
        mFixedRadius = false;
    }
    // This runs after storing as well as after loading, so pointers to pieces taken before a save
    // do not outlive it, unless mSkipNextBuild held the build back.
    BuildPieces();
}

void WZTrack::TakeFixedRadiusRequest()
{
    // The answer stays in force for later builds: BuildPieces() reads it but does not clear it.
    // Without a document it is false.
    mFixedRadius = mDoc != nullptr && mDoc->Services().IsCtrlHeld();
}

int WZTrack::IndexOfPiece(const WZObject* piece) const
{
    for (size_t i = 0; i < mPieces.size(); ++i) {
        if (mPieces[i].get() == piece)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

int WZTrack::RemoveMember(WZObject* piece)
{
    const int index = IndexOfPiece(piece);
    if (index == 0)
        return 0;
    // Erasing destroys the piece, so the caller's pointer is dead afterwards. The vertices are
    // left alone, and a later build can make the piece again.
    mPieces.erase(mPieces.begin() + (index - 1));
    CObList list;
    for (const auto& p : mPieces)
        list.AddTail(p.get());
    mPath.BuildFromList(list);
    return index;
}

void WZTrack::CollectNumbers(WZObject**& objects, int*& numbers)
{
    // The pieces come first and the route itself last. CountObjects() counts the same set: 5
    // pieces give 6.
    for (const auto& piece : mPieces)
        piece->CollectNumbers(objects, numbers);
    WZObject::CollectNumbers(objects, numbers);
}

// ------------------------------------------------------------------------------------------- passed on

void WZTrack::Translate(const WZVector3& v)
{
    WZPolygon::Translate(v);
    for (const auto& piece : mPieces)
        piece->Translate(v);
}

void WZTrack::Translate2D(double dx, double dy)
{
    WZPolygon::Translate2D(dx, dy);
    for (const auto& piece : mPieces)
        piece->Translate2D(dx, dy);
}

void WZTrack::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    // At a zoom of 10, a shift of 50 pixels moves the route by 5 units. Translate2D() carries the
    // pieces along.
    Translate2D(dx / view.Zoom(), dy / view.Zoom());
}

void WZTrack::RotateZ(const WZRotation& r)
{
    WZPolygon::RotateZ(r);
    for (const auto& piece : mPieces)
        piece->RotateZ(r);
}

void WZTrack::RotateX(const WZRotation& r)
{
    WZPolygon::RotateX(r);
    for (const auto& piece : mPieces)
        piece->RotateX(r);
}

void WZTrack::RotateY(const WZRotation& r)
{
    WZPolygon::RotateY(r);
    for (const auto& piece : mPieces)
        piece->RotateY(r);
}

void WZTrack::RotateZByAngle(double angle, const WZVector3& center)
{
    RotateZ(WZRotation::FromAngle(angle, center));
    RefreshPlanBounds();
}

void WZTrack::SetStyleIndex(int style)
{
    WZObject::SetStyleIndex(style);
    for (const auto& piece : mPieces)
        piece->SetStyleIndex(style);
}

void WZTrack::SetColor(COLORREF colour)
{
    mColor = colour;
    for (const auto& piece : mPieces)
        piece->SetColor(colour);
}

void WZTrack::SetWidth(double width)
{
    mWidth = static_cast<float>(width);
    for (const auto& piece : mPieces)
        piece->SetWidth(width);
}

void WZTrack::SetTrack(BOOL on, BOOL passOn)
{
    SetBit(mFlags, qvx::kFlagTrack, on);
    // Without passOn, only the route's own flag changes and the existing pieces keep theirs.
    if (!passOn)
        return;
    for (const auto& piece : mPieces)
        piece->SetTrack(on, TRUE);
}

void WZTrack::PrepareFor3D()
{
    WZObject::PrepareFor3D();
    for (const auto& piece : mPieces)
        piece->PrepareFor3D();
}

void WZTrack::LeaveFor3D()
{
    WZObject::LeaveFor3D();
    for (const auto& piece : mPieces)
        piece->LeaveFor3D();
}

void WZTrack::DeleteDisplayList()
{
    WZObject::DeleteDisplayList();
    for (const auto& piece : mPieces)
        piece->DeleteDisplayList();
}

void WZTrack::CollectForConform(BOOL flag, BOOL force, const WZObject* object)
{
    // The route's own no-conform mark shuts out its pieces too, but only while the document
    // honours such marks.
    if (mDoc != nullptr && mDoc->mHonourNoConform && IsNoConform())
        return;
    for (const auto& piece : mPieces) {
        if (piece->IsTrack())
            piece->CollectForConform(flag, force, object);
    }
}

// ------------------------------------------------------------------------------------------- elevations

double WZTrack::GetTrackLength() const
{
    double sum = 0.0;
    for (const auto& piece : mPieces)
        sum += piece->GetTrackLength();
    return sum;
}

void WZTrack::Regrade()
{
    // The path's ends are brought up to date before the heights are spread between them.
    mPath.UpdateEnds();
    mPath.SetElevations(mStart.z, mEnd.z);
}

void WZTrack::SetStartPoint(const WZVector3& p)
{
    // The plan position in p is ignored. The first vertex gets the height too, because
    // BuildPieces() takes the end heights from the vertices and would otherwise bring the old one
    // back.
    mStart.z = p.z;
    if (!mVertices.empty())
        mVertices.front().pos.z = p.z;
    Regrade();
}

void WZTrack::SetEndPoint(const WZVector3& p)
{
    mEnd.z = p.z;
    if (!mVertices.empty())
        mVertices.back().pos.z = p.z;
    Regrade();
}

// ------------------------------------------------------------------------------------------- measures

WZObject* WZTrack::PickPiece(const WZVector3& p, WZVector3* vertex) const
{
    if (mPieces.empty())
        return nullptr;
    const CDrawContext& plan = PlanContext();
    double tolerance = mDoc != nullptr ? mDoc->GetPickTolerance(true) : plan.PickTolerance(true);
    // The point is turned into plan pixels once, so that the pieces' screen rectangles can rule
    // most of the work out before a distance is measured.
    const POINT pixel = plan.WorldToPlan(p);
    WZObject* found = nullptr;
    for (const auto& owned : mPieces) {
        WZObject* piece = owned.get();
        const RECT& r = piece->GetScreenRect();
        if (pixel.x < r.left || pixel.x > r.right || pixel.y < r.top || pixel.y > r.bottom)
            continue;
        if (piece->GetLayer() != nullptr && !piece->GetLayer()->mVisible)
            continue;
        const double d = piece->DistanceSquared2D(p, TRUE);
        // The tolerance shrinks to the squared distance of each hit, so a later piece must be at
        // least as near to replace it. On a tie the later piece wins.
        if (d <= tolerance) {
            found = piece;
            tolerance = d;
        }
    }
    // The fallback skips the layer and tolerance checks, so the result is null only for a route
    // without pieces.
    if (found == nullptr)
        found = mPieces.front().get();
    if (vertex != nullptr)
        *vertex = found->NearestVertex(p);
    return found;
}

double WZTrack::DistanceSquared3D(const WZVector3& p, BOOL clamp) const
{
    const WZObject* piece = PickPiece(p, nullptr);
    // Without pieces the squared distance is kNoDistance, which Distance3D() turns into about 3.16
    // million.
    return piece != nullptr ? piece->DistanceSquared3D(p, clamp) : kNoDistance;
}

double WZTrack::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    const WZObject* piece = PickPiece(p, nullptr);
    return piece != nullptr ? piece->DistanceSquared2D(p, clamp) : kNoDistance;
}

void WZTrack::NearestPointOnObject(WZVector3& out, const WZVector3& p) const
{
    if (const WZObject* piece = PickPiece(p, nullptr))
        piece->NearestPointOnObject(out, p);
    else
        out = (mStart + mEnd) * 0.5;
    // The result is a plan point, so its height is dropped; ClosestPoint3D() keeps the height the
    // piece gives.
    out.z = 0.0;
}

void WZTrack::NearestPointWithSegment(WZVector3& out, const WZVector3& p, WZVector3* tangent,
                                      double* curvature) const
{
    // Without pieces only out is written, as the midpoint of the ends; tangent and curvature keep
    // what the caller put there.
    if (const WZObject* piece = PickPiece(p, nullptr))
        piece->NearestPointWithSegment(out, p, tangent, curvature);
    else
        out = (mStart + mEnd) * 0.5;
}

void WZTrack::ClosestPoint3D(WZVector3& out, const WZVector3& p) const
{
    if (const WZObject* piece = PickPiece(p, nullptr))
        piece->NearestPointOnObject(out, p);
    else
        out = (mStart + mEnd) * 0.5;
}

WZVector3 WZTrack::NearestVertex(const WZVector3& p) const
{
    if (mVertices.size() < 2 || mPieces.empty())
        return mStart;
    // Only the first and last piece are asked, since the route's ends lie on them; the joints
    // between inner pieces do not count.
    const WZVector3 a = mPieces.front()->NearestVertex(p);
    const WZVector3 b = mPieces.back()->NearestVertex(p);
    return WZVector3::DistanceSq(p, a) < WZVector3::DistanceSq(p, b) ? a : b;
}

WZVector3 WZTrack::FarthestVertex(const WZVector3& p) const
{
    if (mVertices.size() < 2 || mPieces.empty())
        return mStart;
    const WZVector3 a = mPieces.front()->FarthestVertex(p);
    const WZVector3 b = mPieces.back()->FarthestVertex(p);
    return WZVector3::DistanceSq(p, a) > WZVector3::DistanceSq(p, b) ? a : b;
}

// Without pieces (a build that stopped at its first segment) the drawn path answers.
double WZTrack::GetEndAngle(BOOL atEnd) const
{
    if (mVertices.empty())
        return 0.0;
    if (!mPieces.empty())
        return atEnd ? mPieces.back()->GetEndAngle(atEnd) : mPieces.front()->GetEndAngle(FALSE);
    if (mVertices.size() < 2)
        return 0.0;
    // Both angles point out of the route. For vertices (0,0) and (10,0) the start gives pi and the
    // end gives 0.
    const WZVector3& a = atEnd ? mVertices[mVertices.size() - 2].pos : mVertices[1].pos;
    const WZVector3& b = atEnd ? mVertices.back().pos : mVertices.front().pos;
    return std::atan2(b.y - a.y, b.x - a.x);
}

double WZTrack::AngleAtPoint(const WZVector3& p) const
{
    if (mVertices.empty())
        return 0.0;
    // A point equally far from both ends counts as being at the end.
    const bool first = WZVector3::DistanceSq(p, mVertices.front().pos) < WZVector3::DistanceSq(p, mVertices.back().pos);
    if (!mPieces.empty())
        return first ? mPieces.front()->AngleAtPoint(p) : mPieces.back()->AngleAtPoint(p);
    return GetEndAngle(first ? FALSE : TRUE);
}

void qvx::track::RegisterTrackKind()
{
    RegisterObjectFactory(qvx::kKindTrack, [](IDocumentModel* d) -> WZObject* { return new WZTrack(d); });
}
