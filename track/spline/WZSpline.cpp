/*
 * Constructs splines and keeps their control points, tangents and end links. The constructors
 * share InitSpline, which sets the kind, type, flags and defaults. Replacing the control points
 * here does not refit the curve or the path; Rebuild does that. Linked neighbours are not deleted
 * by the spline, which keeps an object number beside each pointer, while the two work copies are
 * deleted with it.
 */
#include "track/spline/WZSpline.h"

#include "objects/CreateObjectOfKind.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDocument.h"
#include "track/curve/WZCurve.h"
#include "track/TrackPreferences.h"

IMPLEMENT_SERIAL(WZSpline, WZPolygon, 1)

namespace {

using qvx::track::MetricDefaults;

double EasementFactorOf(const IDocumentModel* doc)
{
    // A percentage of 40 gives 0.4; without a document the factor is 0.5.
    return doc != nullptr ? 0.01 * qvx::track::ConnectionSettingsOf(doc).percentage : 0.5;
}

} // namespace

void WZSpline::InitSpline(IDocumentModel* doc, int type)
{
    mKind = qvx::kKindSpline;
    mSplineType = static_cast<BYTE>(type);
    const bool metric = MetricDefaults();
    mFixedRadius = metric ? 1.0 : 0.9144;
    mMaxRadius = metric ? 2.0 : 1.524;
    mEntryEasementFactor = mExitEasementFactor = EasementFactorOf(doc);
    mPath.mOwnsSegments = true;
    SetBit(mFlags, qvx::kFlagClosedOutline, FALSE);
    SetBit(mFlags4, qvx::kFlag4Degenerate, FALSE);
    SetPolyFlag(qvx::kPolyPlain, TRUE);
}

CString& WZSpline::GetDisplayName(CString& out) const
{
    // The cubic spline keeps this id, as does a type not tested below.
    unsigned int id = 5623;
    if (mSplineType == qvx::spline::kRounded)
        id = 5649;
    else if (mSplineType == qvx::spline::kStraightened)
        id = mQuinticEnds != 0 ? 5684 : 5650;
    else if (mSplineType == qvx::spline::kRoute)
        id = 5651;
    return FormatDisplayName(out, qvx::ObjectText(id));
}

WZSpline::WZSpline() : WZPolygon()
{
    InitSpline(nullptr, qvx::spline::kRounded);
}

WZSpline::WZSpline(IDocumentModel* doc, int type) : WZPolygon(doc)
{
    InitSpline(doc, type);
}

WZSpline::WZSpline(const WZObject& source, int type) : WZPolygon(source.GetDocument())
{
    const WZVector3 start = source.GetStartPoint();
    const WZVector3 end = source.GetEndPoint();
    // The qualified call copies as a polygon, bypassing the spline's own CopyFrom. The ends and
    // InitSpline follow it, so that their values stand whatever the copy brought along.
    WZPolygon::CopyFrom(&source);
    mStart = start;
    mEnd = end;
    InitSpline(source.GetDocument(), type);
    if (const auto* spline = dynamic_cast<const WZSpline*>(&source))
        mQuinticEnds = spline->mQuinticEnds;
}

WZSpline::~WZSpline()
{
    DeleteWorkCopies();
}

void WZSpline::DeleteWorkCopies()
{
    delete mFirstWorkCopy;
    delete mSecondWorkCopy;
    // Cleared so that a second call deletes nothing.
    mFirstWorkCopy = mSecondWorkCopy = nullptr;
}

void WZSpline::SizeControlRecords()
{
    // Records match points by index: growing adds fresh ones at the end, shrinking drops the last.
    mSplineRecords.resize(static_cast<size_t>(GetVertexCount()), SplineRecord{});
}

void WZSpline::SetControlPoints(const std::vector<WZVector3>& points)
{
    ClearVertices();
    for (const WZVector3& p : points)
        AppendPoint(p);
    // An empty list leaves the previous ends in place.
    if (!points.empty()) {
        mStart = points.front();
        mEnd = points.back();
    }
}

void WZSpline::ClearControlTangents()
{
    SizeControlRecords();
    // Only the tangent is zeroed; the rest of each record is kept.
    for (SplineRecord& r : mSplineRecords)
        r[0] = r[1] = r[2] = 0.0;
}

void WZSpline::ClearCurveEndTangents()
{
    mCurve.SetStartTangent(WZVector3());
    mCurve.SetEndTangent(WZVector3());
}

void WZSpline::SetEditEnd(int end)
{
    mEditEnd = static_cast<BYTE>(end);
    // Only clearing is passed on to the pieces; a chosen end is stored in the spline alone.
    if (end == qvx::spline::kEditNone)
        ForEachPiece([](WZObject& piece) { qvx::spline::SetPieceEditEnd(piece, qvx::spline::kEditNone); });
}

void qvx::spline::SetPieceEditEnd(WZObject& piece, int end)
{
    if (auto* curve = dynamic_cast<WZCurve*>(&piece))
        curve->mEditEnd = static_cast<BYTE>(end);
    else
        piece.SetCurveState(end);
}

void WZSpline::SetNeighbour(int whichEnd, WZObject* object)
{
    const int number = object != nullptr ? object->GetNumber() : 0;
    // Any value other than 1 means the start. Pointer and number change together, with 0 for no
    // object.
    if (whichEnd == 1) {
        mEndLink = object;
        mEndLinkNumber = number;
    } else {
        mStartLink = object;
        mStartLinkNumber = number;
    }
}

void qvx::track::RegisterSplineKind()
{
    // Unlike the default constructor, this takes the easement factors from the document given.
    RegisterObjectFactory(qvx::kKindSpline,
                          [](IDocumentModel* d) -> WZObject* { return new WZSpline(d, qvx::spline::kRounded); });
}
