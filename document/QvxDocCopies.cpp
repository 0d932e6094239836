/*
 * Lists the selected objects and swaps given objects for edited copies through
 * qvx::ReplaceByResults. A locked plan lists nothing, so a caller working from that list has
 * nothing to replace.
 */
#include "document/QvxDoc.h"

#include "document/ReplaceByResults.h"
#include "objects/WZObject.h"

std::vector<WZObject*> CQvxDoc::SelectedObjects() const
{
    std::vector<WZObject*> objects;
    if (mDocInfo.IsLocked())
        return objects;
    objects.reserve(static_cast<size_t>(mDocInfo.mSelection.GetCount()));
    for (POSITION pos = mDocInfo.mSelection.GetHeadPosition(); pos != nullptr;)
        objects.push_back(static_cast<WZObject*>(mDocInfo.mSelection.GetNext(pos)));
    return objects;
}

bool CQvxDoc::MayEditSelection() const
{
    return !IsEditInProgress() && !mDocInfo.mLoading && !mDocInfo.mFileTransfer && !mTransferBusy;
}

std::vector<WZObject*> CQvxDoc::ReplaceByCopies(const std::vector<WZObject*>& sources, const CopyChange& change)
{
    return qvx::ReplaceByResults(*this, sources, [&change](WZObject& source) -> WZObject* {
        WZObject* copy = source.CreateSame();
        // A refused change leaves the copy owned here, so it is deleted and null returned. When
        // CreateSame gives null, the change is not called.
        if (copy != nullptr && !change(source, *copy)) {
            delete copy;
            return nullptr;
        }
        return copy;
    });
}
