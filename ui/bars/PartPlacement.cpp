#include "ui/bars/PartPlacement.h"

#include "document/CDocInfo.h"
#include "document/Library.h"
#include "objects/ByteBuffer.h"
#include "objects/WZObject.h"
#include "objects/WZTextureBase.h"

namespace {

// The library's textures the copy uses go into the document (an equal one there is kept instead) and
// the copy is pointed at them, so it keeps nothing of the library.
void TakeTextures(CDocInfo& doc, CDocInfo& library, WZObject& copy)
{
    POSITION pos = nullptr;
    for (WZTextureBase* texture = library.GetFirstTexture(pos); texture != nullptr;
         texture = library.GetNextTexture(pos)) {
        if (!copy.UsesTexture(texture))
            continue;
        ByteBuffer state;
        if (!texture->WriteState(state))
            continue;
        const BYTE* at = state.GetData();
        std::unique_ptr<WZTextureBase> own = WZTextureBase::FromState(at, at + state.GetLength());
        if (own)
            copy.ReplaceTexture(texture, doc.AddTexture(own.release()));
    }
}

} // namespace

WZObject* AddPartToDocument(CDocInfo& doc, CLibrary& library, int objectNumber, const WZVector3& at)
{
    const WZObject* part = library.FindObjectById(objectNumber);
    if (part == nullptr)
        return nullptr;
    WZObject* copy = part->CreateSame();
    if (copy == nullptr)
        return nullptr;
    doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    TakeTextures(doc, library.Doc(), *copy);
    copy->SetDocument(&doc, TRUE);
    if (WZLayer* layer = doc.GetCurrentLayer())
        copy->SetLayer(layer, TRUE);
    copy->SetCutAndFill(doc.CurrentCutAndFill());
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
