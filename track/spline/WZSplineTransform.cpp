// WZSpline: transforms of the control points and the four direction vectors, and the flags and
// lists it passes on to the pieces of its path.

#include "track/spline/WZSpline.h"

#include "document/CDocInfo.h"
#include "objects/DrawContext.h"
#include "platform/core/CObList.h"
#include "track/TrackDocument.h"

#include <cmath>

// Applies edits to a spline and keeps the path pieces built from it in step. Offsets and turns
// about z are repeated on the existing pieces, whereas turns about x or y and matrix transforms
// end in Rebuild(). The loops over the direction vectors edit the members in place, because this
// array holds pointers into the spline and not copies. The flag and display-list setters run
// WZObject's version and then repeat the call on the pieces. The collectors branch on
// IsPathMode(): with a path the pieces answer, without one the spline answers for itself.
std::array<WZVector3*, 4> WZSpline::DirectionVectors()
{
    return {&mStartTangent, &mEndTangent, &mStartCurvature, &mEndCurvature};
}

// ------------------------------------------------------------------------------------------- moves

void WZSpline::Translate(const WZVector3& v)
{
    // The direction vectors stay as they are, since an offset changes positions but not
    // directions.
    WZPolygon::Translate(v);
    ForEachPiece([&](WZObject& piece) { piece.Translate(v); });
}

void WZSpline::Translate2D(double dx, double dy)
{
    WZPolygon::Translate2D(dx, dy);
    ForEachPiece([&](WZObject& piece) { piece.Translate2D(dx, dy); });
}

void WZSpline::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    const double zoom = view.Zoom();
    // The spline's own offset is converted to model units here: 50 pixels at zoom 100 become 0.5.
    // The pieces below get the raw pixels together with the view, so passing them the divided
    // values would apply the zoom twice.
    WZPolygon::Translate2D(dx / zoom, dy / zoom);
    ForEachPiece([&](WZObject& piece) { piece.TranslatePixels(view, dx, dy); });
}

// The straightening amount is a share of 0..1, not a length: scaling leaves it.
void WZSpline::ScaleAbout(double factor, const WZVector3* center)
{
    WZPolygon::ScaleAbout(factor, center);
}

// ------------------------------------------------------------------------------------------- mirrors

void WZSpline::MirrorX(const WZVector3& p)
{
    // A direction has no position, so p plays no part and only the sign of x changes: (3, 1, 0)
    // becomes (-3, 1, 0). The flip comes before the base call and GetBounds, so both already see
    // the mirrored directions.
    for (WZVector3* v : DirectionVectors())
        v->x = -v->x;
    WZPolygon::MirrorX(p);
    GetBounds(PlanContext());
}

void WZSpline::MirrorY(const WZVector3& p)
{
    for (WZVector3* v : DirectionVectors())
        v->y = -v->y;
    WZPolygon::MirrorY(p);
    GetBounds(PlanContext());
}

void WZSpline::MirrorZ(const WZVector3& p)
{
    for (WZVector3* v : DirectionVectors())
        v->z = -v->z;
    WZPolygon::MirrorZ(p);
    GetBounds(PlanContext());
}

// ------------------------------------------------------------------------------------------- rotations

void WZSpline::RotateZParams(double angle, double sine, double cosine, const WZVector3& center)
{
    WZRotation r;
    // Sine and cosine are taken as given and not checked against the angle; RotateZ turns the
    // direction vectors with these two values alone.
    r.angle = angle;
    r.sine = sine;
    r.cosine = cosine;
    r.center = center;
    RotateZ(r);
}

void WZSpline::RotateZByAngle(double angle, const WZVector3& center)
{
    RotateZ(WZRotation::FromAngle(angle, center));
    GetBounds(PlanContext());
}

// The pieces turn with the spline: no rebuild.
void WZSpline::RotateZ(const WZRotation& r)
{
    WZPolygon::RotateZ(r);
    for (WZVector3* v : DirectionVectors()) {
        // The old x is kept because the y line still needs it after v->x is overwritten. With
        // cosine 0 and sine 1, (1, 0) becomes (0, 1).
        const double x = v->x;
        v->x = r.cosine * x - r.sine * v->y;
        v->y = r.cosine * v->y + r.sine * x;
    }
    ForEachPiece([&](WZObject& piece) { piece.RotateZ(r); });
}

void WZSpline::RotateX(const WZRotation& r)
{
    WZPolygon::RotateX(r);
    for (WZVector3* v : DirectionVectors()) {
        const double y = v->y;
        // With cosine 0 and sine 1, (y, z) = (0, 1) becomes (1, 0).
        v->y = r.cosine * y + r.sine * v->z;
        v->z = r.cosine * v->z - r.sine * y;
    }
    // The pieces were not turned here, unlike in RotateZ, so the path is built anew from the
    // turned points and directions.
    Rebuild();
}

void WZSpline::RotateXByAngle(double angle, const WZVector3& center)
{
    RotateX(WZRotation::FromAngle(angle, center));
}

void WZSpline::RotateY(const WZRotation& r)
{
    WZPolygon::RotateY(r);
    // Sine and cosine are computed from r.angle, and the stored pair is not read for the
    // directions, so a caller filling WZRotation by hand must set the angle too.
    const double c = std::cos(r.angle);
    const double s = std::sin(r.angle);
    for (WZVector3* v : DirectionVectors()) {
        const double x = v->x;
        v->x = c * x - s * v->z;
        v->z = s * x + c * v->z;
    }
    Rebuild();
}

void WZSpline::RotateYByAngle(double angle, const WZVector3& center)
{
    RotateY(WZRotation::FromAngle(angle, center));
}

// Directions turn with the matrix and keep their plan length; the curve is fitted again.
void WZSpline::TransformByMatrix(const WZMatrix& m)
{
    WZPolygon::TransformByMatrix(m);
    for (WZVector3* v : {&mStartTangent, &mEndTangent}) {
        // The limit is on the squared length, so tangents shorter than 1e-8 are left alone; this
        // also keeps a zero vector out of the rescaling.
        if (v->LengthSq() < 1e-16)
            continue;
        const double length = std::sqrt(v->LengthSq());
        const WZVector3 turned(m.at(0, 0) * v->x + m.at(0, 1) * v->y + m.at(0, 2) * v->z,
                               m.at(1, 0) * v->x + m.at(1, 1) * v->y + m.at(1, 2) * v->z,
                               m.at(2, 0) * v->x + m.at(2, 1) * v->y + m.at(2, 2) * v->z);
        // The turned tangent is scaled back to its old length: (3, 4, 0) under a doubling matrix
        // gives (6, 8, 0), then times 5/10 is (3, 4, 0) again. If the matrix flattens it to almost
        // nothing, the old tangent stays and no division by zero occurs.
        const double sq = turned.LengthSq();
        if (sq >= 1e-32)
            *v = turned * (length / std::sqrt(sq));
    }
    Rebuild();
}

// ------------------------------------------------------------------------------------------- flags and lists

void WZSpline::CollectNumbers(WZObject**& objects, int*& numbers)
{
    WZObject::CollectNumbers(objects, numbers);
}

void WZSpline::SetSelectionMark(BOOL on, BOOL recurse, BOOL updateList)
{
    WZObject::SetSelectionMark(on, recurse, updateList);
    // Pieces get FALSE for updateList whatever the caller passed, so the request to update the
    // list goes to the spline's own call only.
    if (recurse)
        ForEachPiece([&](WZObject& piece) { piece.SetSelectionMark(on, recurse, FALSE); });
}

BOOL WZSpline::ReleaseGraphics()
{
    bool released = false;
    if (IsTrack()) {
        // Read before the delete call, while the handle still tells whether there was a list.
        released = mDisplayList != 0;
        DeleteDisplayList();
    }
    // The call stands left of the || on purpose: with released first, short-circuiting would skip
    // the remaining pieces after the first success.
    ForEachPiece([&](WZObject& piece) { released = piece.DeleteTrackDisplayList() != 0 || released; });
    return released;
}

void WZSpline::DeleteDisplayList()
{
    WZObject::DeleteDisplayList();
    ForEachPiece([](WZObject& piece) { piece.DeleteDisplayList(); });
}

void WZSpline::PrepareFor3D()
{
    WZObject::PrepareFor3D();
    ForEachPiece([](WZObject& piece) { piece.PrepareFor3D(); });
}

void WZSpline::LeaveFor3D()
{
    WZObject::LeaveFor3D();
    ForEachPiece([](WZObject& piece) { piece.LeaveFor3D(); });
}

void WZSpline::SetEditHighlighted(BOOL on)
{
    WZObject::SetEditHighlighted(on);
    ForEachPiece([&](WZObject& piece) { piece.SetEditHighlighted(on); });
}

void WZSpline::MarkDisplayListStale()
{
    WZObject::MarkDisplayListStale();
    ForEachPiece([](WZObject& piece) { piece.MarkDisplayListStale(); });
}

void WZSpline::SetSelected(BOOL on)
{
    WZObject::SetSelected(on);
    ForEachPiece([&](WZObject& piece) { piece.SetSelected(on); });
}

// With pieces, the terrain follows each piece rather than the spline's control curve.
void WZSpline::CollectForConform(BOOL flag, BOOL force, const WZObject* object)
{
    if (!IsPathMode()) {
        WZObject::CollectForConform(flag, force, object);
        return;
    }
    ForEachPiece([&](WZObject& piece) {
        // The sphere is recomputed first, so the collecting call that follows works with the
        // piece's present extent.
        piece.ComputeBoundingSphere(nullptr);
        piece.CollectForConform(flag, force, object);
    });
}

void WZSpline::CollectPieces(CObList& list)
{
    if (!IsPathMode()) {
        // The list receives a new object, not the spline itself, and CObList does not delete what
        // it points to, so the caller must. A null copy adds nothing.
        if (WZObject* copy = CreateSame())
            list.AddTail(copy);
        return;
    }
    ForEachPiece([&](WZObject& piece) { piece.CollectPieces(list); });
}

void WZSpline::CollectCopies(CObList& list)
{
    if (!IsPathMode()) {
        WZObject::CollectCopies(list);
        return;
    }
    ForEachPiece([&](WZObject& piece) { piece.CollectCopies(list); });
}

BOOL WZSpline::AllowsPropertyRow(int row) const
{
    const IDocumentModel* doc = qvx::track::TrackDocumentOf(mDoc);
    // Without a track document no object counts as current, and the row rules below decide alone:
    // row 14 on a route is allowed, row 5 is not.
    const bool current = doc != nullptr && doc->mCurrentObject == this;
    if (current || row == 0 || row == 1 || row == 13)
        return TRUE;
    return row == 14 && (mSplineType == qvx::spline::kStraightened || mSplineType == qvx::spline::kRoute);
}

void WZSpline::CopyRoutePieces(CObList& list) const
{
    // Other spline types and a route without a path leave the list unchanged; there is no fallback
    // copy as in CollectPieces.
    if (mSplineType != qvx::spline::kRoute || !IsPathMode())
        return;
    ForEachPiece([&](const WZObject& piece) {
        // Each piece is copied directly instead of being asked for its own pieces. Tool feedback
        // is switched off on the copy, leaving the original as it was, and the copies are the
        // caller's to delete.
        if (WZObject* copy = piece.CreateSame()) {
            copy->SetToolFeedback(FALSE);
            list.AddTail(copy);
        }
    });
}
