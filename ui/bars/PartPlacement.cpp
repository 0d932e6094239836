#include "ui/bars/PartPlacement.h"

#include "document/CDocInfo.h"
#include "document/Library.h"
#include "objects/WZObject.h"

WZObject* AddPartToDocument(CDocInfo& doc, CLibrary& library, int objectNumber, const WZVector3& at)
{
    const WZObject* part = library.FindObjectById(objectNumber);
    if (part == nullptr)
        return nullptr;
    WZObject* copy = part->CreateSame();
    if (copy == nullptr)
        return nullptr;
    doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    copy->SetDocument(&doc, TRUE);
    if (WZLayer* layer = doc.GetCurrentLayer())
        copy->SetLayer(layer, TRUE);
    doc.AssignObjectNumber(copy, TRUE, nullptr);
    copy->RefreshPlanBounds();
    WZVector3 middle;
    copy->GetMidPoint(middle);
    copy->Translate(WZVector3(at.x - middle.x, at.y - middle.y, 0.0));
    copy->RefreshPlanBounds();
    doc.AddObject(copy, TRUE, TRUE);
    doc.RecordChange(nullptr, copy, FALSE);
    doc.SelectObject(copy, TRUE, FALSE, TRUE);
    return copy;
}
