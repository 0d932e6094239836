// The selection's resize tracker and the hatched rectangles of the groups opened for editing.

#include "app/planview/QvxView.h"

#include "app/planview/ResizeTracker.h"
#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"
#include "platform/mfc/DC.h"


namespace {

// Keeps the frames drawn over the plan in step with the document: one resize tracker around the
// selection and a hatched rectangle for each group opened for editing. Selection messages gather
// the objects' rectangles into one frame, which is erased, moved and drawn again. Group levels
// work as a stack indexed by mOpenLevels, with tracker, group and saved list stored at the same
// index. Rectangles arrive in logical units and are kept in device units, so they hold good only
// for the current scroll position and zoom.
constexpr int kHandleKind = 7;
constexpr int kImageKind = 40;

} // namespace

LRESULT CQvxView::OnSelectionChanged(WPARAM wParam, LPARAM lParam)
{
    CDocInfo* doc = DocInfo();
    // A resize in progress owns the tracker until it is let go.
    if (doc == nullptr || IsResizing())
        return 0;
    // An lParam of 0 takes the frame down. In a locked document any other message leaves the frame
    // as it is.
    if (lParam == 0 || doc->IsLocked()) {
        if (lParam == 0)
            EraseResizeTracker(true);
        return 0;
    }
    CRect all;
    bool any = false;
    int mode = 0;
    for (POSITION pos = doc->mSelection.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(doc->mSelection.GetNext(pos));
        // Handles do not count towards the frame, so a selection of handles alone ends with no
        // frame at all.
        if (object->GetKind() == kHandleKind)
            continue;
        // One such object anywhere in the selection limits the whole frame to its corners, since
        // mode is not reset by the objects after it.
        if (object->GetKind() == kImageKind)
            mode = CResizeTracker::kCornersOnly;
        CRect r(object->GetScreenRect());
        r.NormalizeRect();
        if (any)
            all.UnionRect(all, r);
        else
            all = r;
        any = true;
    }
    if (any)
        UpdateSelectionTracker(mode, all, wParam == 0);
    else
        EraseResizeTracker(true);
    return 0;
}

void CQvxView::UpdateSelectionTracker(int mode, const RECT& logical, bool eraseOld)
{
    CDocInfo* doc = DocInfo();
    // The old handles are erased while the tracker still holds its old rectangle; after m_rect is
    // changed they could no longer be found.
    EraseResizeTracker(eraseOld);
    if (doc == nullptr || m_hWnd == nullptr || mContext.mOffScreen)
        return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    CRect device(logical);
    doc->LogicalToDeviceRect(device, &dc);
    device.NormalizeRect();
    mTrackerShown = true;
    if (mSelectionTracker) {
        mSelectionTracker->m_rect = device;
        mSelectionTracker->SetMode(mode);
    } else {
        mSelectionTracker = std::make_unique<CResizeTracker>(device, this, mode);
    }
    mSelectionTracker->m_sizeMin = CSize(CResizeTracker::kMinimumPixels, CResizeTracker::kMinimumPixels);
    // The rectangle is already in device units, so the plan's mapping is switched off before
    // drawing or it would be applied twice.
    dc.SetMapMode(MM_TEXT);
    mSelectionTracker->Draw(&dc);
}

void CQvxView::EraseResizeTracker(bool invalidate)
{
    if (!mSelectionTracker || !mTrackerShown) {
        mTrackerShown = false;
        return;
    }
    if (m_hWnd != nullptr) {
        CClientDC dc(this);
        mSelectionTracker->EraseHandles(&dc);
        if (invalidate) {
            CRect r;
            mSelectionTracker->GetTrueRect(&r);
            InvalidateRect(&r, FALSE);
        }
    }
    mTrackerShown = false;
}

LRESULT CQvxView::OnGroupLevelChange(WPARAM, LPARAM lParam)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr)
        return 0;
    if (lParam == 0) {
        // The count drops first, so it then names the level being closed: with two groups open it
        // becomes 1, the index of the inner one. A close message with no open level is ignored.
        if (mOpenLevels > 0) {
            --mOpenLevels;
            DropGroupTracker(mOpenLevels);
            mLevelGroups[mOpenLevels] = nullptr;
            mSavedLists[mOpenLevels] = nullptr;
        }
        return 0;
    }
    // Only a group of this document is trusted; the pointer may be stale or foreign.
    WZObject* group = nullptr;
    for (POSITION pos = doc->mCurrentList->GetHeadPosition(); pos != nullptr && group == nullptr;) {
        auto* object = static_cast<WZObject*>(doc->mCurrentList->GetNext(pos));
        // The address is compared, not followed, so a stale lParam does no harm in this search.
        if (reinterpret_cast<LPARAM>(object) == lParam)
            group = object;
    }
    if (group == nullptr) {
        // The document enters the level before it tells the view: the group's members are current.
        auto* candidate = reinterpret_cast<WZObject*>(lParam);
        for (const CDocInfo::OpenGroupLevel& level : doc->mOpenGroups)
            if (level.copy == candidate)
                group = candidate;
    }
    if (group == nullptr || group->GetKind() != qvx::kKindGroup || mOpenLevels >= kMaxGroupLevels)
        return 0;
    // The innermost group announced twice must not open a second level, or one close message would
    // leave a level behind.
    if (mOpenLevels > 0 && mLevelGroups[mOpenLevels - 1] == group)
        return 0;
    // All three entries are written at the old count, and the count is raised last, so loops over
    // the open levels do not meet a half-filled one.
    MakeGroupTracker(mOpenLevels, group->GetScreenRect());
    mLevelGroups[mOpenLevels] = group;
    mSavedLists[mOpenLevels] = doc->mCurrentList;
    ++mOpenLevels;
    return 0;
}

LRESULT CQvxView::OnOpenGroupRequest(WPARAM, LPARAM)
{
    if (CDocInfo* doc = DocInfo())
        doc->OpenNextQueued();
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
    return 0;
}

void CQvxView::MakeGroupTracker(int level, const RECT& logical)
{
    if (level < 0 || level >= kMaxGroupLevels)
        return;
    // Invalidates the frame that stood at this level before its tracker is replaced.
    DropGroupTracker(level);
    CRect device(logical);
    CDocInfo* doc = DocInfo();
    if (doc != nullptr && m_hWnd != nullptr) {
        CClientDC dc(this);
        OnPrepareDC(&dc);
        doc->LogicalToDeviceRect(device, &dc);
    }
    device.NormalizeRect();
    mLevelTrackers[level] = std::make_unique<CRectTracker>(&device, CRectTracker::hatchedBorder);
    if (m_hWnd != nullptr) {
        CClientDC dc(this);
        mLevelTrackers[level]->Draw(&dc);
    }
}

void CQvxView::DropGroupTracker(int level)
{
    if (level < 0 || level >= kMaxGroupLevels || !mLevelTrackers[level])
        return;
    if (m_hWnd != nullptr) {
        CRect r;
        mLevelTrackers[level]->GetTrueRect(&r);
        InvalidateRect(&r, TRUE);
    }
    mLevelTrackers[level].reset();
}
