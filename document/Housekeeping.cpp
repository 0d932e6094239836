/*
 * Works out where exported textures go, measures the drawing's extent and keeps lists of objects
 * matched by number instead of by address. Folder text is first brought to forward slashes and
 * checked, then joined with the document's folder. Saved meshes build on the list functions:
 * saving deletes the older copy with that number, then appends a new one. Three process-wide
 * values are handed out by reference, so callers read and write them through the same function.
 */
#include "document/Housekeeping.h"

#include "document/CDocInfo.h"
#include "foundation/ErrorCodes.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupOps.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <algorithm>

#include <cmath>
#include <sys/stat.h>

namespace qvx {

namespace {

CString Slashes(const CString& path)
{
    CString out = path;
    out.Replace('\\', '/');
    return out;
}

WZVector3 DrawingCorner(CDocInfo& doc, bool upper)
{
    if (doc.mObjects.IsEmpty())
        return doc.mOrigin3D;
    // Starts beyond any expected coordinate, so the first object measured replaces it. If no
    // object is on a visible layer, these start values are what the caller gets.
    const double start = upper ? -999999999999999.0 : 999999999999999.0;
    WZVector3 corner(start, start, start);
    for (POSITION pos = doc.mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mObjects.GetNext(pos));
        // Measuring can therefore change the drawing: an object without a layer is assigned one
        // here.
        if (object->mLayer == nullptr)
            object->SetLayer(doc.mCurrentLayer, TRUE);
        const WZLayer* layer = object->mLayer;
        if (layer == nullptr || !(layer->mVisible || layer->mAlwaysVisible3D))
            continue;
        WZVector3 own;
        // Compares the exact class, so an object of a class derived from WZGroup is measured
        // through its own virtual-style call below.
        const bool group = object->GetRuntimeClass() == RUNTIME_CLASS(WZGroup);
        if (group)
            own = upper ? GroupMaxCorner(*static_cast<WZGroup*>(object)) : GroupMinCorner(*static_cast<WZGroup*>(object));
        else if (upper)
            object->GetMaxCorner(own);
        else
            object->GetMinCorner(own);
        for (int axis = 0; axis < 3; ++axis) {
            // Steps through x, y and z as an array, which relies on the three doubles lying next
            // to each other in that order.
            double& c = (&corner.x)[axis];
            c = upper ? std::max(c, (&own.x)[axis]) : std::min(c, (&own.x)[axis]);
        }
    }
    return corner;
}

CString WithoutExtension(const CString& name)
{
    const int dot = name.ReverseFind('.');
    // A point in first place is not taken as an extension, so ".plan" stays whole. Only the last
    // extension goes: "yard.v2.doc" becomes "yard.v2".
    return dot > 0 ? name.Left(dot) : name;
}

} // namespace

CString SafeExportFolder(const CString& folder)
{
    const CString path = Slashes(folder);
    if (path.IsEmpty())
        return path;
    if (path[0] == '/' || path.Find(':') >= 0)
        return CString();
    int start = 0;
    // Tests each part between slashes on its own. "a/../b" is refused at its second part, while a
    // name such as "a..b" passes.
    while (start <= path.GetLength()) {
        int end = path.Find('/', start);
        if (end < 0)
            end = path.GetLength();
        if (path.Mid(start, end - start) == "..")
            return CString();
        start = end + 1;
    }
    return path;
}

CString GetExportFolder(const CString& documentPath, CString& exportFolder, bool useDocumentName, const CString& name)
{
    // The cleaned folder is written back to the caller, so a refused one becomes empty there too
    // and may get the document's name below.
    exportFolder = SafeExportFolder(exportFolder);
    const CString path = Slashes(documentPath);
    const int slash = path.ReverseFind('/');
    const CString folder = slash >= 0 ? path.Left(slash) : CString(".");
    const CString fileName = slash >= 0 ? path.Mid(slash + 1) : path;
    if (useDocumentName && exportFolder.IsEmpty())
        exportFolder = WithoutExtension(fileName);

    CString result = folder + "/" + exportFolder + "/";
    // Repeated because one replacement can leave a new match: "a/././b" first becomes "a/./b" and
    // then "a/b". An empty export folder leaves a "//" that goes the same way.
    while (result.Replace("/./", "/") > 0 || result.Replace("//", "/") > 0) {
    }
    // A texture name read from a file may carry folders; they must not steer the export elsewhere.
    const CString file = Slashes(name);
    // For "/plans/yard.doc" with an empty folder, useDocumentName set and the name
    // "tex\brick.bmp", the result is "/plans/yard/brick.tga".
    return result + WithoutExtension(file.Mid(file.ReverseFind('/') + 1)) + ".tga";
}

COLORREF ColorToGray(COLORREF colour)
{
    // White gives 77 for each channel, 231 in total, so the sum fits in one byte.
    const auto part = [colour](int shift) { return std::lround(0.3 * ((colour >> shift) & 0xFF)); };
    const COLORREF grey = static_cast<COLORREF>(part(0) + part(8) + part(16)) & 0xFF;
    return (colour & 0xFF000000u) | grey | (grey << 8) | (grey << 16);
}

int AddUniqueByNumber(WZObject* object, CObList& list)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        if (static_cast<WZObject*>(list.GetNext(pos))->mNumber == object->mNumber)
            return qvx::kErrDuplicateNumber;
    }
    list.AddTail(object);
    return 0;
}

WZObject* RemoveFromListByNumber(CObList& list, const WZObject* object)
{
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        // Kept because GetNext has already moved pos past the entry to remove.
        const POSITION at = pos;
        auto* entry = static_cast<WZObject*>(list.GetNext(pos));
        if (entry->mNumber == object->mNumber) {
            list.RemoveAt(at);
            // The entry leaves the list but is not deleted; it is the caller's from here on.
            return entry;
        }
    }
    return nullptr;
}

void RemoveFromListByNumberOnce(CObList& list, const WZObject* object)
{
    // Zero is not treated as an identity, as otherwise an unrelated entry with number 0 could be
    // removed.
    if (object->mNumber != 0)
        RemoveFromListByNumber(list, object);
}

WZVector3 GetUpperCorner(CDocInfo& doc)
{
    return DrawingCorner(doc, true);
}

WZVector3 GetLowerCorner(CDocInfo& doc)
{
    return DrawingCorner(doc, false);
}

WZObject* FindSavedMesh(CObList& saved, const WZObject* mesh)
{
    for (POSITION pos = saved.GetHeadPosition(); pos != nullptr;) {
        auto* copy = static_cast<WZObject*>(saved.GetNext(pos));
        if (copy->mNumber == mesh->mNumber)
            return copy;
    }
    return nullptr;
}

void DeleteSavedMesh(CObList& saved, const WZObject* mesh)
{
    // The saved list owns its copies, so the one taken out is deleted. Without a match this
    // deletes null, which does nothing.
    delete RemoveFromListByNumber(saved, mesh);
}

WZObject* SaveOriginalMesh(CObList& saved, const WZObject* mesh)
{
    // The old copy goes first, so if CreateSame returns null no saved copy with that number is
    // left. Later lookups compare mNumber, so the copy has to carry the number of the mesh.
    DeleteSavedMesh(saved, mesh);
    WZObject* copy = mesh->CreateSame();
    if (copy != nullptr)
        saved.AddTail(copy);
    return copy;
}

bool& ThreeDClosing()
{
    static bool closing = false;
    return closing;
}

double& LastTimeStepMs()
{
    static double step = 0.0;
    return step;
}

bool& PassStopRequested()
{
    static bool stop = false;
    return stop;
}

bool SamePlace(const WZObject& a, const WZObject& b)
{
    // The distances are squared, so 1e-16 allows points to lie less than 1e-8 apart. Start is
    // compared with start and end with end; swapped ends don't count as the same place.
    return a.GetNumber() == b.GetNumber() && WZVector3::PlanDistanceSq(a.GetStartPoint(), b.GetStartPoint()) < 1e-16 &&
           WZVector3::PlanDistanceSq(a.GetEndPoint(), b.GetEndPoint()) < 1e-16;
}

} // namespace qvx
