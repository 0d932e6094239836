#pragma once
// Document housekeeping that stands apart from the state record: the export folder for exported
// texture files, grey conversion of colours and small list utilities keyed by object number.

#include "platform/core/Afx.h"

class CDocInfo;
class WZGroup;
class WZObject;
struct WZVector3;

namespace qvx {

// An export folder as read from a document: relative, inside the document's folder. Backslashes
// become slashes; an absolute path, a drive letter or a ".." step gives the empty folder.
CString SafeExportFolder(const CString& folder);

// The file an exported texture named name goes to: the document's folder, then the export folder
// (the document's file name without extension when the folder is empty and useDocumentName is set),
// then the file name of name with the extension "tga". Nothing is created here: the export that
// writes makes the folder. exportFolder is updated when it was empty and useDocumentName is set.
CString GetExportFolder(const CString& documentPath, CString& exportFolder, bool useDocumentName, const CString& name);

// Grey of a colour: 0.3 of each channel, rounded half away from zero, summed; the alpha byte is kept.
COLORREF ColorToGray(COLORREF colour);

// Appends the object unless an entry has its number: 0, or 5026 when the number is there already.
int AddUniqueByNumber(WZObject* object, CObList& list);
// Removes and answers the first entry with the object's number (null when none).
WZObject* RemoveFromListByNumber(CObList& list, const WZObject* object);
// For a non-zero number, removes the first entry that has it.
void RemoveFromListByNumberOnce(CObList& list, const WZObject* object);

// Corners of the whole drawing over the top-level objects on visible layers (or layers always visible
// in 3D); an object without a layer is given the current layer first. An empty drawing answers the
// document's 3D origin for both.
WZVector3 GetUpperCorner(CDocInfo& doc);
WZVector3 GetLowerCorner(CDocInfo& doc);

// Saved mesh copies (kept before a terrain operation), found by object number.
WZObject* FindSavedMesh(CObList& saved, const WZObject* mesh);
void DeleteSavedMesh(CObList& saved, const WZObject* mesh);
// Replaces an older copy with that number by a new copy of the mesh; answers the copy.
WZObject* SaveOriginalMesh(CObList& saved, const WZObject* mesh);

// Process-wide state the housekeeping reads: set while a 3D view closes (display lists are freed
// then, and no script runs), the period of the last timer tick or 3D frame in milliseconds, and a
// request that long passes over the drawing stop at the next object.
bool& ThreeDClosing();
double& LastTimeStepMs();
bool& PassStopRequested();

// Whether a replacing object stands where the replaced one stood: same number, and start and end
// points that coincide in plan. A group replaced by one elsewhere has its couplers reset.
bool SamePlace(const WZObject& a, const WZObject& b);

} // namespace qvx
