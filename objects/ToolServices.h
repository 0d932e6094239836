#pragma once
// Tools and bars: what tools, toolkit entries and objects being drawn ask of the program (the current
// tool's entry, handles, key states, capture, the cursor, the tool kit and the other bars, the data
// bar and the sectional-track palette).

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"
#include "platform/user/WinMessages.h"

class IDocumentModel;
class IToolKitBar;
class WZGroup;
class WZObject;
class CWnd;

class IToolServices {
public:
    virtual ~IToolServices() = default;

    // ---------------------------------------------------------------- the current tool
    // These are answered by the document's tools (0 or null without them).
    // The current sub-item of the current tool's entry (9: "Draw at center").
    virtual int CurrentSubItem(const IDocumentModel& doc);
    // The drawing method of the current tool's current entry: the method of its selected sub-item,
    // which drawing entries number like the sub-item itself.
    virtual int CurrentDrawMethod(const IDocumentModel& doc);
    // The variant of the current tool's current entry (221, the line's Alt variant, snaps ends by
    // projection only).
    virtual int CurrentVariant(const IDocumentModel& doc);
    // The method id of the current tool's current entry (the connection entries' family).
    virtual int CurrentEntryMethod(const IDocumentModel& doc);
    // The style of the point toolkit entry's template, which new points take.
    virtual int PointTemplateStyle(const IDocumentModel& doc);
    // The select tool's side of handles: takes a new handle into its list and answers the object it edits.
    virtual WZObject* RegisterHandle(const IDocumentModel& doc, WZObject* handle);

    // ---------------------------------------------------------------- input
    // Whether Alt is held (the snap gesture of the drawing tools).
    virtual bool IsAltHeld() = 0;
    // The application's other two key-state bytes.
    virtual bool IsShiftHeld() { return false; }
    virtual bool IsCtrlHeld() { return false; }
    // Shift and Ctrl as a mouse message's key flags, for a drag that reaches an object without them.
    UINT HeldKeyFlags() { return (IsShiftHeld() ? MK_SHIFT : 0) | (IsCtrlHeld() ? MK_CONTROL : 0); }
    virtual void ReleaseCapture() = 0;
    virtual void EndHoverHighlight() = 0;
    virtual void ShowShrinkingCircle(const WZVector3& at, COLORREF colour) = 0;
    // The big circle that points an object out in the plan (a pivot chosen on a page).
    virtual void ShowBigShrinkingCircle(const WZVector3& at, WZObject* object) {}
    // Loads a cursor resource and makes it the screen's cursor; false when it does not load.
    virtual bool SetCursorResource(int cursorId) { return true; }

    // ---------------------------------------------------------------- the tool kit and the bars
    // The main frame's tool kit bar (null without a window); whether the tool kit window is shown;
    // showing it; re-laying out the frame's bars.
    virtual IToolKitBar* ToolKitBar() { return nullptr; }
    virtual bool IsToolKitVisible() { return false; }
    // The tool kit bar floats (not docked).
    virtual bool IsToolKitFloating() { return false; }
    virtual void ShowToolKit() {}
    // Hides the Tool Kit window without force (only when it exists and is shown).
    virtual void HideToolKit() = 0;
    // Repaints the tool kit window (when it exists).
    virtual void RepaintToolKit() {}
    // The tool bars update their buttons at the next idle time.
    virtual void MarkToolBarsForUpdate() {}
    virtual void RecalcLayout() {}
    // The main frame's control bar whose title is the text; null when none.
    virtual CWnd* FindControlBarByTitle(const CString& title) { return nullptr; }
    // Shows or hides one of the main frame's bars at once.
    virtual void ShowControlBar(CWnd* bar, bool show) {}
    // Data bar: a refresh of the rows of the object kind.
    virtual void RefreshDataBar(int kindCode, const CString& text) = 0;

    // ---------------------------------------------------------------- the sectional-track palette
    // Whether the palette is open; the attach point it builds at is the document's.
    virtual bool IsSectionalPaletteOpen() = 0;
    // The group the sectional builder is building; null when none.
    virtual WZGroup* SectionalBuilderGroup() = 0;
};
