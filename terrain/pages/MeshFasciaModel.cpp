/*
 * Carries a mesh's fascia, shading and height settings between the mesh and a set of editable
 * fields and texts. Load fills the fields and clears the edited marks; Apply parses the edited
 * texts first, then writes the mesh and, where the document keeps one, its saved original through
 * the same ApplyTo. Height texts are formatted and parsed in the document's units, or in those of
 * a plain IDocumentModel when there is no document.
 */
#include "terrain/pages/MeshFasciaModel.h"

#include "document/CDocInfo.h"
#include "objects/ProgramServices.h"
#include "objects/WZPoint.h"
#include "terrain/mesh/WZMesh.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSmoothingLowest = 1;
constexpr int kSmoothingHighest = 255;
const char* const kInvalidValue = "The value in the field is not valid.";

BOOL Checked(bool on)
{
    return on ? TRUE : FALSE;
}

}  // namespace

MeshFasciaModel::MeshFasciaModel(WZMesh& mesh, IDocumentModel* doc) : mMesh(mesh), mDoc(doc) {}

// A dynamic_cast of a null pointer gives null, so a missing document, one of another kind and one
// without an origin marker all give a datum of 0.
double MeshFasciaModel::Datum() const
{
    const auto* info = dynamic_cast<const CDocInfo*>(mDoc);
    return info != nullptr && info->mOriginMarker != nullptr ? info->mOriginMarker->GetStartPoint().z : 0.0;
}

void MeshFasciaModel::Load()
{
    const IDocumentModel neutral;
    const IDocumentModel& units = mDoc != nullptr ? *mDoc : neutral;
    typicalHeight = units.FormatLength(mMesh.mFasciaHeight);
    minimumHeight = units.FormatLength(mMesh.mFasciaMinHeight);
    // The datum is added for display only and Apply takes it off again: a stored 2 with a datum of
    // 100 shows as 102, and a typed 103 is stored as 3.
    baseHeight = units.FormatLength(mMesh.mColouring.mBaseHeight + Datum());
    typicalEdited = minimumEdited = baseEdited = false;
    showFascia = Checked(mMesh.Has(mMesh.mFlagsB, WZMesh::kShowFascia));
    lockPerimeter = Checked(mMesh.Has(mMesh.mFlagsB, WZMesh::kLockPerimeter));
    // The mesh stores the opposite switch, so the flag is negated here and again in ApplyTo.
    centreOrigin = Checked(!mMesh.Has(mMesh.mFlagsB, WZMesh::kNoOriginCentring));
    colourByHeight = Checked(mMesh.IsColouredByHeight());
    innerDetail = Checked(mMesh.Has(mMesh.mFlagsA, WZMesh::kInnerDetail));
    smoothAfterConform = Checked(mMesh.Has(mMesh.mFlagsA, WZMesh::kSmoothAfterConform));
    smoothShading = Checked(mMesh.Has(mMesh.mFlagsB, WZMesh::kSmoothShading));
    noUnderside = Checked(mMesh.Has(mMesh.mFlagsA, WZMesh::kHideUnderside));
    smoothing = std::clamp<int>(mMesh.mSmoothing, kSmoothingLowest, kSmoothingHighest);
    fasciaColour = mMesh.mFasciaColor;
}

CString MeshFasciaModel::CountText() const
{
    CString text;
    text.Format("%d vertices, %d faces", static_cast<int>(mMesh.mSurface.Vertices().size()), mMesh.TriangleCount());
    return text;
}

bool MeshFasciaModel::Parse(const CString& text, double& metres) const
{
    const IDocumentModel neutral;
    const IDocumentModel& units = mDoc != nullptr ? *mDoc : neutral;
    if (units.ParseLength(text, metres) && std::isfinite(metres))
        return true;
    if (mDoc != nullptr)
        mDoc->Services().MessageBox(kInvalidValue, MB_OK | MB_ICONEXCLAMATION, 0);
    return false;
}

bool MeshFasciaModel::SetAllHeights()
{
    double height = 0.0;
    if (!Parse(typicalHeight, height))
        return false;
    const IDocumentModel neutral;
    typicalHeight = (mDoc != nullptr ? *mDoc : neutral).FormatLength(height);
    mMesh.SetFasciaHeight(height);
    return true;
}

bool MeshFasciaModel::Apply()
{
    // Starting from the stored heights lets an unedited one keep its full precision: 0.1234 shown
    // as 0.12 stays 0.1234.
    double typical = mMesh.mFasciaHeight;
    double minimum = mMesh.mFasciaMinHeight;
    double base = mMesh.mColouring.mBaseHeight;
    // Each edited text is parsed before ApplyTo writes anything, and the first bad one ends the
    // check, so the user gets one message.
    if ((typicalEdited && !Parse(typicalHeight, typical)) || (minimumEdited && !Parse(minimumHeight, minimum)))
        return false;
    if (baseEdited) {
        if (!Parse(baseHeight, base))
            return false;
        base -= Datum();
    }
    ApplyTo(mMesh, true, typical, minimum, base);
    auto* info = dynamic_cast<CDocInfo*>(mDoc);
    const bool keepsOriginals = info != nullptr && !info->SavedMeshesNotWritten();
    if (auto* saved = keepsOriginals ? dynamic_cast<WZMesh*>(info->FindSavedMesh(&mMesh)) : nullptr)
        ApplyTo(*saved, false, typical, minimum, base);
    return true;
}

// The switches of the mesh alone go to the mesh only; the fascia, heights and editing switches also
// to the saved original.
void MeshFasciaModel::ApplyTo(WZMesh& mesh, bool all, double typical, double minimum, double base) const
{
    mesh.mFasciaColor = fasciaColour;
    if (all) {
        mesh.SetFlagB(WZMesh::kSmoothShading, smoothShading != FALSE);
        mesh.SetFlagA(WZMesh::kSmoothAfterConform, smoothAfterConform != FALSE);
        mesh.SetFlagA(WZMesh::kHideUnderside, noUnderside != FALSE);
        // Clamping comes before the cast because a BYTE would wrap: 300 becomes 255 here, but
        // would become 44 if cast directly.
        mesh.mSmoothing = static_cast<BYTE>(std::clamp(smoothing, kSmoothingLowest, kSmoothingHighest));
        mesh.SetFlagB(WZMesh::kNotColouredByHeight, colourByHeight == FALSE);
        mesh.SetFlagA(WZMesh::kInnerDetail, innerDetail != FALSE);
    }
    mesh.mFasciaHeight = typical;
    mesh.mFasciaMinHeight = minimum;
    // An unedited base leaves the saved original's own base height and colours as they are.
    if (baseEdited) {
        mesh.mColouring.mBaseHeight = base;
        mesh.RecolourByHeight();
    }
    mesh.SetFlagB(WZMesh::kShowFascia, showFascia != FALSE);
    mesh.SetFlagB(WZMesh::kLockPerimeter, lockPerimeter != FALSE);
    mesh.SetFlagB(WZMesh::kNoOriginCentring, centreOrigin == FALSE);
    if (all && colourByHeight != FALSE) {
        mesh.RecolourByHeight();
        mesh.MarkOutlineFascia();
    }
}
