#pragma once
// Documents and windows: the windows of a document, the active document, the main frame, and the
// sheets, dialogs and wizard the program shows for a document or an object.

#include "platform/mfc/PropertySheet.h"

class IDocumentModel;
class CDocInfo;
class CQvxDoc;
class WZObject;

// Windows of a document that objects, the selection and the undo rings tell about changes.
enum class DocWindow { MainFrame, PlanView, ObjectList, ReferencePointList, MapWindow };

// Messages to those windows; the window system implements it for each document.
class IDocWindows {
public:
    virtual ~IDocWindows() = default;
    virtual bool IsOpen(DocWindow window) = 0;
    virtual void Send(DocWindow window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void Post(DocWindow window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

class IWindowServices {
public:
    virtual ~IWindowServices() = default;

    // The windows of a document; null when it has none.
    virtual IDocWindows* WindowsOf(const IDocumentModel& doc) = 0;
    // The active document's record; null without one.
    virtual CDocInfo* ActiveDocInfo() { return nullptr; }
    // Clears the view states of the previous document.
    virtual void ClearViewStates() = 0;
    // Whether the main frame exists.
    virtual bool HasMainFrame() { return false; }
    // Shows the document's comments page modally.
    virtual void ShowComments(CQvxDoc& doc) = 0;
    // The object's property sheet ("ObjectProperties", its pages added by WZObject::ShowProperties),
    // run modally; IDOK when the user accepted. Without a program there is no sheet: IDCANCEL.
    virtual int ShowObjectProperties(WZObject& object) { return IDCANCEL; }
    // The object's Elevation page alone in a sheet, run modally; IDOK when the user accepted.
    virtual int ShowObjectElevation(WZObject& object) { return IDCANCEL; }
    // Runs an object's sheet once the object has put its own pages on it: the program adds the pages
    // objects share (elevation, Appearance last) and answers the sheet's result. Without a program
    // the sheet runs with the object's own pages alone.
    virtual int RunObjectSheet(CPropertySheet& sheet, WZObject& object) { return static_cast<int>(sheet.DoModal()); }
    // The fixed-radius and mesh-defaults dialogs, shown modally for the document.
    virtual void ShowFixedRadiusDialog(IDocumentModel& doc) {}
    virtual void ShowMeshDefaultsDialog(IDocumentModel& doc) {}
    // Whether a paste from several layers makes the missing layers (IDOK) or puts everything on the
    // current layer (IDCANCEL); without a program nothing is made.
    virtual int AskMultiLayerPaste() { return IDCANCEL; }
    // The new-layout wizard, run modally for the document (it creates the layout's default layers).
    virtual void RunNewLayoutWizard(IDocumentModel& doc) {}
};
