#include "document/SelectionProperties.h"

#include "document/CDocInfo.h"
#include "objects/DocumentModel.h"
#include "objects/WZObject.h"
#include "objects/tools/ToolShared.h"

#include <utility>
#include <vector>

namespace qvx {
namespace {

struct Edited {
    WZObject* object;
    WZObject* copy;
};

// The sheets run first, one after another, on copies: a cancelled sheet leaves nothing behind.
std::vector<Edited> RunSheets(CDocInfo& doc, const std::vector<WZObject*>& objects, bool elevationOnly)
{
    std::vector<Edited> kept;
    for (WZObject* object : objects) {
        WZObject* copy = object->CreateSame();
        if (copy == nullptr)
            continue;
        const int answer =
            elevationOnly ? doc.Services().ShowObjectElevation(*copy) : doc.Services().ShowObjectProperties(*copy);
        // A sheet that asked for a group to be opened was confirmed.
        if (answer != IDOK && doc.mOpenQueue.empty()) {
            delete copy;
            continue;
        }
        copy->GetBounds(doc.PlanContext());
        kept.push_back({object, copy});
    }
    return kept;
}

} // namespace

bool EditSelectedProperties(CDocInfo& doc, bool elevationOnly)
{
    std::vector<WZObject*> objects;
    for (POSITION pos = doc.mSelection.GetHeadPosition(); pos != nullptr;)
        objects.push_back(static_cast<WZObject*>(doc.mSelection.GetNext(pos)));
    if (objects.empty())
        return false;
    std::vector<Edited> kept = RunSheets(doc, objects, elevationOnly);
    if (kept.empty())
        return false;
    CInScopeLock lock(&doc.mDocumentMutex);
    doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    for (size_t i = 0; i < kept.size(); ++i) {
        auto [object, copy] = kept[i];
        doc.UpdateAllViews(1, object);
        // An object that left the document while its sheet was up has no place to give.
        if (doc.ReplaceObject(copy, object, TRUE) != copy) {
            delete copy;
            kept[i].copy = nullptr;
            continue;
        }
        doc.RecordChange(object, copy, i + 1 < kept.size() ? TRUE : FALSE);
        doc.UpdateAllViews(1, copy);
    }
    for (const Edited& e : kept) {
        if (e.copy != nullptr)
            doc.SelectObject(e.copy, TRUE, FALSE, TRUE);
    }
    doc.UpdateLinkedTexts();
    doc.MarkModified();
    if (IDocWindows* windows = doc.Services().WindowsOf(doc)) {
        windows->Post(DocWindow::MainFrame, kMsgObjectDataChanged, 0, 0);
        if (!doc.mOpenQueue.empty())
            windows->Post(DocWindow::PlanView, kMsgOpenQueued, 0, 0);
    }
    return true;
}

} // namespace qvx
