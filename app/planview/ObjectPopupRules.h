#pragma once
// The plan view's object popup (sub-menu "Object popup" of menu 7062) follows the selection: one
// table of rules greys, removes or renames its commands by what the selection is.

class CDocInfo;
class CMenu;

namespace planview {

// What the rules ask of the selection and the document; "first" is the first selected object.
struct PopupFacts {
    int count = 0;
    // 0 without a selection.
    int firstKind = 0;
    bool firstClosed = false;
    // Every selected object is a polygon.
    bool allPolygons = false;
    // Two selected objects: a group and a mesh, in either order.
    bool groupAndMesh = false;
    // The first is rolling stock made of two or more cars.
    bool coupledTrain = false;
    // The first moves on its own: rolling stock or an animated group.
    bool movingObject = false;
    // The first is a group holding a mesh.
    bool meshGroup = false;
    // The first is a mesh with a copy saved before the last terrain change.
    bool meshRevertible = false;
    // The document keeps no original meshes ("Do not save original Meshes").
    bool originalsFrozen = false;
    bool secondaryEmpty = true;
    bool selectionTopLevel = false;
    bool selectionHasGroup = false;
    // An object of the current list is a polygon or line-like (something to slice into segments).
    bool listHasSegments = false;
};

PopupFacts GatherPopupFacts(CDocInfo& doc);
void ApplyObjectPopupRules(CMenu& popup, const PopupFacts& facts);

} // namespace planview
