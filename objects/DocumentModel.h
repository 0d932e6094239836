#pragma once
// IDocumentModel: the document as drawing objects, layers, groups and undo rings see it: its objects
// and numbers, layers, units, undo, selection and the values groups read. The document's `CDocInfo`
// implements it; a model on its own gives neutral answers, which is all that objects outside any
// document need. What a view shows (zoom, direction, the pass) is not here: drawing, picking and
// bounds get a CDrawContext from the view that asks.

#include "foundation/WZVector3.h"
#include "objects/DrawContext.h"
#include "objects/ProgramServices.h"
#include "platform/core/Afx.h"
#include "platform/gdi/Geometry.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class WZObject;
class WZLayer;
class WZGroup;
class WZTextureBase;
class WZCutAndFill;
class WZToolSet;
struct ParallelCopyRun;

// Private window messages of documents.
namespace qvx {
constexpr UINT kMsgObjectDataChanged = 0x8836;
constexpr UINT kMsgObjectSelected = 0x8838;
constexpr UINT kMsgObjectDeselected = 0x8839;
constexpr UINT kMsgAllDeselected = 0x883A;
constexpr UINT kMsgObjectListAdd = 0x883B;
constexpr UINT kMsgObjectListRemove = 0x883C;
constexpr UINT kMsgObjectListUpdate = 0x883D;
constexpr UINT kMsgSelectionChanged = 0x8840;
// The data bar shows the document's current object again.
constexpr UINT kMsgCurrentObjectChanged = 0x8841;
// The plan view opens the next object of the document's opening queue.
constexpr UINT kMsgOpenQueued = 0x8851;
constexpr UINT kMsgMapObjectChanged = 0x8845;
} // namespace qvx

namespace qvx {
class ITrackWork;

// How a document draws track: the tie mode (0 centre lines, 1 rails, 2 tie lines, 3 flat ties,
// 4 solid ties and rails), whether rails and ties show at all, the half-gauge pixel counts from which
// rails, ties and wide ties show, and 3D lines in their own widths.
struct TrackLook {
    int tieMode = 2;
    bool showDetail = true;
    int detailThresholds[3] = {20, 40, 60};
    bool nativeLineWidths3D = false;
};

// The other stored settings of a document that track pieces read.
struct TrackSettings {
    // Switch stands drawn, and end points highlighted.
    bool switchstands = false;
    bool highlightEndPoints = false;
    // Girders with their upper flange set off to one side.
    bool girder1 = true;
    // Decimals of numbers shown, the settings' block bits and the contour interpolation distance.
    int precision = 3;
    BYTE blockBits = 0x80;
    double interpolationDistance = 0.015;
    // Easements and connections: spiral length mode and its percentage, the longest easement as a
    // multiple of the radius, the fixed length, the connection radius and the favourite one, the
    // lead of projecting curves, the connect tool's radii, and turnout transitions.
    int spiralLength = 1;
    // The easement lengths of the short, medium and long choices, in percent.
    int spiralLengths[3] = {25, 50, 75};
    double curveAngle = 35.0;
    double curveAngleLimit = 3.141592653589793;
    double curveLength = 2.0;
    double minimumRadius = 0.75;
    double favoriteMinimumRadius = 0.75;
    double curveSetting = 0.3;
    double maxVindralRadius = 2.0;
    double verticalEasementRadius = 0.0;
    bool extendVindral = false;
    std::vector<double> preferredRadii;
    int transitionRadiusChoice = 0;
    double transitionRadius = 1.0;
    bool transitionEasement = false;
};
} // namespace qvx

struct WZSphere {
    WZVector3 center;
    double radius = 0.0;
    double radiusSq = -1e-9;
    bool IsEmpty() const { return radiusSq < 0.0; }
};

class IDocumentModel : public CObject {
public:
    IDocumentModel();
    ~IDocumentModel() override;

    // What the program around the document does for it; the null services until the program sets its own.
    IProgramServices& Services() const;
    void SetServices(IProgramServices* services) { mServices = services; }

    // --- objects and numbers ---
    virtual WZObject* AddObject(WZObject* object, BOOL link, BOOL markModified);
    virtual WZObject* RemoveObject(WZObject* object, BOOL unlink, BOOL markModified);
    virtual int AssignObjectNumber(WZObject* object, BOOL recurse, std::map<int, int>* map);
    // Puts newObject in oldObject's place in the current list; answers the object that left (none here).
    virtual WZObject* ReplaceObject(WZObject* newObject, WZObject* oldObject, BOOL markModified) { return nullptr; }
    virtual WZObject* FindObjectByNumber(int number) const;
    // An object took a new number (with add, a new object came from it and both stand): the objects
    // that keep its number follow.
    virtual void NoteNewNumber(int oldNumber, int newNumber, bool add) {}
    // The object under a world point (plan distance within the view's pick tolerance), or null.
    virtual WZObject* FindObjectAt(const CDrawContext& view, const WZVector3& p) const { return nullptr; }
    virtual void MarkModified() {}

    // --- undo: (removed object, added object, more steps of the same action follow) ---
    virtual void RecordChange(WZObject* removed, WZObject* added, BOOL continued);

    // --- units ---
    virtual CString FormatLength(double metres) const;
    // False when the text is not a length; metres is then left unchanged.
    virtual bool ParseLength(const CString& text, double& metres) const;
    virtual CString FormatPercent(double value) const;
    // A plain number at the document's precision, with its decimal comma when it uses one.
    virtual CString FormatNumber(double value) const;
    // Degrees as the document shows angles; with two decimals outside a document.
    virtual CString FormatAngle(double degrees) const;

    // --- layers ---
    WZLayer* FindLayer(int number) const;
    WZLayer* FindLayerByName(const CString& name) const;
    WZLayer* GetCurrentLayer() const { return mCurrentLayer; }
    // The layer an object restored from a record or a paste goes on, by its layer name.
    virtual WZLayer* LayerForPaste(const CString& name, WZObject& object);

    // --- selection ---
    virtual WZObject* SelectObject(WZObject* object, BOOL notify, BOOL quiet, BOOL invalidate) { return object; }
    // Marks the object selected or not as the selection list holds it.
    virtual void MarkSelectedState(WZObject* object) {}
    // A property sheet closed: the object it showed is no longer the one whose properties are edited.
    virtual void ForgetPropertyObject() {}

    // --- views ---
    // Tells all views that an object changed (update hint 1).
    virtual void UpdateAllViews(int hint, WZObject* object) {}
    // The document's plan mapping: the zoom and direction its objects' plan rectangles are kept in,
    // which searches by world point and edits of marker zooms and widths use. Drawing uses the
    // context of the view that draws.
    virtual const CDrawContext& PlanContext() const { return mPlanContext; }
    // An object refreshed its rectangles in the plan mapping (the document's pick index follows).
    virtual void PlanBoundsChanged(WZObject* object) {}

    // --- track, paste and textures ---
    // Rows of the track dimension table, one column per track standard.
    enum TrackRow : int {
        kRailGauge = 0,
        kRailWidth = 1,
        kRailHeight = 2,
        kTieSpacing = 3,
        kTieLength = 4,
        kTieWidth = 5,
        kTieAboveBallast = 6,
    };
    // A row of the scaled table in the column of the layer's track standard (standard 0 without one).
    virtual double TrackDimension(const WZLayer* layer, TrackRow row) const { return 0.0; }
    // How the document draws track, and its other stored track settings; none for a model that is
    // no document (its track draws as plain lines and shows no pages).
    virtual std::optional<qvx::TrackLook> TrackDrawing() const { return std::nullopt; }
    virtual std::optional<qvx::TrackSettings> StoredTrackSettings() const { return std::nullopt; }
    // The cross-section (width, height) of a lumber or girder style (flange: the second one); none
    // outside a document or for a style out of range.
    virtual std::optional<WZVector3> StyleSection(int style, bool flange) const { return std::nullopt; }
    // The current cut-and-fill record (none when none is chosen).
    virtual WZCutAndFill* CurrentCutAndFill() const { return nullptr; }
    // The remembered turnout design of a turnout type (a turnout data record), which a turnout page
    // loads and may repair; null outside a document or for a type out of range.
    virtual CObject* RememberedTurnoutDesign(int type) { return nullptr; }
    // The document's track work (links between track ends, the sectional builder's placing); set
    // per document by the program and the tests that need it, none otherwise.
    qvx::ITrackWork* TrackWork() const { return mTrackWork.get(); }
    void SetTrackWork(std::unique_ptr<qvx::ITrackWork> work);
    // The track width of a track standard in model units (the plan's track-width pens).
    virtual double ScaledTrackWidth(int standard) const { return 0.0; }
    // Paste: the paste scale.
    double PasteScale() const { return mPasteScale; }
    // The document's texture list: the texture a file key names, and taking a texture in (the
    // listed equal one is answered and the new one freed; null when the texture is not taken).
    virtual WZTextureBase* FindTextureByKey(int key) const { return nullptr; }
    virtual WZTextureBase* AddTexture(WZTextureBase* texture) { return nullptr; }
    // The document's cut-and-fill records, which objects refer to by number: the record of a number
    // (null when none), the first record, and a record's number.
    virtual WZCutAndFill* FindCutAndFill(int number) const { return nullptr; }
    virtual WZCutAndFill* FirstCutAndFill() const { return nullptr; }
    virtual int CutAndFillNumber(const WZCutAndFill* record) const { return 0; }
    // The sectional builder's attach point (where its next piece goes) and moving it onto a piece's
    // end near a point (the piece null: the track nearest the point) through the track work;
    // answers the attach object, null without track work.
    virtual WZVector3 SectionalAttachPoint() const { return WZVector3(); }
    WZObject* FindSectionalAttachPoint(WZObject* piece, const WZVector3& point, bool keepFreeEnd);

    // --- what groups read ---
    // The outermost group the animation step is animating; null outside the step.
    virtual WZGroup* GetAnimatingGroup() const { return nullptr; }
    // The pick radius in metres of the plan mapping (a wider one while handles are edited when
    // handleMode is set).
    virtual double GetPickTolerance(bool handleMode) const { return PlanContext().PickTolerance(false); }
    // Whether texts take part in point searches.
    virtual bool AreTextsPickable() const { return true; }
    // The radius of the sphere round all the document's objects.
    virtual double GetDocumentRadius() const { return 0.0; }
    // Whether circles count among the members that keep a group from being dissolved.
    virtual bool AreCirclesSpecial() const { return false; }

    // Whether the document's object list window is open (new objects are then not selected).
    bool IsObjectListOpen() const;
    // The notice about objects added to hidden layers: shown at most once until re-armed.
    bool mHiddenLayerNoticeShown = false;
    // How often the zero-length repair of lines was reported (lines report it at most four times).
    int mIllegalLineReports = 0;

    // --- what the data bar and the select tool keep in the document ---
    // Data bar: the object it shows and the point being moved (the document keeps them for the bar).
    virtual void SetCurrentObject(WZObject* object, int kindCode) {}
    virtual void SetMovedPoint(const WZVector3& p) {}
    // The document's tools and toolkit entries; null for a document without them.
    virtual WZToolSet* Tools() const { return nullptr; }
    // The document's default label (a label symbol record) and the height its text takes; null: none.
    virtual const CObject* DefaultSymbol() const { return nullptr; }
    // The same label for a page that changes the document's label look.
    virtual CObject* DefaultSymbolToEdit() { return nullptr; }
    virtual double SymbolTextSize() const { return 0.025; }
    // The select tool's highlight switch and handle mode choose the handles' fill.
    bool mHandleHighlight = false;
    int mHandleMode = 0;
    bool mHandlesPlaced = false;
    bool mHandlesWithoutView = false;
    bool mHas3DView = false;

    // Layer reference (as written into object state records) to layer name.
    std::map<std::uint64_t, CString> mLayerNames;
    bool mLoading = false;

    // --- the state objects read ---
    CObList mLayers;
    WZLayer* mCurrentLayer = nullptr;
    CObList mObjects;
    CObList* mCurrentList = &mObjects;
    CObList mSelection;
    // Plan length (metres) of the path the last path search selected.
    double mPathLength = 0.0;
    CObList mSecondaryObjects;
    // The parallel copy running along linked track, while one is (ParallelCopyScope).
    ParallelCopyRun* mParallelRun = nullptr;
    // Paste: the no-rescale switch, the factor pasted objects are scaled by (source scale over this
    // document's) and the group pasted objects become members of (null: the document).
    bool mPasteInPlace = false;
    double mPasteScale = 1.0;
    WZGroup* mPasteTargetGroup = nullptr;
    WZVector3 mPasteAnchor[2];
    // The object a Ctrl press on an empty selection picked (0: none): alignment and spacing then
    // measure from the first selected object, or, with the preference that asks for that, from all.
    int mAnchorObjectNumber = 0;
    // The numbers the objects of the running paste had on the clipboard, and took.
    std::map<int, int> mPastedNumbers;

    bool mEmptying = false;
    // Ballast and roadbed at all (from the preference AutoBallast).
    bool mShowBallast = true;
    // The object the data bar shows.
    WZObject* mCurrentObject = nullptr;
    // A 3D view shows the document; its 3D bounds may be frozen while it does.
    bool mIn3DMode = false;
    bool m3DBoundsFrozen = false;
    bool mMarkerSwitch = true;
    bool mSnapToGrid = false;
    // Moves p to the nearest point of the snap grid (per-axis spacing, shifted by the grid origin);
    // unchanged while grid snapping is off.
    void SnapToGrid(WZVector3& p) const;
    bool mIsLibrary = false;
    bool mSkipRadiusCheck = false;
    bool mCollectProblems = false;
    bool mHonourNoConform = false;
    bool mOnlyCurrentLayerEditable = false;
    // The plan shows which route each turnout is set for (parts off the route in grey); the 3D
    // window has its own switch.
    bool mTurnoutRouting2D = false;
    bool mTurnoutRouting3D = true;
    // Set while a point is moved along connected track: turnouts offer only the route they are set for.
    bool mRouteFollowing = false;
    // Turnouts show filled route symbols between their routes (the "German-style" setting).
    bool mGermanStyleTurnouts = false;
    // Label symbols are shown in the plan.
    bool mSymbolDisplay = false;
    // Arcs show their centre and radius in the plan from above.
    bool mMarkArcCentres = false;
    double mModelScale = 87.08571428571;
    double mDocumentElevation = 0.0;
    double mSnapDistance[3] = {0.05, 0.05, 0.05};
    double mDetailAngle = 1.0;
    WZVector3 mGridOrigin;
    // Added to coordinates where they are shown and taken off where they are typed.
    WZVector3 mDisplayOffset;
    WZVector3 mDrawingMin;
    WZVector3 mDrawingMax{5.0, 5.0, 5.0};
    CObList mConformList;
    CObList mProblemList;
    COLORREF mSelectionColour = 0x0000FF;
    // The points' shared OpenGL display list.
    unsigned int mPointDisplayList = 0;
    bool mPointListStale = false;
    // Behind PlanContext(); CDocInfo sets it from its stored zoom, direction and colour mode.
    mutable CDrawContext mPlanContext;

private:
    IProgramServices* mServices = nullptr;
    std::unique_ptr<qvx::ITrackWork> mTrackWork;
};
