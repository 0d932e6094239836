// Modify selected group colors: the selected group gives way to a copy (one undo step brings the
// group back as it was), the document enters 3D, and the copy opens in the 3D view's group editor.

#include "app/planview/QvxView.h"

#include "app/view3d/QvxView3D.h"
#include "commands/DocCommands.h"
#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"

#include <vector>

namespace {

// The first selected object when it is a group, else null.
WZGroup* SelectedGroup(CQvxDoc& doc)
{
    const std::vector<WZObject*> selected = doc.SelectedObjects();
    if (selected.empty() || selected.front()->GetKind() != qvx::kKindGroup)
        return nullptr;
    return dynamic_cast<WZGroup*>(selected.front());
}

} // namespace

void CQvxView::OnModifyGroupColors()
{
    CQvxDoc* doc = Document();
    auto* commands = doc != nullptr ? dynamic_cast<DocCommands*>(doc->CommandTarget()) : nullptr;
    if (commands == nullptr || doc->HasEditedObject() || doc->IsEditingHandles() || doc->mDocInfo.mIn3DMode ||
        doc->mDocInfo.mLoading || doc->mDocInfo.OpenGroupCount() > 0)
        return;
    std::vector<WZObject*> working;
    {
        CInScopeLock lock(&doc->DocumentMutex());
        WZGroup* group = SelectedGroup(*doc);
        if (group == nullptr)
            return;
        working = doc->ReplaceByCopies({group}, [](const WZObject&, WZObject&) { return true; });
    }
    auto* copy = working.empty() ? nullptr : dynamic_cast<WZGroup*>(working.front());
    if (copy == nullptr || !commands->Toggle3DView())
        return;
    for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr;) {
        if (auto* view = dynamic_cast<CQvxView3D*>(doc->GetNextView(pos))) {
            view->OpenGroupEditor(*copy);
            return;
        }
    }
}

void CQvxView::OnUpdateModifyGroupColors(CCmdUI* pCmdUI)
{
    CQvxDoc* doc = Document();
    const bool editing = doc == nullptr || doc->HasEditedObject() || doc->IsEditingHandles();
    pCmdUI->Enable(!editing && SelectedGroup(*doc) != nullptr ? TRUE : FALSE);
}
