/*
 * Answers questions about the current tool by going from the document's tool set to its current
 * tool and on to that tool's current entry. Any link of this chain may be null, and the answer is
 * then 0 or null, so callers need no checks of their own but cannot tell a missing tool from a
 * real 0.
 */
#include "objects/ToolServices.h"

#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZPoint.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"

namespace {

WZTool* CurrentToolOf(const IDocumentModel& doc)
{
    const WZToolSet* tools = doc.Tools();
    return tools != nullptr ? tools->CurrentTool() : nullptr;
}

const WZPrototypeObject* CurrentEntryOf(const IDocumentModel& doc)
{
    const WZTool* tool = CurrentToolOf(doc);
    return tool != nullptr ? tool->GetCurrentPrototype() : nullptr;
}

} // namespace

int IToolServices::CurrentSubItem(const IDocumentModel& doc)
{
    const WZPrototypeObject* entry = CurrentEntryOf(doc);
    return entry != nullptr ? entry->GetSubItem() : 0;
}

// Goes through the virtual CurrentSubItem, so an override of that changes this answer too.
int IToolServices::CurrentDrawMethod(const IDocumentModel& doc)
{
    return CurrentSubItem(doc);
}

int IToolServices::CurrentVariant(const IDocumentModel& doc)
{
    const WZPrototypeObject* entry = CurrentEntryOf(doc);
    return entry != nullptr ? entry->GetVariant() : 0;
}

int IToolServices::CurrentEntryMethod(const IDocumentModel& doc)
{
    const WZPrototypeObject* entry = CurrentEntryOf(doc);
    return entry != nullptr ? entry->GetMethodId() : 0;
}

int IToolServices::PointTemplateStyle(const IDocumentModel& doc)
{
    // The cast also turns a template that is not a WZPoint into style 0.
    const WZToolSet* tools = doc.Tools();
    const auto* point = tools != nullptr ? dynamic_cast<const WZPoint*>(tools->PrototypeTemplate(qvx::kKindPoint))
                                         : nullptr;
    return point != nullptr ? point->GetStyleIndex() : 0;
}

WZObject* IToolServices::RegisterHandle(const IDocumentModel& doc, WZObject* handle)
{
    WZTool* tool = CurrentToolOf(doc);
    return tool != nullptr ? tool->RegisterHandle(handle) : nullptr;
}
