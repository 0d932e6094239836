/*
 * Asks make for each source first and gathers the pairs in two lists filled in step, recording
 * each pair for undo on the way. Only when at least one result exists are the lists exchanged in
 * the document, the results selected and the views told.
 */
#include "document/ReplaceByResults.h"

#include "document/QvxDoc.h"
#include "objects/WZObject.h"

namespace qvx {

std::vector<WZObject*> ReplaceByResults(CQvxDoc& doc, const std::vector<WZObject*>& sources, const MakeResult& make)
{
    CDocInfo& info = doc.mDocInfo;
    CObList originals;
    CObList results;
    std::vector<WZObject*> made;
    for (WZObject* source : sources) {
        WZObject* result = make(*source);
        if (result == nullptr)
            continue;
        result->RefreshPlanBounds();
        // A result may have been made from a selected source, so its marks are cleared here;
        // SelectObjectList sets the selection afresh below.
        result->SetSelectionMark(FALSE, FALSE, FALSE);
        originals.AddTail(source);
        results.AddTail(result);
        made.push_back(result);
        info.RecordChange(source, result, TRUE);
    }
    if (made.empty())
        return made;
    // The batch closes once, after the last pair, so that one Undo restores every object.
    info.RecordChange(nullptr, nullptr, FALSE);
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    info.ReplaceObjectList(results, originals, TRUE);
    info.SelectObjectList(results);
    info.SetCurrentObject(nullptr, 70);
    info.UpdateLinkedTexts();
    doc.SetModifiedFlag(TRUE);
    doc.UpdateAllViews(nullptr);
    return made;
}

} // namespace qvx
