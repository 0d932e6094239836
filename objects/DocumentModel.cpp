/*
 * Supplies the answers a model gives when no derived document overrides them: a simple object
 * list, unchanged numbers, no undo and fixed number formats. Calls about the surrounding program
 * go to the services, and sectional attach points go to the track work, each with a fallback while
 * it is not set. Layer lookups and grid snapping work directly on the model's public fields, so
 * changes to those fields take effect at the next call.
 */
#include "objects/DocumentModel.h"

#include "objects/TrackWork.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

IDocumentModel::IDocumentModel() = default;

// Defined here, where TrackWork.h is included, because the unique_ptr member needs the complete
// ITrackWork type to delete it; the header only declares that type.
IDocumentModel::~IDocumentModel() = default;

void IDocumentModel::SetTrackWork(std::unique_ptr<qvx::ITrackWork> work)
{
    // The model owns the track work, and replacing it destroys the previous one, so pointers
    // obtained earlier from TrackWork() must not be kept across this call.
    mTrackWork = std::move(work);
}

WZObject* IDocumentModel::FindSectionalAttachPoint(WZObject* piece, const WZVector3& point, bool keepFreeEnd)
{
    return mTrackWork != nullptr ? mTrackWork->FindSectionalAttachPoint(piece, point, keepFreeEnd) : nullptr;
}

IProgramServices& IDocumentModel::Services() const
{
    return mServices != nullptr ? *mServices : NullServices();
}

void IDocumentModel::SnapToGrid(WZVector3& p) const
{
    if (!mSnapToGrid)
        return;
    double* c[3] = {&p.x, &p.y, &p.z};
    const double origin[3] = {mGridOrigin.x, mGridOrigin.y, mGridOrigin.z};
    for (int i = 0; i < 3; ++i) {
        // A spacing of zero, nearly zero or below becomes 1.0, which keeps the division below
        // defined. Grid lines lie at whole multiples of the spacing minus the origin: with spacing
        // 0.05 and origin 0.02, 0.12 becomes 0.14 / 0.05 = 2.8, rounds to 3 and lands on 0.15 -
        // 0.02 = 0.13.
        const double spacing = mSnapDistance[i] <= 1e-6 ? 1.0 : mSnapDistance[i];
        *c[i] = std::round((*c[i] + origin[i]) / spacing) * spacing - origin[i];
    }
}

bool IDocumentModel::IsObjectListOpen() const
{
    IDocWindows* windows = Services().WindowsOf(*this);
    return windows != nullptr && windows->IsOpen(DocWindow::ObjectList);
}

WZObject* IDocumentModel::AddObject(WZObject* object, BOOL link, BOOL markModified)
{
    if (object != nullptr)
        mCurrentList->AddTail(object);
    return object;
}

WZObject* IDocumentModel::RemoveObject(WZObject* object, BOOL unlink, BOOL markModified)
{
    if (object == nullptr)
        return nullptr;
    POSITION pos = mCurrentList->Find(object);
    if (pos == nullptr)
        return nullptr;
    // The list gives up its entry but the object lives on, now in the caller's hands.
    mCurrentList->RemoveAt(pos);
    return object;
}

int IDocumentModel::AssignObjectNumber(WZObject* object, BOOL recurse, std::map<int, int>* map)
{
    return object ? object->GetNumber() : 0;
}

void IDocumentModel::RecordChange(WZObject* removed, WZObject* added, BOOL continued) {}

WZObject* IDocumentModel::FindObjectByNumber(int number) const
{
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        WZObject* object = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        if (object->GetNumber() == number)
            return object;
    }
    return nullptr;
}

CString IDocumentModel::FormatLength(double metres) const
{
    CString text;
    text.Format("%.3fm", metres);
    return text;
}

bool IDocumentModel::ParseLength(const CString& text, double& metres) const
{
    char* end = nullptr;
    const double value = std::strtod(text.GetString(), &end);
    // No number at the start of the text leaves metres untouched, so a caller can keep its old
    // value there.
    if (end == text.GetString())
        return false;
    metres = value;
    return true;
}

CString IDocumentModel::FormatPercent(double value) const
{
    CString text;
    // The value is already in percent and is not multiplied: 2.5 reads "2.50%".
    text.Format("%.2f%%", value);
    return text;
}

CString IDocumentModel::FormatNumber(double value) const
{
    CString text;
    text.Format("%.2f", value);
    return text;
}

CString IDocumentModel::FormatAngle(double degrees) const
{
    CString text;
    text.Format("%.2f", degrees);
    return text;
}

WZLayer* IDocumentModel::LayerForPaste(const CString& name, WZObject& object)
{
    WZLayer* layer = FindLayerByName(name);
    // The object plays no part in this choice; a name that matches no layer gives the current
    // layer, which may be null.
    return layer ? layer : mCurrentLayer;
}

WZLayer* IDocumentModel::FindLayer(int number) const
{
    for (POSITION pos = mLayers.GetHeadPosition(); pos != nullptr;) {
        WZLayer* layer = static_cast<WZLayer*>(mLayers.GetNext(pos));
        if (layer->mNumber == number)
            return layer;
    }
    return nullptr;
}

WZLayer* IDocumentModel::FindLayerByName(const CString& name) const
{
    for (POSITION pos = mLayers.GetHeadPosition(); pos != nullptr;) {
        WZLayer* layer = static_cast<WZLayer*>(mLayers.GetNext(pos));
        if (layer->mName == name)
            return layer;
    }
    return nullptr;
}
