#pragma once
// The part of a document's state record that drawing objects, layers and undo rings read and call.
// The document's `CDocInfo` derives from it and fills in the services; a context on its own gives
// neutral answers, which is all that objects outside any document need.

#include "foundation/WZVector3.h"
#include "objects/ProgramServices.h"
#include "platform/core/Afx.h"
#include "platform/gdi/Geometry.h"

#include <map>

class WZObject;
class WZLayer;
class WZGroup;
class WZTexture;
class WZCutAndFill;
class CDC;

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
constexpr UINT kMsgMapObjectChanged = 0x8845;
} // namespace qvx

struct WZSphere {
    WZVector3 center;
    double radius = 0.0;
    double radiusSq = -1e-9;
    bool IsEmpty() const { return radiusSq < 0.0; }
};

class CDocContext : public CObject {
public:
    CDocContext() = default;
    ~CDocContext() override = default;

    // What the program around the document does for it; the null services until the program sets its own.
    IProgramServices& Services() const;
    void SetServices(IProgramServices* services) { mServices = services; }

    // --- services (neutral answers here) ---
    virtual WZObject* AddObject(WZObject* object, BOOL link, BOOL markModified);
    virtual WZObject* RemoveObject(WZObject* object, BOOL unlink, BOOL markModified);
    virtual int AssignObjectNumber(WZObject* object, BOOL recurse, std::map<int, int>* map);
    // (removed object, added object, more steps of the same action follow)
    virtual void RecordChange(WZObject* removed, WZObject* added, BOOL continued);
    virtual WZObject* FindObjectByNumber(int number) const;
    virtual CString FormatLength(double metres) const;
    // False when the text is not a length; metres is then left unchanged.
    virtual bool ParseLength(const CString& text, double& metres) const;
    virtual CString FormatPercent(double value) const;
    virtual void MarkModified() {}
    // The layer an object restored from a record or a paste goes on, by its layer name.
    virtual WZLayer* LayerForPaste(const CString& name, WZLayer* objectLayer);
    // The plan view's client area: invalidates a rectangle given in device pixels.
    virtual bool HasPlanView() const;
    virtual void InvalidateDeviceRect(const RECT& rect, bool erase) {}
    virtual void LogicalToDevice(RECT& rect) const {}
    // Tells all views that an object changed (update hint 1).
    virtual void UpdateAllViews(int hint, WZObject* object) {}
    // A marker square of size pixels round a plan point, as a logical rectangle; false without a plan view.
    virtual bool MarkerRectToLogical(POINT plan, int size, RECT& out) const { return false; }
    // Plan drawing: a line in logical plan units (the plan view shifts it by the scroll origin).
    virtual void DrawLine2D(CDC* dc, int x1, int y1, int x2, int y2) const;
    // Data bar: the object it shows (the document keeps it for the bar).
    virtual void SetCurrentObject(WZObject* object, int kindCode) {}
    // The object under a world point (plan distance within the pick tolerance), or null.
    virtual WZObject* FindObjectAt(const WZVector3& p) const { return nullptr; }
    // The track width of a track standard in model units (the plan's track-width pens).
    virtual double ScaledTrackWidth(int standard) const { return 0.0; }
    // The point being moved, which the data bar shows (the document keeps it for the bar).
    virtual void SetMovedPoint(const WZVector3& p) {}
    // The select tool's highlight switch and handle mode choose the handles' fill.
    bool mHandleHighlight = false;
    int mHandleMode = 0;
    bool mHandlesPlaced = false;
    bool mHandlesWithoutView = false;
    bool mHas3DView = false;
    // Selection.
    virtual WZObject* SelectObject(WZObject* object, BOOL notify, BOOL quiet, BOOL invalidate) { return object; }
    // Paste: the paste scale.
    virtual double PasteScale() const { return 1.0; }
    // The document's texture list: the texture a file key names, and taking a texture in (the
    // listed equal one is answered and the new one freed; null when the texture is not taken).
    virtual WZTexture* FindTextureByKey(int key) const { return nullptr; }
    virtual WZTexture* AddTexture(WZTexture* texture) { return nullptr; }
    // The document's cut-and-fill records, which objects refer to by number: the record of a number
    // (null when none), the first record, and a record's number.
    virtual WZCutAndFill* FindCutAndFill(int number) const { return nullptr; }
    virtual WZCutAndFill* FirstCutAndFill() const { return nullptr; }
    virtual int CutAndFillNumber(const WZCutAndFill* record) const { return 0; }

    // --- layers ---
    WZLayer* FindLayer(int number) const;
    WZLayer* FindLayerByName(const CString& name) const;
    WZLayer* GetCurrentLayer() const { return mCurrentLayer; }

    // --- the state objects read ---
    CObList mLayers;
    WZLayer* mCurrentLayer = nullptr;
    CObList mObjects;
    CObList* mCurrentList = &mObjects;
    CObList mSelection;
    CObList mSecondaryObjects;
    // Layer reference (as written into object state records) to layer name.
    std::map<std::uint64_t, CString> mLayerNames;
    bool mPasteInPlace = false;
    WZVector3 mPasteAnchor[2];

    bool mLoading = false;
    bool mEmptying = false;
    bool mIn3DMode = false;
    bool m3DBoundsFrozen = false;
    bool mMarkerSwitch = true;
    bool mSnapToGrid = false;
    bool mScrollsByWorldOffset = false;
    bool mNoErase = false;
    bool mIsLibrary = false;
    bool mPrinting = false;
    bool mPreviewA = false;
    bool mPreviewB = false;
    bool mTrueWidth = false;
    bool mTrackProfileWidth = false;
    bool mObjectWidth = false;
    bool mDevicePixels = false;
    bool mPlainDrawingA = false;
    bool mPlainDrawingB = false;
    bool mTrackBody = true;
    bool mSkipRadiusCheck = false;
    bool mCollectProblems = false;
    bool mHonourNoConform = false;
    bool mOnlyCurrentLayerEditable = false;
    int mColorMode = 1;
    int mViewDirection = 2;
    int mViewMode = 0;
    int mDrawingPass = 0;
    int mStyleMask = -1;
    int mPrintMinPenWidth = 1;
    double mZoom = 1.0;
    double mLineWidthFactor = 1.0;
    double mModelScale = 87.08571428571;
    double mDocumentElevation = 0.0;
    double mPlanScaleRounded = 0.0;
    double mMarkerScale[2] = {1.0, 1.0};
    double mSnapDistance[3] = {0.05, 0.05, 0.05};
    WZVector3 mGridOrigin;
    WZVector3 mDisplayOffset;
    WZVector3 mDrawingMin;
    WZVector3 mDrawingMax{5.0, 5.0, 5.0};
    POINT mOutputOrigin{0, 0};
    POINT mScrollOrigin{0, 0};
    CObList mConformList;
    CObList mProblemList;

    // OpenGL display-list compilation (the current-list word, the compiling flag, picking).
    int mCurrentListWord = 0;
    bool mCompiling = false;
    bool mPicking = false;
    bool mNoListState = false;
    unsigned int mPointDisplayList = 0;
    bool mPointListStale = false;
    COLORREF mColorSlot = 0;
    // The transparent pass: objects queued with their model-view matrix, sorted by depth later.
    CObList mTransparentList;
    WZVector3 mEyePoint;
    bool mDeferredSwitch = false;
    double mDetailAngle = 1.0;
    COLORREF mSelectionColour = 0x0000FF;

private:
    IProgramServices* mServices = nullptr;
};
