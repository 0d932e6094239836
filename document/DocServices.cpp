// Small services of the document state: secondary and unique lists, hover, numbered names, list
// utilities, the moved point, zoom, view animations and the document path.

#include "document/CDocInfo.h"
#include "document/Housekeeping.h"
#include "document/QvxDoc.h"

#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"

#include <cctype>
#include <cmath>
#include <string>

void CDocInfo::AddSecondaryObject(WZObject* object)
{
    // IsInSecondaryList compares numbers, so objects numbered 0 would all pass for one another;
    // they are kept out. Duplicates are not filtered.
    if (object != nullptr && object->GetNumber() != 0)
        mSecondaryObjects.AddTail(object);
}

// The first object with a given number stays. A later one with the same number is not listed and
// is left to the caller.
void CDocInfo::AddUniqueByNumber(WZObject* object)
{
    if (object == nullptr)
        return;
    for (POSITION pos = mUniqueObjects.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<WZObject*>(mUniqueObjects.GetNext(pos))->GetNumber() == object->GetNumber())
            return;
    }
    mUniqueObjects.AddTail(object);
}

void CDocInfo::ClearHoverIfSame(const WZObject* object)
{
    if (object == nullptr)
        return;
    // Compared by number, so a copy that carries the same number also ends the hover. The
    // secondary object goes with it, as it has no meaning alone.
    if (mHoverObject != nullptr && mHoverObject->GetNumber() == object->GetNumber()) {
        mHoverObject = nullptr;
        mHoverSecondary = nullptr;
    }
}

// The format must take a string and then an int. A base with digits right before its last dot
// supplies both; otherwise the document title and the running counter are used, and the counter
// then moves on by one.
CString CDocInfo::NextNumberedName(const char* format)
{
    const std::string base(mNumberedNameBase.GetString(), static_cast<size_t>(mNumberedNameBase.GetLength()));
    const size_t dot = base.rfind('.');
    CString out;
    if (dot != std::string::npos && dot > 0 && std::isdigit(static_cast<unsigned char>(base[dot - 1]))) {
        // Walks back over the digits before the dot. For "Plan12.abc" the dot is at 6 and first
        // stops at 4, so the format gets "Plan" and 12, and the counter becomes 13. The dot and
        // what follows are dropped.
        size_t first = dot;
        while (first > 0 && std::isdigit(static_cast<unsigned char>(base[first - 1])))
            --first;
        const std::string digits = base.substr(first, dot - first);
        // Nine digits at most keep the value within a 32-bit long, where std::stol would otherwise
        // throw, and leave room for the added one. A longer run of digits counts as 0, which sets
        // the counter to 1.
        const long n = digits.size() <= 9 ? std::stol(digits) : 0;
        mNameCounter = static_cast<int>(n) + 1;
        out.Format(format, base.substr(0, first).c_str(), static_cast<int>(n));
        return out;
    }
    out.Format(format, mDocumentTitle.GetString(), mNameCounter);
    ++mNameCounter;
    return out;
}

// ------------------------------------------------------------------------------------------- lists

bool CDocInfo::ContainsObject(const WZObject* object) const
{
    // Walks mObjects and not the current list, so the answer covers the whole drawing even while a
    // group is open.
    for (POSITION pos = mObjects.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<const WZObject*>(mObjects.GetNext(pos))->ContainsObject(object))
            return true;
    }
    return false;
}

void CDocInfo::UpdateAllViews(int hint, WZObject* object)
{
    if (mDocument != nullptr)
        mDocument->UpdateAllViews(nullptr, hint, object);
}

WZObject* CDocInfo::FindUniqueByNumber(int number) const
{
    for (POSITION pos = mUniqueObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mUniqueObjects.GetNext(pos));
        if (object->GetNumber() == number)
            return object;
    }
    return nullptr;
}

// The object must not be null, since its number is read for each entry.
bool CDocInfo::IsInSecondaryList(const WZObject* object) const
{
    for (POSITION pos = mSecondaryObjects.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<const WZObject*>(mSecondaryObjects.GetNext(pos))->GetNumber() == object->GetNumber())
            return true;
    }
    return false;
}

void CDocInfo::AddObjectList(CObList& list)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        AddObject(static_cast<WZObject*>(list.GetNext(pos)), TRUE, TRUE);
}

// A null list means the unique objects, and only these get numbers assigned; objects in a list
// passed in keep theirs.
void CDocInfo::RelinkObjects(CObList* list)
{
    CObList& objects = list != nullptr ? *list : mUniqueObjects;
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(objects.GetNext(pos));
        if (list == nullptr)
            AssignObjectNumber(object, TRUE, nullptr);
        const int kind = object->GetKind();
        // Links are cleared for the whole list before any is made, since clearing inside the
        // second walk would wipe links just set. Text and groups keep their link values but still
        // take part in the linking.
        if (kind != qvx::kKindText && kind != qvx::kKindGroup) {
            object->SetStartLink(0);
            object->SetEndLink(0);
        }
    }
    // Each object is offered every other one, so each pair is met from both sides: four objects
    // make twelve calls, and the cost grows with the square of the list.
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(objects.GetNext(pos));
        for (POSITION other = objects.GetHeadPosition(); other != nullptr;) {
            auto* neighbour = static_cast<WZObject*>(objects.GetNext(other));
            if (neighbour != object)
                object->LinkNeighbour(neighbour);
        }
    }
}

// ------------------------------------------------------------------------------------------- small state

void CDocInfo::SetMovedPoint(const WZVector3& p)
{
    mMovedPoint = p;
    mPointMoved = true;
}

// Reading the point uses up the flag: a second call without a new SetMovedPoint returns false,
// though p still receives the last point.
bool CDocInfo::TakeMovedPoint(WZVector3& p)
{
    p = mMovedPoint;
    const bool moved = mPointMoved;
    mPointMoved = false;
    return moved;
}

void CDocInfo::SetZoom(double zoom)
{
    // Kept to compare with the value after limiting. Asking for 0.5 at a zoom of 1 yields 1 again,
    // so the rectangles are not rebuilt.
    const double previous = mZoom;
    // A zoom read from a damaged file may be 0, negative or not finite.
    mZoom = zoom >= 1.0 && std::isfinite(zoom) ? zoom : 1.0;
    mZoomStep = mZoom * 0.01;
    if (mZoom != previous)
        RefreshPlanRects();
}

// Plan rectangles are model extents times the zoom: picking against them needs them in the new
// mapping, and the pick index is built again from them.
void CDocInfo::RefreshPlanRects()
{
    mPlanIndex.Forget();
    // The mapping is taken once for the walk, and the forgotten index needs no notice of each move.
    const CDrawContext& plan = PlanContext();
    const IDocumentModel* self = this;
    const auto refresh = [&](CObList& list) {
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            auto* object = static_cast<WZObject*>(list.GetNext(pos));
            // The mapping taken above is this document's, so it is used only for objects that
            // belong to it; the others refresh through their own call.
            if (object->mDoc == self)
                object->GetBounds(plan);
            else
                object->RefreshPlanBounds();
        }
    };
    refresh(mObjects);
    // With no group open both pointers name the same list, and this test keeps it from being
    // walked twice.
    if (mCurrentList != nullptr && mCurrentList != &mObjects)
        refresh(*mCurrentList);
}

void CDocInfo::AddViewAnimation(CObject* animation)
{
    if (animation == nullptr)
        return;
    CInScopeLock lock(&AnimationLock());
    mViewAnimations.AddTail(animation);
}

// Only takes the animation off the list, without deleting it; one that is not listed is ignored.
// The search and the removal stay under one lock, so the position cannot go stale between them.
void CDocInfo::RemoveAnimation(CObject* animation)
{
    CInScopeLock lock(&AnimationLock());
    if (POSITION pos = mViewAnimations.Find(animation))
        mViewAnimations.RemoveAt(pos);
}

void CDocInfo::FreeHousekeeping()
{
    // The script has to go before the manager: FreeScript does nothing once the manager is gone.
    FreeScript(mConsoleScript);
    mScriptManager.reset();
    CInScopeLock lock(&AnimationLock());
    mViewAnimations.DeleteAll();
}

void CDocInfo::SetDocumentPath(const char* path)
{
    mPathName = path != nullptr ? path : "";
    // The current undo ring is attached again after mPathName is set, so it gets the new path; a
    // null path reaches it as an empty string.
    if (Undo* ring = CurrentUndo())
        ring->Attach(this, mPathName);
}

CString CDocInfo::GetExportFolder(const CString& name)
{
    return qvx::GetExportFolder(mPathName, mExportFolder, UseTextureFiles(), name);
}
