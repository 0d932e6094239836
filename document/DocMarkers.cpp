// Ready-made objects put into the document: diagnostic markers and the origin and camera objects
// that stand for the 3D view point in the plan.

#include "document/CDocInfo.h"
#include "document/TestObjects.h"

#include "foundation/SharedUtilities.h"
#include "objects/CircleMaker.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/EditInterfaces.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZMath.h"
#include "objects/WZPoint.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cmath>

namespace {

// Null when no factory is found for the kind, so callers have to test the result. Until it is
// added to the document, the object belongs to the caller.
WZObject* MakeOfKind(CDocInfo& doc, int kind)
{
    ObjectFactory factory = FindObjectFactory(kind);
    return factory != nullptr ? factory(&doc) : nullptr;
}

// List order decides between several objects of one kind; null means there is none.
WZObject* FirstOfKind(const CObList& list, int kind)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(list.GetNext(pos));
        if (o->GetKind() == kind)
            return o;
    }
    return nullptr;
}

// The frame every marker shares: built with the track and 3D switches off, then shown.
WZObject* PlaceMarker(CDocInfo& doc, WZObject* object, bool atHead, bool refreshIn3DView)
{
    if (object == nullptr)
        return nullptr;
    // Both switches are saved here and put back after the object is added, so a marker leaves them
    // as it found them. A return between the two points would leave them off.
    const bool connections = doc.mConnectionsDirty;
    const bool in3D = doc.mIn3DMode;
    doc.mConnectionsDirty = false;
    doc.mIn3DMode = false;
    object->SetDocument(&doc, TRUE);
    object->SetLayer(doc.GetFirstEditableLayer(), TRUE);
    doc.AssignObjectNumber(object, TRUE, nullptr);
    object->SetLineColor(doc.mMarkerColour);
    object->RefreshPlanBounds();
    if (atHead)
        doc.AddObjectAtHead(object);
    else
        doc.AddObject(object, FALSE, FALSE);
    // Restored before the drawing calls below, so the refresh runs with the document's real mode
    // in force.
    doc.mConnectionsDirty = connections;
    doc.mIn3DMode = in3D;
    // In 3D mode the object is refreshed there and the plan is left alone. In plan mode the plan
    // is redrawn, and the 3D side follows only if the caller asked for it and a 3D view exists.
    if (in3D || (refreshIn3DView && doc.mHas3DView))
        object->Refresh3D();
    if (!in3D)
        object->Invalidate(doc.PlanContext(), nullptr, -1);
    return object;
}

// Limits the lights a snapshot accepted, not those examined: one refused by AddLight takes up no
// place.
constexpr int kMaxSnapshotLights = 8;

} // namespace

// Sets the text's box beside the given point, while the text itself receives the point unshifted.
// For a point at (2, 3) the box runs from (2.1, 2.75) to (3.1, 2.9), at height 0.
WZObject* CDocInfo::AddLabelText(const WZVector3& at, const char* text)
{
    WZObject* label = MakeOfKind(*this, qvx::kKindText);
    auto* words = dynamic_cast<qvx::ITextObject*>(label);
    // A missing factory and an object without the text interface both end here; deleting null does
    // nothing, so one branch serves both.
    if (words == nullptr) {
        delete label;
        return nullptr;
    }
    const WZVector3 start(at.x + 0.1, at.y - 0.25, 0.0);
    label->SetStartPoint(start);
    label->SetEndPoint(start + WZVector3(1.0, 0.15, 0.0));
    words->SetTextAt(text != nullptr ? text : "", at);
    label->SetWidth(0.0762);
    return PlaceMarker(*this, label, false, true);
}

// Stores the present view and up to eight lights of the current list in a new record. The class is
// looked up by name at run time, and null is returned when that yields no snapshot record. The
// returned pointer is the one kept in mSnapshots, so the caller must not delete it.
CObject* CDocInfo::TakeSnapshot()
{
    CObject* record = CRuntimeClass::CreateObject("WZSnapshot");
    auto* snapshot = dynamic_cast<ISnapshotRecord*>(record);
    if (snapshot == nullptr) {
        delete record;
        return nullptr;
    }
    WZVector3 target = mCameraTarget;
    WZVector3 eye = mCameraEye;
    // In plan mode the origin and camera objects stand for the view and may have been moved since
    // the fields were set, so their positions take precedence. If one is missing, its stored value
    // is used.
    if (!mIn3DMode) {
        if (const WZObject* origin = FirstOfKind(*mCurrentList, qvx::kKindOrigin))
            target = origin->GetStartPoint();
        if (const WZObject* camera = FirstOfKind(*mCurrentList, qvx::kKindCamera))
            eye = camera->GetStartPoint();
    }
    CString name;
    // Counted before the record is added: with two snapshots present, the new one is named
    // "Snapshot 3".
    name.Format("Snapshot %d", static_cast<int>(mSnapshots.GetCount()) + 1);
    snapshot->TakeView(name, mFieldOfView, target, eye);
    int lights = 0;
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr && lights < kMaxSnapshotLights;) {
        const auto* object = static_cast<const WZObject*>(mCurrentList->GetNext(pos));
        if (object->GetKind() != qvx::kKindLight)
            continue;
        CString lightName;
        object->GetName(lightName);
        // An unnamed object answers its kind's name.
        if (lightName.IsEmpty() || lightName == qvx::KindText(object->GetKind()))
            lightName.Format("Light %d", object->GetNumber());
        if (snapshot->AddLight(*object, lightName))
            ++lights;
    }
    mSnapshots.AddTail(record);
    return record;
}

// Brings back the view of the first snapshot with this name. An unknown or null name changes
// nothing, because the search ends before anything is touched.
void CDocInfo::RestoreSnapshot(const char* name)
{
    const ISnapshotRecord* found = nullptr;
    for (POSITION pos = mSnapshots.GetHeadPosition(); pos != nullptr && found == nullptr;) {
        const auto* snapshot = dynamic_cast<const ISnapshotRecord*>(mSnapshots.GetNext(pos));
        if (snapshot != nullptr && name != nullptr && snapshot->GetName() == name)
            found = snapshot;
    }
    if (found == nullptr)
        return;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool keepMarkers = prefs != nullptr && prefs->mSnapCameraToTrack != 0;
    // Old markers have to go before new ones are made: MakeOriginAndCamera keeps any it finds
    // where they stand, so they would go on showing the former view. With the preference set they
    // are kept on purpose, and in 3D mode they are not touched.
    const bool replaceMarkers = !mIn3DMode && !keepMarkers;
    if (!mIn3DMode)
        DeselectAll(TRUE, nullptr, nullptr, TRUE);
    if (replaceMarkers) {
        for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
            // GetNext has already moved on to the following node, so the object can be removed and
            // deleted without breaking the walk.
            auto* object = static_cast<WZObject*>(mCurrentList->GetNext(pos));
            const int kind = object->GetKind();
            if (kind != qvx::kKindCamera && kind != qvx::kKindOrigin)
                continue;
            // The hover state and the views are told while the object still exists; after the
            // delete they could be left holding its address.
            ClearHoverIfSame(object);
            UpdateAllViews(1, object);
            RemoveObject(object, FALSE, TRUE);
            delete object;
        }
        mOriginNumber = mCameraNumber = 0;
    }
    // Fills the camera fields from which MakeOriginAndCamera places the new markers, so it has to
    // come first.
    found->GetView(mFieldOfView, mCameraTarget, mCameraEye);
    if (replaceMarkers)
        MakeOriginAndCamera(true);
    m3DViewNeedsUpdate = true;
}

// Made with the track setting off. It is the one marker here that asks for no 3D refresh while the
// document is in plan mode.
WZObject* CDocInfo::AddTestLine(const WZVector3& start, const WZVector3& end)
{
    WZObject* line = MakeOfKind(*this, qvx::kKindLine);
    if (line == nullptr)
        return nullptr;
    line->SetStartPoint(start);
    line->SetEndPoint(end);
    line->SetTrack(FALSE, TRUE);
    line->SetStyleIndex(0);
    return PlaceMarker(*this, line, false, false);
}

WZObject* CDocInfo::AddTestPoint(const WZVector3& at)
{
    auto* point = new WZPoint(this);
    // Start and end coincide, so the point has no extent of its own.
    point->SetStartPoint(at);
    point->SetEndPoint(at);
    return PlaceMarker(*this, point, false, true);
}

// Goes to the head of the object list, unlike the other markers, which are added by AddObject. The
// opacity works out at 235 of 255.
WZObject* CDocInfo::AddTestMath(int shape, double size)
{
    auto* body = new WZMath(this);
    body->SetKind(shape);
    body->SetSize(size);
    body->SetSegments(24);
    body->SetFillColor(0xE0E0E0);
    body->SetFillStyle(4);
    body->SetOpacity(255 - 20);
    return PlaceMarker(*this, body, true, true);
}

// Moves the view point between the camera fields and the two plan objects. Hiding reads the
// positions back into the fields before deleting the objects, so a marker the user moved is not
// lost; showing makes whichever object is missing from the fields and leaves an existing one where
// it is.
void CDocInfo::MakeOriginAndCamera(bool show)
{
    WZObject* origin = FirstOfKind(*mCurrentList, qvx::kKindOrigin);
    WZObject* camera = FirstOfKind(*mCurrentList, qvx::kKindCamera);
    if (!show) {
        if (origin != nullptr) {
            mCameraTarget = origin->GetStartPoint();
            ClearHoverIfSame(origin);
            UpdateAllViews(1, origin);
            RemoveObject(origin, FALSE, TRUE);
            delete origin;
        }
        mOriginNumber = 0;
        if (camera != nullptr) {
            mCameraEye = camera->GetStartPoint();
            ClearHoverIfSame(camera);
            UpdateAllViews(1, camera);
            RemoveObject(camera, FALSE, TRUE);
            delete camera;
        }
        mCameraNumber = 0;
        return;
    }
    // Does the work of PlaceMarker without the marker colour and without turning the document's
    // switches off, since these two are lasting parts of the plan.
    const auto place = [&](WZObject* object, const WZVector3& at) {
        object->SetStartPoint(at);
        object->SetEndPoint(at);
        object->SetTrack(FALSE, TRUE);
        object->SetLayer(GetFirstEditableLayer(), TRUE);
        AssignObjectNumber(object, TRUE, nullptr);
        object->RefreshPlanBounds();
        AddObject(object, FALSE, TRUE);
        UpdateAllViews(1, object);
        return object->GetNumber();
    };
    if (origin == nullptr) {
        // Its own class, so that the file keeps it as the origin and not as a plain point.
        origin = new WZOrigin(this);
        place(origin, mCameraTarget);
    }
    if (camera == nullptr) {
        camera = MakeOfKind(*this, qvx::kKindCamera);
        if (camera != nullptr)
            place(camera, mCameraEye);
    }
    mOriginNumber = origin->GetNumber();
    // The camera comes from a factory that may be absent; 0 then stands for no camera, as it does
    // after hiding.
    mCameraNumber = camera != nullptr ? camera->GetNumber() : 0;
}

// Turns the view square onto the section: the target goes to its middle and the eye as far away as
// the section is long, on the side where the eye already was. For a section from (0, 0) to (10, 0)
// with the eye at (5, 3), the new eye is at (5, 10).
void CDocInfo::ShowCrossSection()
{
    constexpr double kHalfPi = 1.5707963267948966;
    constexpr double kSideProbe = 0.001;
    if (!mCrossSectionMode)
        return;
    DeselectAll(TRUE, nullptr, nullptr, TRUE);
    // The first section line in the list supplies the ends, which are stored in the document.
    // Without such a line the ends stored earlier are used.
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(mCurrentList->GetNext(pos));
        if (!object->IsSectionLine())
            continue;
        const WZVector3 start = object->GetStartPoint();
        const WZVector3 end = object->GetEndPoint();
        const double ends[2][3] = {{start.x, start.y, start.z}, {end.x, end.y, end.z}};
        std::copy(ends[0], ends[0] + 3, mSectionStart);
        std::copy(ends[1], ends[1] + 3, mSectionEnd);
        break;
    }
    const WZVector3 start(mSectionStart[0], mSectionStart[1], mSectionStart[2]);
    const WZVector3 end(mSectionEnd[0], mSectionEnd[1], mSectionEnd[2]);
    // Ends read from a file may be anything: the camera keeps its place rather than take a NaN.
    if (!IsFinitePoint(start) || !IsFinitePoint(end))
        return;
    const double a = std::atan2(end.y - start.y, end.x - start.x);
    const WZVector3 middle = (start + end) * 0.5;
    // Measures from the eye to a point just beside the middle. The smaller result marks the eye's
    // own side, and squared distances are enough for that comparison.
    const auto side = [&](double angle) {
        return WZVector3::PlanDistanceSq(mCameraEye,
                                         middle + WZVector3(std::cos(angle), std::sin(angle), 0.0) * kSideProbe);
    };
    const double toLeft = side(a + kHalfPi);
    const double toRight = side(a - kHalfPi);
    // Hiding the markers writes their positions into the camera fields, so it must come before the
    // new target and eye are set. It also clears the way for the last call, which would keep old
    // markers where they are.
    MakeOriginAndCamera(false);
    mCameraTarget = middle;
    const double length = std::sqrt(WZVector3::PlanDistanceSq(start, end));
    // A larger distance to the right means that the eye is on the left. On a tie, with the eye in
    // line with the section, the right side is taken.
    const double facing = toRight > toLeft ? a + kHalfPi : a - kHalfPi;
    mCameraEye = WZVector3(middle.x + length * std::cos(facing), middle.y + length * std::sin(facing), middle.z);
    MakeOriginAndCamera(true);
}

WZObject* qvx::AddTestCircle(CDocInfo& doc, const WZVector3& centre, double radius)
{
    // The maker is looked up at run time; with none found, or when it makes nothing, null is
    // returned and the document is unchanged.
    const CircleMaker make = FindCircleMaker();
    WZObject* circle = make != nullptr ? make(&doc, centre, radius) : nullptr;
    if (circle == nullptr)
        return nullptr;
    circle->SetTrack(FALSE, TRUE);
    return PlaceMarker(doc, circle, false, true);
}

// Draws the document's bounding sphere and the view frustum as two named groups and adds them to
// `list`. Each object is selected as it is made because GroupSelection works on the selection; an
// object that could not be made is left out.
void qvx::ShowTestSpheres(CDocInfo& doc, const ViewFrustum& frustum, CObList& list)
{
    constexpr COLORREF kDocumentColour = 0x0000FF;
    constexpr COLORREF kFrustumColour = 0xFF0000;
    const auto show = [&](WZObject* object, COLORREF colour) {
        if (object == nullptr)
            return object;
        object->SetLineColor(colour);
        doc.SelectObject(object, TRUE, FALSE, TRUE);
        return object;
    };
    const auto group = [&](const char* name) {
        WZGroup* made = doc.GroupSelection(false, false, true);
        if (made == nullptr)
            return;
        doc.AssignObjectNumber(made, TRUE, nullptr);
        made->mName = name;
        list.AddTail(made);
    };
    // As it stood before: the test objects themselves widen it.
    const WZSphere sphere = doc.mBoundingSphere;
    // Both objects are made while the braces are evaluated, left to right, before the loop body
    // runs. The list therefore receives the point and the circle, then their group.
    for (WZObject* object : {show(doc.AddTestPoint(sphere.center), kDocumentColour),
                             show(AddTestCircle(doc, sphere.center, sphere.radius), kDocumentColour)}) {
        if (object != nullptr)
            list.AddTail(object);
    }
    group("Document sphere");

    const WZVector3 nearCentre = frustum.eye + frustum.axis * frustum.nearClip;
    const WZVector3 farCentre = frustum.eye + frustum.axis * frustum.farClip;
    const double k = frustum.farHalfDiagonal;
    // The forward direction turned a quarter to the left in plan, with length k: forward (1, 0)
    // and k = 5 give (0, 5). Adding and subtracting it yields the two ends of a cross line.
    const WZVector3 w(-frustum.forward.y * k, frustum.forward.x * k, 0.0);
    show(doc.AddTestPoint(frustum.sphere.center), kFrustumColour);
    show(AddTestCircle(doc, frustum.sphere.center, frustum.sphere.radius), kFrustumColour);
    show(doc.AddTestLine(farCentre + w, farCentre - w), kFrustumColour);
    show(doc.AddTestLine(nearCentre + w, nearCentre - w), kFrustumColour);
    show(doc.AddTestLine(frustum.eye, farCentre + w), kFrustumColour);
    show(doc.AddTestLine(frustum.eye, farCentre - w), kFrustumColour);
    group("View frustum");
}
