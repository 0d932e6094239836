/*
 * Turns the groups and turnouts of a library into pieces for a palette and lays copies of them
 * into the document. Loading sorts the parts, copies them and lets go of the library, so the
 * pieces live on their own. Placing copies a piece once more, moves and turns the copy until it
 * meets the track at the document's attach point, and hands it over to the document. The attach
 * point is the state that links one placement to the next: it is read before the copy is moved and
 * set anew once the copy has been added.
 */
#include "ui/bars/SectionalTrackParts.h"

#include "document/CDocInfo.h"
#include "document/Library.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/WZSymbol.h"
#include "platform/core/StringTable.h"
#include "preferences/CWZPreferences.h"
#include "track/circle/WZCircle.h"
#include "track/turnout/WZTurnout.h"
#include "ui/bars/BarResources.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qvx::bars {

namespace {

constexpr UINT kTextReversingCurve = 5289;
constexpr UINT kTextStraight = 5396;
constexpr UINT kTextTurnoutHint = 3465;
constexpr UINT kTextCurveHint = 3466;
// Compared with a squared distance, so points count as one when they lie less than 1e-8 apart in
// plan.
constexpr double kCoincide = 1e-16;

// Needed again after each change of shape or place, since sorting and measuring read the extents.
void ComputeBounds(WZObject& object)
{
    CDrawContext view;
    object.GetBounds(view);
    object.RefreshPlanBounds();
}

double TopEdge(const WZObject& object)
{
    WZVector3 upper;
    WZVector3 lower;
    object.GetExtents(upper, lower);
    return upper.y;
}

// The piece's only track member, which joins and is measured; null for a piece of several.
WZObject* TrackMemberOf(WZObject& piece)
{
    if (piece.GetKind() != kKindGroup)
        return nullptr;
    return static_cast<WZGroup&>(piece).GetSingleTrackObject();
}

bool IsCircle(const WZObject* object)
{
    return object != nullptr && object->GetKind() == kKindCircle;
}

// The attach point may lie on a group laid earlier, so its single curve is looked up inside;
// anything else comes back unchanged and fails the caller's circle test.
WZObject* AsCircleOrMember(WZObject* object)
{
    if (object == nullptr)
        return nullptr;
    WZObject* member = TrackMemberOf(*object);
    return IsCircle(member) ? member : object;
}

bool SamePlanPoint(const WZVector3& a, const WZVector3& b)
{
    return WZVector3::PlanDistanceSq(a, b) < kCoincide;
}

// Two curves that meet start to start or end to end bend opposite ways: an S-curve.
bool MakesReversingCurve(WZObject* attach, WZObject* joining)
{
    WZObject* previous = AsCircleOrMember(attach);
    if (!IsCircle(previous) || !IsCircle(joining))
        return false;
    // Curves that continue the same bend meet end to start, and neither comparison holds for them.
    return SamePlanPoint(previous->GetStartPoint(), joining->GetStartPoint()) ||
           SamePlanPoint(previous->GetEndPoint(), joining->GetEndPoint());
}

// The point of the copy that goes onto the attach point.
WZVector3 ReferencePoint(WZObject& copy, WZObject* joining, BuildDirection direction)
{
    if (joining == nullptr)
        return copy.GetStartPoint();
    // With its angle rising from start to end, an arc bends left when run from its start. Joined
    // by its end it is run backwards and bends right, so the same piece serves both directions.
    if (IsCircle(joining) && direction == BuildDirection::Right)
        return joining->GetEndPoint();
    return joining->GetStartPoint();
}

// The track the attach point lies on, found again there; null when the document has none yet.
WZObject* AttachObject(CDocInfo& doc)
{
    if (doc.mSectionalAttachNumber == 0)
        return nullptr;
    return doc.FindSectionalAttachPoint(nullptr, doc.mSectionalAttachPoint, false);
}

void ShowFirstUseHints(CDocInfo& doc, WZObject& placed, WZObject* joining)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    // Without preferences there is nowhere to remember that a hint was shown, so none is.
    if (prefs == nullptr)
        return;
    if (IsCircle(joining) && prefs->mHadArrowDirectionNotice == 0) {
        doc.UpdateAllViews(7, nullptr);
        doc.Services().MessageBoxOf(kTextCurveHint, MB_OK | MB_ICONINFORMATION);
        prefs->SetHadArrowDirectionNotice();
    }
    if (placed.GetKind() == kKindTurnout && prefs->mHadTurnoutFlopNotice == 0) {
        doc.UpdateAllViews(7, nullptr);
        doc.Services().MessageBoxOf(kTextTurnoutHint, MB_OK | MB_ICONINFORMATION);
        prefs->SetHadTurnoutFlopNotice();
    }
}

} // namespace

void AdoptPiece(CDocInfo& doc, WZObject& piece)
{
    piece.SetDocument(&doc, TRUE);
    if (WZLayer* layer = doc.GetCurrentLayer())
        piece.SetLayer(layer, TRUE);
    ComputeBounds(piece);
}

bool IsSectionalPiece(const WZObject& piece)
{
    const int kind = piece.GetKind();
    // Stricter than LoadSectionalPieces, which goes by kind alone, so a loaded piece can still
    // fail here for want of track.
    return (kind == kKindGroup || kind == kKindTurnout) && piece.IsTrack();
}

SectionalPieces LoadSectionalPieces(const CString& path, CDocInfo& doc)
{
    SectionalPieces out;
    CLibrary library;
    if (path.IsEmpty() || !library.Open(path))
        return out;
    out.title = library.Title();
    // Borrowed pointers: the objects stay with the library's document, so the copies must be made
    // before it is closed.
    std::vector<WZObject*> parts;
    CObList& objects = library.Doc().mObjects;
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(objects.GetNext(pos));
        if (object->GetKind() != kKindGroup && object->GetKind() != kKindTurnout)
            continue;
        ComputeBounds(*object);
        parts.push_back(object);
    }
    // Stable, so parts of equal height keep the library's order: top edges 3, 7, 3 give 7, then
    // the first 3, then the second.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const WZObject* a, const WZObject* b) { return TopEdge(*a) > TopEdge(*b); });
    for (WZObject* part : parts) {
        std::unique_ptr<WZObject> copy(part->CreateSame());
        if (!copy)
            continue;
        // Also computes the copy's bounds, which the width below is measured from.
        AdoptPiece(doc, *copy);
        WZVector3 upper;
        WZVector3 lower;
        copy->GetExtents(upper, lower);
        out.maxWidth = std::max(out.maxWidth, upper.x - lower.x);
        out.pieces.push_back(std::move(copy));
    }
    library.Close();
    return out;
}

void ApplyBuildDirection(WZObject& piece, BuildDirection direction)
{
    auto* turnout = dynamic_cast<WZTurnout*>(&piece);
    if (turnout == nullptr)
        return;
    // The hand alters the geometry, so the turnout is rebuilt first and measured afterwards.
    turnout->SetLeftHand(direction == BuildDirection::Left);
    turnout->Rebuild();
    ComputeBounds(*turnout);
}

// The copy belongs to this function until it is released to the document, so an early return
// discards it.
WZObject* PlaceSectionalPiece(CDocInfo& doc, WZObject& piece, BuildDirection direction)
{
    LoadBarResources();
    doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    AdoptPiece(doc, piece);
    std::unique_ptr<WZObject> copy(piece.CreateSame());
    if (!copy)
        return nullptr;
    copy->SetDocument(&doc, TRUE);
    WZLayer* layer = doc.GetCurrentLayer();
    if (layer != nullptr)
        copy->SetLayer(layer, TRUE);
    copy->SetCutAndFill(doc.CurrentCutAndFill());
    // Must come before the reference point is taken, because a change of hand can move the
    // turnout's points.
    ApplyBuildDirection(*copy, direction);
    ComputeBounds(*copy);

    // Points into the copy, so it follows each move and turn below and is still valid after the
    // release.
    WZObject* joining = TrackMemberOf(*copy);
    const WZVector3 reference = ReferencePoint(*copy, joining, direction);
    const WZVector3 attachPoint = doc.mSectionalAttachPoint;
    // Plan shift only: with the attach point at (10, 4) and the reference at (2, 1) the copy moves
    // by (8, 3).
    copy->Translate(WZVector3(attachPoint.x - reference.x, attachPoint.y - reference.y, 0.0));
    const double elevation = layer != nullptr ? layer->mDefaultElevation : 0.0;
    // The height comes from the layer, not from the attach point: a start at 0.2 on a layer at 1.0
    // is raised by 0.8.
    copy->Translate(WZVector3(0.0, 0.0, elevation - copy->GetStartPoint().z));
    ComputeBounds(*copy);
    const WZVector3 at(attachPoint.x, attachPoint.y, elevation);

    WZObject* attach = AttachObject(doc);
    if (attach != nullptr) {
        // Leaves the copy's angle at the joint half a turn from that of the existing track. With
        // the track at 0 and the copy at pi/2 the turn is -3pi/2, which brings the copy to -pi.
        const double turn = -(copy->AngleAtPoint(at) - attach->AngleAtPoint(at) + std::numbers::pi);
        if (std::isfinite(turn))
            copy->RotateZByAngle(turn, at);
        ComputeBounds(*copy);
    }
    // Asked only now because the test compares end points, which have to be in their final place.
    // No is the default answer.
    if (MakesReversingCurve(attach, joining) &&
        doc.Services().MessageBoxOf(kTextReversingCurve, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        return nullptr;

    // Numbered only once it stays, so a declined piece leaves the document as it was.
    doc.AssignObjectNumber(copy.get(), TRUE, nullptr);
    WZObject* placed = copy.release();
    doc.AddObject(placed, TRUE, TRUE);
    doc.RecordChange(nullptr, placed, FALSE);
    // A single track member gives the far end itself, so other members of the group cannot
    // distract from it.
    const WZObject* far = joining != nullptr ? joining : placed;
    doc.FindSectionalAttachPoint(nullptr, far->FarthestVertex(at), false);
    doc.UpdateAllViews(1, placed);
    ShowFirstUseHints(doc, *placed, joining);
    return placed;
}

CString SectionalPieceSymbol(const WZObject& piece)
{
    const CObject* symbol = nullptr;
    if (const auto* turnout = dynamic_cast<const WZTurnout*>(&piece))
        symbol = turnout->GetSymbol();
    else if (const auto* group = dynamic_cast<const WZGroup*>(&piece))
        symbol = group->mSymbol.get();
    // A missing symbol is null here, and the cast passes null through, so it ends as an empty
    // text.
    const auto* text = dynamic_cast<const WZSymbol*>(symbol);
    return text != nullptr ? text->mText : CString();
}

CString SectionalPieceLabel(const CDocInfo& doc, const WZObject& piece)
{
    LoadBarResources();
    CString text;
    if (const auto* turnout = dynamic_cast<const WZTurnout*>(&piece)) {
        text = turnout->GetData().name;
        if (text.IsEmpty())
            piece.GetName(text);
        return text;
    }
    // The cast only satisfies TrackMemberOf, which takes a mutable piece; the member is just read
    // here.
    WZObject* member = TrackMemberOf(const_cast<WZObject&>(piece));
    if (member != nullptr && member->GetKind() == kKindLine) {
        CString straight;
        StringTable::Lookup(kTextStraight, straight);
        return doc.FormatLength(member->Length2D()) + " " + straight;
    }
    if (const auto* arc = dynamic_cast<const WZCircle*>(member)) {
        double sweep = arc->GetArcEndAngle() - arc->GetArcStartAngle();
        // An arc may cross the zero angle: from 350 to 20 degrees gives -330, which becomes 30.
        if (sweep < 0.0)
            sweep += 2.0 * std::numbers::pi;
        // Converts radians to degrees and rounds to two decimals, and %g drops trailing zeros:
        // 0.392699 reads 22.5. The two escaped bytes are the degree sign in UTF-8.
        text.Format("%g\xC2\xB0 ", std::round(sweep * 57.29577951308232 * 100.0) / 100.0);
        return text + doc.FormatLength(arc->GetRadius());
    }
    // A group of several track members has no single member, so it skips its symbol and takes its
    // name.
    if (member != nullptr)
        text = SectionalPieceSymbol(piece);
    if (text.IsEmpty())
        piece.GetName(text);
    return text;
}

} // namespace qvx::bars
