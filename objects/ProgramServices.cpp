#include "objects/ProgramServices.h"

#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/ScriptManager.h"
#include "objects/WZPoint.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"

int IProgramServices::MessageBoxOf(UINT textId, UINT type)
{
    CString text;
    StringTable::Lookup(textId, text);
    return MessageBox(text, type, textId);
}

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

int IProgramServices::CurrentSubItem(const IDocumentModel& doc)
{
    const WZPrototypeObject* entry = CurrentEntryOf(doc);
    return entry != nullptr ? entry->GetSubItem() : 0;
}

int IProgramServices::CurrentDrawMethod(const IDocumentModel& doc)
{
    return CurrentSubItem(doc);
}

int IProgramServices::CurrentVariant(const IDocumentModel& doc)
{
    const WZPrototypeObject* entry = CurrentEntryOf(doc);
    return entry != nullptr ? entry->GetVariant() : 0;
}

int IProgramServices::CurrentEntryMethod(const IDocumentModel& doc)
{
    const WZPrototypeObject* entry = CurrentEntryOf(doc);
    return entry != nullptr ? entry->GetMethodId() : 0;
}

int IProgramServices::PointTemplateStyle(const IDocumentModel& doc)
{
    const WZToolSet* tools = doc.Tools();
    const auto* point = tools != nullptr ? dynamic_cast<const WZPoint*>(tools->PrototypeTemplate(qvx::kKindPoint))
                                         : nullptr;
    return point != nullptr ? point->GetStyleIndex() : 0;
}

WZObject* IProgramServices::RegisterHandle(const IDocumentModel& doc, WZObject* handle)
{
    WZTool* tool = CurrentToolOf(doc);
    return tool != nullptr ? tool->RegisterHandle(handle) : nullptr;
}

IProgramServices& NullServices()
{
    // Stateless, so one serves every caller.
    static NullProgramServices none;
    return none;
}

int NullProgramServices::MessageBox(const CString& text, UINT type, UINT helpId)
{
    return AfxMessageBox(text, type, helpId);
}

std::unique_ptr<IScriptManager> NullProgramServices::CreateScriptManager(CDocInfo& doc)
{
    return nullptr;
}
