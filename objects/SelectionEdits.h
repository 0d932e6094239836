#pragma once
// Edits of a whole document's selection and list that objects start themselves (a loft between two
// contours puts its faces into the document and groups them). The document implements it beside
// its object model; a model without it takes no such edits.

#include "platform/core/Afx.h"

class CDC;
class CDrawContext;
class IDocumentModel;
class WZGroup;
class WZObject;

namespace qvx {

class ISelectionEdits {
public:
    virtual ~ISelectionEdits() = default;
    // With a view and its device context, selected handles are drawn off there.
    virtual void DeselectAll(BOOL clearPath, const CDrawContext* view, CDC* dc, BOOL invalidate) = 0;
    // A group of the selected objects (copies unless moveObjects); null when nothing could be grouped.
    virtual WZGroup* GroupSelection(bool selectNewGroup, bool recordUndo, bool moveObjects) = 0;
    virtual WZObject* AddObjectAtHead(WZObject* object) = 0;
    virtual bool ContainsObject(const WZObject* object) const = 0;
};

inline ISelectionEdits* SelectionEditsOf(IDocumentModel* doc)
{
    return dynamic_cast<ISelectionEdits*>(doc);
}

} // namespace qvx
