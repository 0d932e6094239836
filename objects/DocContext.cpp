/*
 * Gives a document context its plain behaviour: objects go in and out of whichever list
 * mCurrentList points to, keep the numbers they already carry, and leave no undo record. Lengths
 * are read and written as metres. Window questions go through Services(), which falls back to the
 * null services while none are set. Searches by number or name walk a list from its head and
 * answer the first match or null.
 */
#include "objects/DocContext.h"

#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include "platform/gdi/CDC.h"

#include <cstdio>
#include <cstdlib>

IProgramServices& CDocContext::Services() const
{
    return mServices != nullptr ? *mServices : NullServices();
}

bool CDocContext::HasPlanView() const
{
    IDocWindows* windows = Services().WindowsOf(*this);
    return windows != nullptr && windows->IsOpen(DocWindow::PlanView);
}

WZObject* CDocContext::AddObject(WZObject* object, BOOL link, BOOL markModified)
{
    if (object != nullptr)
        mCurrentList->AddTail(object);
    return object;
}

// Only unlinks: the object is not deleted, so the caller holds it afterwards. Null also comes back
// for an object that is not in the current list.
WZObject* CDocContext::RemoveObject(WZObject* object, BOOL unlink, BOOL markModified)
{
    if (object == nullptr)
        return nullptr;
    POSITION pos = mCurrentList->Find(object);
    if (pos == nullptr)
        return nullptr;
    mCurrentList->RemoveAt(pos);
    return object;
}

int CDocContext::AssignObjectNumber(WZObject* object, BOOL recurse, std::map<int, int>* map)
{
    return object ? object->GetNumber() : 0;
}

void CDocContext::RecordChange(WZObject* removed, WZObject* added, BOOL continued) {}

WZObject* CDocContext::FindObjectByNumber(int number) const
{
    for (POSITION pos = mCurrentList->GetHeadPosition(); pos != nullptr;) {
        WZObject* object = static_cast<WZObject*>(mCurrentList->GetNext(pos));
        if (object->GetNumber() == number)
            return object;
    }
    return nullptr;
}

CString CDocContext::FormatLength(double metres) const
{
    CString text;
    text.Format("%.3fm", metres);
    return text;
}

bool CDocContext::ParseLength(const CString& text, double& metres) const
{
    // strtod leaves end at the start when it finds no number. Text after a number is ignored, so
    // "12.5m" gives 12.5.
    char* end = nullptr;
    const double value = std::strtod(text.GetString(), &end);
    if (end == text.GetString())
        return false;
    metres = value;
    return true;
}

CString CDocContext::FormatPercent(double value) const
{
    CString text;
    text.Format("%.2f%%", value);
    return text;
}

WZLayer* CDocContext::LayerForPaste(const CString& name, WZLayer* objectLayer)
{
    // Only the name decides; objectLayer is not consulted, and an unknown name falls back to the
    // current layer.
    WZLayer* layer = FindLayerByName(name);
    return layer ? layer : mCurrentLayer;
}

WZLayer* CDocContext::FindLayer(int number) const
{
    for (POSITION pos = mLayers.GetHeadPosition(); pos != nullptr;) {
        WZLayer* layer = static_cast<WZLayer*>(mLayers.GetNext(pos));
        if (layer->mNumber == number)
            return layer;
    }
    return nullptr;
}

WZLayer* CDocContext::FindLayerByName(const CString& name) const
{
    for (POSITION pos = mLayers.GetHeadPosition(); pos != nullptr;) {
        WZLayer* layer = static_cast<WZLayer*>(mLayers.GetNext(pos));
        if (layer->mName == name)
            return layer;
    }
    return nullptr;
}

void CDocContext::DrawLine2D(CDC* dc, int x1, int y1, int x2, int y2) const
{
    if (dc == nullptr)
        return;
    // Both ends shift by the scroll origin: with an origin of (100, 0), x 130 is drawn at 30.
    dc->MoveTo(x1 - mScrollOrigin.x, y1 - mScrollOrigin.y);
    dc->LineTo(x2 - mScrollOrigin.x, y2 - mScrollOrigin.y);
}
