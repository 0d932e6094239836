#include "ui/bars/PartPlacement.h"

#include "document/CDocInfo.h"
#include "document/Library.h"
#include "objects/ByteBuffer.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"
#include "objects/WZTextureBase.h"
#include "track/turnout/WZTurnout.h"
#include "ui/bars/BarResources.h"

#include <cmath>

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

enum class Rescale { Yes, No, Cancel };

constexpr UINT kTextResizeQuestion = 5178;
constexpr BYTE kWarnWhenRescaling = 0x40;
constexpr BYTE kNoRescale = 0x80;

// Whether a part of the library comes in at the document's model scale. Sprites and fixed-size groups
// keep their size, and turnouts unless the library is the "NMRA" one; the library's own switches may
// forbid rescaling or ask first.
Rescale RescaleChoice(CDocInfo& doc, CLibrary& library, const WZObject& part)
{
    const int kind = part.GetKind();
    if (kind == qvx::kKindSprite || (kind == qvx::kKindTurnout && library.Title() != "NMRA"))
        return Rescale::No;
    if (kind == qvx::kKindGroup && static_cast<const WZGroup&>(part).IsSectionalTrack())
        return Rescale::No;
    const CDocInfo& source = library.Doc();
    if ((source.mOwnerFlags & kNoRescale) != 0 || std::fabs(source.mModelScale - doc.mModelScale) <= 1e-5)
        return Rescale::No;
    if ((source.mOwnerFlags & kWarnWhenRescaling) == 0)
        return Rescale::Yes;
    qvx::bars::LoadBarResources();
    switch (doc.Services().MessageBoxOf(kTextResizeQuestion, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return Rescale::Yes;
    case IDNO: return Rescale::No;
    default: return Rescale::Cancel;
    }
}

} // namespace

WZObject* AddPartToDocument(CDocInfo& doc, CLibrary& library, int objectNumber, const WZVector3& at)
{
    const WZObject* part = library.FindObjectById(objectNumber);
    if (part == nullptr)
        return nullptr;
    doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    const Rescale rescale = RescaleChoice(doc, library, *part);
    if (rescale == Rescale::Cancel)
        return nullptr;
    WZObject* copy = part->CreateSame();
    if (copy == nullptr)
        return nullptr;
    if (rescale == Rescale::Yes && doc.mModelScale > 0.0)
        copy->ScaleAbout(library.Doc().mModelScale / doc.mModelScale, nullptr);
    TakeTextures(doc, library.Doc(), *copy);
    copy->SetDocument(&doc, TRUE);
    if (WZLayer* layer = doc.GetCurrentLayer())
        copy->SetLayer(layer, TRUE);
    copy->SetCutAndFill(doc.CurrentCutAndFill());
    // A turnout's parts carry the library's numbers too: they take fresh ones with it, or they would
    // repeat numbers of the plan.
    if (auto* turnout = dynamic_cast<WZTurnout*>(copy))
        turnout->TakeNewNumbers(doc);
    else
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
