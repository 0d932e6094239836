#pragma once
// What the document commands ask of the program around the document: the clipboard and the
// document window's views. The program implements it for its windows; the neutral answers (no
// clipboard objects, no 3D view) serve tests and documents without windows.

#include "platform/core/Afx.h"
#include "platform/core/CString.h"
#include "platform/mfc/Wnd.h"

#include <memory>

class CQvxDoc;
class WZCutAndFill;
class WZLayer;
class WZObject;

namespace qvx {
class IDxfChoices;
struct ViewFrustum;
} // namespace qvx

// What a file dialog of a command asks: open or save, its title, its filter ("Name (*.x)|*.x|...|"),
// the extension added to a bare name and the name proposed.
struct FileChoice {
    bool save = false;
    CString title;
    CString filter;
    CString defaultExtension;
    CString proposedName;
    // The folder the dialog opens in; empty: where it last was.
    CString folder;
};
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
    // `clearancesChanged` tells whether a layer's clearance checks changed and it closed with OK.
    virtual bool ShowLayerDialog(CQvxDoc&, bool& clearancesChanged) { return false; }
    // Opens the document's object list, or closes it when it is open.
    virtual void ToggleObjectList(CQvxDoc&) {}
    // Opens the document's map window beside the plan, or closes it when it is open.
    virtual void ToggleDocumentMap(CQvxDoc&) {}
    // Opens the document's reference-point distances window, or closes it when it is open.
    virtual void ToggleReferencePoints(CQvxDoc&) {}
    virtual bool IsReferencePointListOpen(const CQvxDoc&) const { return false; }
    virtual bool IsObjectListOpen(const CQvxDoc&) const { return false; }
    // Runs the diagnostics dialog on the document.
    virtual void ShowDiagnostics(CQvxDoc&) {}
    // Prints the document's 3D view on one page.
    virtual void Print3DView(CQvxDoc&) {}
    // Opens the 3D view's stereo adjust window, or brings it up to date when open.
    virtual void ShowStereoAdjust(CQvxDoc&) {}
    // The main window covering the whole screen without its bars, or back as it was.
    virtual bool IsFullScreen() const { return false; }
    virtual void ToggleFullScreen() {}
    // The page setup dialog of the document's printing.
    virtual void ShowPageSetup(CQvxDoc&) {}
    // Runs the array dialog on the document's selection; the dialog adds the copies itself.
    virtual void MakeArray(CQvxDoc&) {}
    // Runs the line (or circle) from coordinates dialog; each of its Adds puts one object in the document.
    virtual void DrawByCoordinates(CQvxDoc&, bool circle) {}
    // Runs the contour-line profile editor on the polygon; true when the user kept the changes.
    virtual bool EditContourProfile(CQvxDoc&, WZObject* polygon) { return false; }
    // The contour-line range dialog for the mesh (heights in metres without the origin's height);
    // false when cancelled.
    virtual bool AskContourLines(CQvxDoc&, WZObject* mesh, double& lowest, double& maximum, double& spacing,
                                 int& majorEvery)
    {
        return false;
    }
    // The track-sides dialog: the contours' distances and heights go to the document; false when
    // cancelled.
    virtual bool AskTrackSides(CQvxDoc&) { return false; }
    // The multi-line dialog: the parallel lines (0 single, 1 double, 2 triple), the style index and the
    // width in metres; false when cancelled.
    virtual bool AskMultiLine(CQvxDoc&, int& lines, int& style, double& width) { return false; }
    // The file scale dialog, which writes its answers into the document; false when cancelled.
    virtual bool EditFileScale(CQvxDoc&) { return false; }
    // The document's texture list: add, import, export and look at textures.
    virtual void ShowTextureLibrary(CQvxDoc&) {}
    // The custom spiral lengths dialog on the document's spiral settings; true on OK.
    virtual bool EditSpiralLengths(CQvxDoc&) { return false; }
    // The random elevation dialog: the limits of a vertex's change; false when cancelled.
    virtual bool AskRandomElevations(CQvxDoc&, double& maximum, double& minimum, double& between) { return false; }
    // The cut-and-fill dialog starting on record (none: nothing selected); the record chosen, none when
    // nothing was; false when cancelled.
    virtual bool ChooseCutAndFill(CQvxDoc&, WZCutAndFill*& record) { return false; }
    // The extrusion dialog: the thickness (metres, above zero) and whether the sides are shaded smoothly;
    // false when cancelled.
    virtual bool AskExtrusion(CQvxDoc&, double& thickness, bool& smooth) { return false; }
    // The slice-at-distance dialog: the spacing (metres), the number of points and whether station marks
    // are added instead of cuts; false when cancelled.
    virtual bool AskSliceAtDistance(CQvxDoc&, double& spacing, int& count, bool& stations) { return false; }
    // Shows the height profile of the document's track path.
    virtual void ShowPathProfile(CQvxDoc&) {}
    // The Elevation page for the document's track path; true when the user accepted.
    virtual bool EditPathElevation(CQvxDoc&) { return false; }
    // The import scaling dialog: the factor of the file's units; false when cancelled.
    virtual bool AskImportScale(CQvxDoc&, double& factor) { return false; }
    // The GPS import dialog (its settings kept by the program); false when cancelled.
    virtual bool AskGpsSettings(CQvxDoc&, bool& tabs, int& positionColumn) { return false; }
    // Runs the file dialog; false (path untouched) when it was cancelled.
    virtual bool ChooseFile(CQvxDoc&, const FileChoice& choice, CString& path) { return false; }
    // The source of a turnout library conversion: a feet library, or a metre one to make a part
    // library of; false (path untouched) when cancelled.
    virtual bool AskTurnoutLibrary(CQvxDoc&, bool toPartLibrary, CString& path) { return false; }
    // The DWG/DXF toolkit started with the program: its import and export may run.
    virtual bool DxfAvailable() const { return false; }
    // The units and track-layer dialogs of a DWG/DXF import or export; null without a program.
    virtual qvx::IDxfChoices* DxfChoices() { return nullptr; }
    // Asks for a part-library definition file (or a folder of them) and converts it into libraries,
    // which the library bar then lists.
    virtual void ConvertBdf(CQvxDoc&, bool wholeFolder) {}
    // The colour dialog with the program's custom colours, starting at colour; false when cancelled.
    virtual bool ChooseColour(CQvxDoc&, COLORREF& colour) { return false; }
    // The library bar reads the libraries anew (after one was written).
    virtual void RefreshLibraryBar() {}
    // The script text editor on text; showRun offers its Run button. IDOK, IDCANCEL or kRunScript
    // (text changed only on OK and Run).
    static constexpr int kRunScript = 3;
    // The layer's property sheet, "New Layer" (a new layer's name must be unique) or "Modify Layer";
    // true on OK, with the layer changed in place.
    virtual bool EditLayer(CQvxDoc&, WZLayer& layer, bool newLayer) { return false; }
    // The font sheet ("Font Selection") on a sample text; true on OK, with the sample changed.
    virtual bool ChooseFont(CQvxDoc&, WZObject& sampleText) { return false; }
    // A one-line text under a label and a caption; false when cancelled (text left as it was).
    virtual bool AskText(CQvxDoc&, const CString& label, const CString& caption, CString& text) { return false; }
    // The cross-section dialog: the spacing goes to the ConformSpacing setting; whether the profile is
    // laid flat. False when cancelled.
    virtual bool AskCrossSection(CQvxDoc&, bool& tilt) { return false; }
    // The snap settings dialog, which writes the document's snap distances; true on OK.
    virtual bool EditSnapSettings(CQvxDoc&) { return false; }
    // The grid origin dialog; true on OK, with the document's origin changed.
    virtual bool EditGridOrigin(CQvxDoc&) { return false; }
    // The portal notch dialog; true on OK, with the sizes the user changed stored in the document.
    virtual bool EditPortalNotch(CQvxDoc&) { return false; }
    // Asks for a picture size and file and writes the plan view there.
    virtual void ExportPlanPicture(CQvxDoc&) {}
    // The same for the 3D view; asShown takes the picture on the screen and asks no size.
    virtual void ExportViewPicture(CQvxDoc&, bool asShown) {}
    // The distance to the target in metres (kept as a setting); false when cancelled.
    virtual bool AskTargetDistance(CQvxDoc&, double& metres) { return false; }
    // The Options dialog on its library page alone ("Change Object Library").
    virtual void ChangeLibrary(CQvxDoc&) {}
    // The 3D view's picture as shown, to the clipboard.
    virtual void CopyViewToClipboard(CQvxDoc&) {}
    // The eye, clipping and sphere of the 3D view's last frame; false (frustum untouched) without one.
    virtual bool ViewFrustumOf(CQvxDoc&, qvx::ViewFrustum&) { return false; }
    // The line-style popup at the pointer, the style's button checked; and hiding it again.
    virtual void ShowLineStyleBar(CQvxDoc&, int style) {}
    virtual void HideLineStyleBar() {}
    // The spiral-length popup at the pointer, the mode's button checked; hiding it; and the Document
    // bar's spiral-length button brought to the mode.
    virtual void ShowSpiralLengthBar(CQvxDoc&, int mode) {}
    virtual void HideSpiralLengthBar() {}
    virtual void UpdateSpiralLengthButton(int mode) {}
    virtual int EditScript(CQvxDoc&, const CString& title, bool showRun, CString& text) { return IDCANCEL; }
};
