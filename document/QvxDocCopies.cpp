#include "document/QvxDoc.h"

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
    CObList originals;
    CObList copies;
    std::vector<WZObject*> made;
    for (WZObject* source : sources) {
        WZObject* copy = source->CreateSame();
        if (copy == nullptr)
            continue;
        if (!change(*source, *copy)) {
            delete copy;
            continue;
        }
        copy->RefreshPlanBounds();
        copy->SetSelectionMark(FALSE, FALSE, FALSE);
        originals.AddTail(source);
        copies.AddTail(copy);
        made.push_back(copy);
        mDocInfo.RecordChange(source, copy, TRUE);
    }
    if (made.empty())
        return made;
    // The batch closes once, after the last pair, so that one Undo restores every object.
    mDocInfo.RecordChange(nullptr, nullptr, FALSE);
    mDocInfo.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    mDocInfo.ReplaceObjectList(copies, originals, TRUE);
    mDocInfo.SelectObjectList(copies);
    mDocInfo.SetCurrentObject(nullptr, 70);
    mDocInfo.UpdateLinkedTexts();
    SetModifiedFlag(TRUE);
    UpdateAllViews(nullptr);
    return made;
}
