#pragma once
// IToolHost: what tools and toolkit entries ask of their document beyond the object model: the
// edit and connection states, the selection and hover highlight, the view animations, switching tool
// families and showing an entry. The document (CQvxDoc) implements it; the answers here are those of
// a document without views or bars.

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
    virtual void ShowToolPrototype(WZPrototypeObject* entry) {}
    virtual WZCutAndFill* CurrentCutAndFill() const { return nullptr; }
    // The document's remembered turnout data record (0 .. 8); null when there is none.
    virtual const CObject* RememberedTurnoutData(int index) const { return nullptr; }
    // Ungroups the selection, then groups it again; the group made, or null when none was made.
    virtual WZObject* RegroupSelection() { return nullptr; }
};
