#pragma once
// IToolHost: what tools and toolkit entries ask of their document beyond the object model: the
// edit and connection states, the selection and hover highlight, the view animations, switching tool
// families and showing an entry. The document (CQvxDoc) implements it; the answers here are those of
// a document without views or bars.

#include "foundation/WZVector3.h"
#include "platform/core/Types.h"
#include "platform/gdi/Geometry.h"

class CDrawContext;
class WZObject;
class WZCutAndFill;
class WZPrototypeObject;
class CObject;

class IToolHost {
public:
    virtual ~IToolHost() = default;

    // An object with handles is being edited.
    virtual bool IsEditingHandles() const { return false; }
    // An object is being dragged or edited in the plan view.
    virtual bool HasEditedObject() const { return false; }
    // The connection tool is computing.
    virtual bool IsConnectionBusy() const { return false; }
    // Mouse editing is refused (the document's lock text is set).
    virtual bool IsLockedForEditing() const { return false; }
    // Set-up has finished (the bar is laid out after the last button only then).
    virtual bool IsFullySetUp() const { return true; }
    virtual bool AutoScrollAllowed() const { return true; }
    // The animation runs or the document blocks plan-view input.
    virtual bool BlocksToolInput() const { return false; }
    virtual bool FullRepaintMode() const { return false; }

    // Empties the selection, the temporary one too.
    virtual void DeselectAll() {}
    // The hover highlight: one object of the document at most, forgotten when it leaves the document.
    virtual void ClearHighlight() {}
    virtual void HighlightObject(WZObject* object) {}
    virtual WZObject* HoverObject() const { return nullptr; }
    virtual void HideAnimations() {}
    virtual void ShowAnimations() {}
    virtual void PaintAnimations() {}

    virtual void SelectToolFamily(int kind, bool refreshToolKit) {}
    // Back from the zoom tool to the tool it replaced.
    virtual void RestorePreviousTool() {}
    virtual void ShowToolPrototype(WZPrototypeObject* entry) {}
    virtual WZCutAndFill* CurrentCutAndFill() const { return nullptr; }
    // The document's remembered turnout data record (0 .. 8); null when there is none.
    virtual const CObject* RememberedTurnoutData(int index) const { return nullptr; }
    // Ungroups the selection, then groups it again; the group made, or null when none was made.
    virtual WZObject* RegroupSelection() { return nullptr; }

    // ---------------------------------------------------------------- what the select tool edits
    // The object under a logical plan point of the view, passing over exclude (every object with its
    // number, or with byIdentity that object alone); null when none.
    virtual WZObject* PickObject(const CDrawContext& view, CPoint logical, WZObject* exclude, bool byIdentity)
    {
        return nullptr;
    }
    // Puts newObject in oldObject's place in its list; answers the object that left.
    virtual WZObject* ReplaceObject(WZObject* newObject, WZObject* oldObject) { return nullptr; }
    virtual void DeselectObject(WZObject* object) {}
    // Relinks the ends of the track pieces that meet.
    virtual void ConnectTrackEnds() {}
    // Groups opened for editing in place: opening one (0 when it opened), leaving the innermost
    // (keeping its edits or putting the group back as it was; false when none is open), how many.
    virtual int OpenGroup(WZObject* group) { return -1; }
    virtual bool LeaveGroup(bool keep) { return false; }
    virtual int OpenGroupCount() const { return 0; }
    // The number of the object whose handles are edited (0: none; -1: the turning arm).
    virtual void SetHandleEditObject(int number) {}
    // Texts that show values of other objects take them again.
    virtual void UpdateLinkedTexts() {}
    // Links the ends of the selected objects that meet (before parallel copies are made of them).
    virtual void RelinkSelection() {}
    // How far a riser stays below the track's roadbed, and the height the track's layer builds up
    // below the rails.
    virtual double RiserClearance() const { return 0.02; }
    virtual double TrackBuildUp(const WZObject* track) const { return 0.0; }
    virtual COLORREF PaintColour() const { return 0; }
    virtual void SetPaintColour(COLORREF colour) {}
    // The distance between parallel copies.
    virtual double ParallelOffset() const { return 0.0; }
    virtual void SetParallelOffset(double metres) {}

    // ---------------------------------------------------------------- what the zoom tool sets
    // The document's zoom (pixels per metre) and its view position (scroll origin in metres) for a
    // view direction.
    virtual void SetDocumentZoom(double zoom) {}
    virtual void SetViewPosition(int direction, const WZVector3& position) {}
    virtual WZVector3 ViewPosition(int direction) const { return WZVector3(); }
    // Where the 3D view's camera stands, and the origin of coordinates (the origin object's place).
    virtual WZVector3 CameraPosition() const { return WZVector3(); }
    virtual WZVector3 OriginOfCoordinates() const { return WZVector3(); }
};
