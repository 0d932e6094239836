#pragma once
// What the document commands ask of the program around the document: the clipboard and the
// document window's views. The program implements it for its windows; the neutral answers (no
// clipboard objects, no 3D view) serve tests and documents without windows.

class CQvxDoc;

class ICommandHost {
public:
    virtual ~ICommandHost() = default;
    // The clipboard offers the program's object format.
    virtual bool ClipboardHasObjects() const { return false; }
    // The document's window can show a 3D view (a 3D view class exists).
    virtual bool Can3DView(const CQvxDoc&) const { return false; }
    // Before the document enters 3D: the 2D bars are recorded and hidden.
    virtual void Leave2DBars(CQvxDoc&) {}
    // After the document is back in 2D: the 2D bars are shown as they were.
    virtual void Restore2DBars(CQvxDoc&) {}
    // Puts the 3D view or the plan view into the document's window; false when it cannot.
    virtual bool ShowView(CQvxDoc&, bool in3D) { return false; }
    // The main frame's periodic timer takes the interval of the document's new mode.
    virtual void RestartFrameTimer() {}
    // Runs the layer manager on the document; true when it ran (its changes are kept either way).
    virtual bool ShowLayerDialog(CQvxDoc&) { return false; }
    // Runs the array dialog on the document's selection; the dialog adds the copies itself.
    virtual void MakeArray(CQvxDoc&) {}
    // Runs the line (or circle) from coordinates dialog; each of its Adds puts one object in the document.
    virtual void DrawByCoordinates(CQvxDoc&, bool circle) {}
    // Asks for a part-library definition file (or a folder of them) and converts it into libraries,
    // which the library bar then lists.
    virtual void ConvertBdf(CQvxDoc&, bool wholeFolder) {}
};
