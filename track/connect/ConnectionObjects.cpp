// The connection object the second pick creates, and how the tool drives it: lines through their
// connection drag and release, arcs through their plan hooks with the picks they read, every other
// kind (curves, splines) through the plan hooks alone, reading the connection source and target.

#include "track/connect/WZConnectTool.h"

#include "objects/CreateObjectOfKind.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/tools/WZPrototypeObject.h"
#include "preferences/CWZPreferences.h"
#include "track/circle/WZCircle.h"
#include "track/KindChecks.h"
#include "track/connect/ConnectColours.h"
#include "track/curve/WZCurve.h"

using namespace qvx::track;

namespace {

using qvx::track::kHookColour;
// Compared with a squared distance, so 1e-10 lets an end lie up to 1e-5 off the carrier line.
constexpr double kCollinearSq = 1e-10;

using qvx::track::IsKind;

// Both ends of second lie on first's carrier line (plan).
bool LiesOnExtension(const WZObject& first, const WZObject& second)
{
    // The cast is unchecked, so both objects must be lines; CreateConnection tests both kinds
    // before it asks.
    const auto& line = static_cast<const WZLine&>(first);
    return line.DistanceSquared2D(second.GetStartPoint(), FALSE) < kCollinearSq &&
           line.DistanceSquared2D(second.GetEndPoint(), FALSE) < kCollinearSq;
}

bool LowDetail()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mDrawAndConnectDetail == 0;
}

// Looks the pointer up in both lists without reading the object. ReleaseConnection uses the answer
// to decide who owns the connection.
bool InDocument(IDocumentModel& doc, WZObject* object)
{
    return doc.mObjects.Find(object) != nullptr || doc.mCurrentList->Find(object) != nullptr;
}

// Bounds are refreshed before the add so that they are current when the document takes the piece.
// A piece that already has a number keeps it.
void EnterPiece(IDocumentModel& doc, WZObject& piece)
{
    piece.RefreshPlanBounds();
    if (piece.GetNumber() == 0)
        doc.AssignObjectNumber(&piece, FALSE, nullptr);
    doc.AddObject(&piece, TRUE, TRUE);
    doc.RecordChange(nullptr, &piece, FALSE);
}

} // namespace

// Chooses the kind of object from the method and the kinds of the two leaves, and overwrites
// source and target. The order of the tests matters: lines in line with each other must be caught
// before the branch that gives two lines an arc. Returns null when no factory is found for the
// kind wanted, and StartConnection then resets the tool.
std::unique_ptr<WZObject> WZConnectTool::CreateConnection(WZObject*& source, WZObject*& target) const
{
    IDocumentModel* doc = &Document();
    const int m = Method();
    const int type = MethodType();
    const bool firstLine = IsKind(mFirstLeaf, qvx::kKindLine);
    const bool secondLine = IsKind(mSecondLeaf, qvx::kKindLine);
    const bool grade = m == kMethodGrade || m == kMethodGradeFixed;
    auto byKind = [&](int kind) -> std::unique_ptr<WZObject> {
        const ObjectFactory factory = FindObjectFactory(kind);
        return std::unique_ptr<WZObject>(factory != nullptr ? factory(doc) : nullptr);
    };
    auto bandLine = [&]() {
        auto line = std::make_unique<WZLine>(Band().mStart, Band().mEnd, doc);
        return line;
    };
    std::unique_ptr<WZObject> made;
    WZObject* styleFrom = mFirstObject;
    source = mFirstObject;
    target = mSecondObject;
    // These straights return early and so skip the style, width and track flag copied below.
    // Unless the method joins ends, they run to a free point and have no target.
    if (m == kMethodEnds || (type == kTypeFromPoint && (IsKind(mFirstLeaf, 2) || IsKind(mFirstLeaf, 9)))) {
        made = bandLine();
        target = m == kMethodEnds ? mSecondObject : nullptr;
        made->SetSimpleDrawing(TRUE);
        made->SetToolFeedback(TRUE);
        return made;
    }
    if (type == kTypeOrdinary && m == kMethodQuinticEnds) {
        made = byKind(qvx::kKindSpline);
    } else if (firstLine && secondLine && LiesOnExtension(*mFirstLeaf, *mSecondLeaf)) {
        // Lines already in line need no arc: a grade method gets a spline, the rest a straight.
        // For the straight the leaves become source and target, so a line inside a group is joined
        // itself, not its group.
        if (grade) {
            made = byKind(qvx::kKindSpline);
        } else {
            made = bandLine();
            source = mFirstLeaf;
            target = mSecondLeaf;
        }
    } else if (firstLine && secondLine) {
        const bool curve = m == kMethodCurve || m == kMethodCurveFixed || m == kMethodCurveEasement ||
                           m == kMethodCurveEasementFixed;
        made = curve ? byKind(qvx::kKindCurve) : std::unique_ptr<WZObject>(new WZCircle(doc));
    } else if ((firstLine && IsKind(mSecondLeaf, qvx::kKindPoint)) || (IsKind(mFirstLeaf, qvx::kKindPoint) && secondLine) ||
               (firstLine && type == kTypeFromPoint)) {
        // The line has to be the source whichever was picked first: with a point first and a line
        // second, source becomes the second object and target the first.
        made = std::make_unique<WZCircle>(doc);
        if (IsKind(mFirstLeaf, qvx::kKindPoint))
            std::swap(source, target);
    } else if (grade) {
        made = byKind(qvx::kKindSpline);
    } else {
        // The fallback straight. When the first leaf is a line the ends trade places, so the other
        // object is the source, but style and width still come from the first leaf.
        made = bandLine();
        styleFrom = mFirstLeaf;
        if (firstLine && mSecondObject != nullptr)
            std::swap(source, target);
    }
    if (made == nullptr)
        return nullptr;
    if (styleFrom != nullptr) {
        made->SetStyleIndex(styleFrom->GetStyleIndex());
        made->SetWidth(styleFrom->GetWidth());
        // A connection of track is track, drawn with rails, ties and ballast like what it joins.
        if (styleFrom->IsTrack())
            made->SetTrack(TRUE, FALSE);
    }
    if (LowDetail())
        made->SetSimpleDrawing(TRUE);
    if (auto* line = dynamic_cast<WZLine*>(made.get()))
        line->RefreshPlanBounds();
    return made;
}

// Built afresh at each press, drag and release, so it carries the pick points and tangent side of
// that moment. The methods listed in the switch keep their own id as the family; the others share
// kConnect.
LineConnection WZConnectTool::LineRequest() const
{
    LineConnection c;
    const int m = Method();
    switch (m) {
    case kMethodEasement:
    case kMethodDirectFixed:
    case kMethodEasementFixed:
    case kMethodEnds:
    case kMethodQuintic:
    case kMethodQuinticFixed: c.family = m; break;
    default: c.family = LineConnection::kConnect; break;
    }
    c.first = mSource;
    c.second = mTarget;
    if (mSource != nullptr)
        c.firstPick = mSource->GetThirdPoint();
    if (mTarget != nullptr)
        c.secondPick = mTarget->GetThirdPoint();
    c.farSide = mTangentSide;
    return c;
}

// A refusal shows only as mAbortFlag, which StartConnection reads right after this call and turns
// into a Cancel.
void WZConnectTool::PressConnection(IToolView& view, UINT flags, int x, int y)
{
    WZObject& object = *mConnection;
    const int colour = static_cast<int>(kHookColour);
    if (auto* line = dynamic_cast<WZLine*>(&object)) {
        // Curves inside each other's radius have no tangent straight: the message says which.
        const LineConnection request = LineRequest();
        if (line->CheckCurvesApart(request) != 0 || line->ConnectDrag(request, WorldOf(view, x, y)) != 0)
            mAbortFlag = 1;
        return;
    }
    // The picks sit in a shared object, so they must be set before the hook runs;
    // ReleaseConnection clears them again.
    if (dynamic_cast<WZCircle*>(&object) != nullptr) {
        CircleCreation& c = TheCircleCreation();
        c.firstPicked = mSource;
        c.secondPicked = mTarget;
    }
    object.OnPlanButton(view.Context(), colour, view.DeviceContext(), flags, x, y);
}

void WZConnectTool::DragConnection(IToolView& view, UINT flags, int x, int y)
{
    WZObject& object = *mConnection;
    if (auto* line = dynamic_cast<WZLine*>(&object)) {
        // A refusal here does not end the drag; the release asks again at its own position.
        line->ConnectDrag(LineRequest(), WorldOf(view, x, y));
        return;
    }
    object.OnPlanDrag(view.Context(), static_cast<int>(kHookColour), view.DeviceContext(), flags, x, y);
}

// Finishes the drag and settles ownership: true means the document has the object, false that it
// was dropped. Either way mConnection is empty afterwards.
bool WZConnectTool::ReleaseConnection(IToolView& view, UINT flags, int x, int y)
{
    IDocumentModel& doc = Document();
    WZObject* object = mConnection.get();
    bool refused = false;
    if (auto* line = dynamic_cast<WZLine*>(object)) {
        const LineConnection c = LineRequest();
        // The line is fitted once more at the release point, and ConnectRelease runs only if that
        // fit was accepted.
        refused = line->ConnectDrag(c, WorldOf(view, x, y)) != 0;
        if (!refused)
            line->ConnectRelease(c);
    } else {
        object->OnPlanRelease(view.Context(), static_cast<int>(kHookColour), view.DeviceContext(), flags, x, y);
        // Being degenerate refuses an arc alone; a curve or spline passes here and is judged by
        // whether it reached the document.
        refused = object->IsDegenerate() && dynamic_cast<WZCircle*>(object) != nullptr;
    }
    refused = refused || mAbortFlag != 0;
    object->SetToolFeedback(FALSE);
    object->SetDragging(FALSE);
    WZObject::SetConnectFrom(nullptr);
    WZObject::SetConnectTo(nullptr);
    if (dynamic_cast<WZCircle*>(object) != nullptr)
        TheCircleCreation().firstPicked = TheCircleCreation().secondPicked = nullptr;
    // An arc or a curve leaves entering the document to its tool; the pieces around it are in already
    // (a curve has taken the straights it joins into itself by now).
    const bool enteredByTool = dynamic_cast<WZCircle*>(object) != nullptr || dynamic_cast<WZCurve*>(object) != nullptr;
    if (!refused && enteredByTool && !InDocument(doc, object))
        EnterPiece(doc, *object);
    // Looked up again because EnterPiece may just have added the object. A refused object that did
    // get in is taken out again.
    const bool entered = InDocument(doc, object);
    if (refused && entered)
        doc.RemoveObject(object, TRUE, TRUE);
    if (refused || !entered) {
        mConnection.reset();
        if (doc.mSelection.IsEmpty()) {
            doc.SetCurrentObject(nullptr, 72);
            Services().PostToMainFrame(qvx::kMsgCurrentObjectChanged, 0, 0, 0.0);
        }
        return false;
    }
    doc.UpdateAllViews(1, object);
    // The document owns it now.
    mConnection.release();
    return true;
}
