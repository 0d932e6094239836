// Display lists of a document's 3D view: freeing them and marking them stale.

#include "document/CDocInfo.h"
#include "document/Housekeeping.h"

#include "objects/WZObject.h"

#include <GL/gl.h>

namespace {

// The handle is zeroed after the deletion, so a repeated call deletes nothing.
void FreeList(unsigned int& list)
{
    if (list != 0)
        glDeleteLists(list, 1);
    list = 0;
}

} // namespace

// The closing phase counts too, so the lists can still be freed once mIn3DMode is off.
bool CDocInfo::DisplayListsInUse() const
{
    return mIn3DMode || qvx::ThreeDClosing();
}

void CDocInfo::FreeDisplayLists()
{
    if (!DisplayListsInUse())
        return;
    FreeList(mGridDisplayList);
    FreeList(mGridDisplayList2);
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mCurrentList->GetNext(pos))->DeleteDisplayList();
}

// The two grid lists are only flagged and keep their handles; the objects of the current list are
// told one by one.
void CDocInfo::InvalidateDisplayLists()
{
    if (!DisplayListsInUse())
        return;
    mDisplayListsStale[0] = mDisplayListsStale[1] = true;
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mCurrentList->GetNext(pos))->MarkDisplayListStale();
}

// Differs from InvalidateDisplayLists only in the mark it sets on each object.
void CDocInfo::InvalidateTrackDisplayLists()
{
    if (!DisplayListsInUse())
        return;
    mDisplayListsStale[0] = mDisplayListsStale[1] = true;
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mCurrentList->GetNext(pos))->MarkTrackDisplayListStale();
}
