#pragma once
// CDrawContext: what one view hands to the objects it draws, picks and bounds: its mapping from
// world to plan to device pixels, the pass being drawn and the services of its window. A view owns
// one; a document may be drawn in several at once, so none of this lives in the document. A context
// made on its own has no window: nothing is invalidated and marker squares are not mapped.

#include "foundation/WZVector3.h"
#include "objects/ViewCone.h"
#include "platform/core/Afx.h"
#include "platform/gdi/Geometry.h"

#include <memory>
#include <vector>

class CDC;
class WZObject;
class WZTextureRef;
struct TrackDrawState;

class CDrawContext {
public:
    CDrawContext();
    virtual ~CDrawContext();
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    // --- the view's window (none here) ---
    virtual bool HasWindow() const { return false; }
    // Invalidates a rectangle of the window given in device pixels.
    virtual void InvalidateDeviceRect(const RECT& rect, bool erase) const {}
    virtual void LogicalToDevice(RECT& rect) const {}
    // A marker square of size pixels round a plan point, as a logical rectangle; false without a window.
    virtual bool MarkerRectToLogical(POINT plan, int size, RECT& out) const { return false; }
    // One line of text in the current GL colour, laid flat in the current matrix, centred on at and
    // turned by angle (radians) about z, its letters height metres high; nothing in a view without
    // 3D letters.
    virtual void DrawFlatText3D(const CString& text, const CString& face, bool bold, bool italic, double height,
                                const WZVector3& at, double angle) const
    {
    }

    // --- the mapping ---
    // The zoom in logical units per metre; 1 while none is set.
    double Zoom() const { return mZoom > 0.0 ? mZoom : 1.0; }
    // The plan point of a world point in the view direction, in logical plan units (the one
    // projection, ModelToDevice, held within a range that leaves room for marker offsets).
    POINT WorldToPlan(const WZVector3& p) const;
    // The world point of a logical plan point (one the scroll origin is already in), 0 on the hidden axis.
    WZVector3 DeviceToWorld(CPoint device) const;
    // The logical plan point of a point the view hands to tools and objects (its DC's mapping
    // applied, the scroll origin not yet added), held within the int range. Every creation and pick
    // path maps the mouse through this one, so what is drawn lands under the cursor at any scroll.
    CPoint ToolPointToPlan(int x, int y) const;
    // The world point of such a point, 0 on the hidden axis.
    WZVector3 ToolPointToWorld(int x, int y) const;
    // The pick aperture in metres at this view's zoom (PixelPickTolerance).
    double PickTolerance(bool handleMode) const;
    // A line in logical plan units, shifted by the scroll origin. A zero-length line is drawn one
    // pixel long unless mNoLineExtension is set; with mEndPixel (cleared by the call) the end pixel
    // is drawn too.
    void DrawLine2D(CDC* dc, int x1, int y1, int x2, int y2) const;
    // Logical plan points to points of the scrolled window.
    void LogicalToScrolledPoints(POINT* points, int count) const;
    // A filled quadrilateral of world points in the plan mapping (less the scroll origin) with the
    // selected pen and brush; corners held within 16 bits where the graphics coordinates are.
    void DrawQuad(CDC* dc, const WZVector3 points[4]) const;
    // What the track body keeps while this view draws, made on first use.
    TrackDrawState& TrackState() const;

    double mZoom = 1.0;
    // 0 to 5: looking along +x, +y, down, -x, -y, up.
    int mViewDirection = 2;
    int mViewMode = 0;
    POINT mOutputOrigin{0, 0};
    POINT mScrollOrigin{0, 0};
    // The plan view's client area in logical units, set by the view; 0 by 0 (none known) culls nothing.
    SIZE mClientSize{0, 0};
    bool mScrollsByWorldOffset = false;
    // Added to every scrolled point of lines and point lists: the overview map draws the plan shifted.
    POINT mDeviceOffset{0, 0};
    bool mNoLineExtension = false;
    mutable bool mEndPixel = false;
    double mPlanScaleRounded = 0.0;
    double mMarkerScale[2] = {1.0, 1.0};
    WZVector3 mEyePoint;
    WZVector3 mTargetPoint;

    // --- the pass ---
    bool mPrinting = false;
    // Drawn into a bitmap (no trackers, no feedback on the window).
    bool mOffScreen = false;
    // Maps, page set-up and thumbnails draw previews.
    bool mPreviewA = false;
    bool mPreviewB = false;
    bool mPicking = false;
    int mDrawingPass = 0;
    // The 3D view's cone of sight for this pass, once placed: an object may leave out its parts
    // that lie wholly outside it (in world coordinates, so only without a group's matrix).
    qvx::view3d::ViewCone mCone;
    bool mConePlaced = false;
    // Colour modes: 0 grey, 1 by layer, 2 by kind, 3 by object colour, 4 track by layer, 5 by status.
    int mColorMode = 1;
    double mLineWidthFactor = 1.0;
    int mPrintMinPenWidth = 1;
    int mStyleMask = -1;
    bool mTrueWidth = false;
    bool mTrackProfileWidth = false;
    bool mObjectWidth = false;
    bool mDevicePixels = false;
    bool mPlainDrawingA = false;
    bool mPlainDrawingB = false;
    bool mTrackBody = true;
    bool mNoErase = false;

    // --- OpenGL display-list compilation and the transparent pass ---
    int mCurrentListWord = 0;
    bool mCompiling = false;
    bool mNoListState = false;
    // Set while the translucent pass draws the queued objects.
    bool mDeferredSwitch = false;
    // Objects queued with their model-view matrix, sorted by depth later (not owned).
    CObList mTransparentList;
    // Whether face culling is on (GL_CULL_FACE) as the frame and the objects last set it; a queued
    // object keeps it, so the translucent pass culls it alike.
    bool mCullFace = false;
    // The reference last bound with "use alpha" outside the translucent pass: what is drawn under it
    // is translucent and queues with it (not owned).
    WZTextureRef* mAlphaTexture = nullptr;
    // References the translucent pass binds around a queued object (not owned): an inner object's
    // unbind binds the top one again instead of switching texturing off.
    std::vector<WZTextureRef*> mTextureStack;
    // Set while the frame draws again the objects that asked for a second pass (a mesh's fascia,
    // drawn after every surface); the list is emptied at the start of each frame (not owned).
    bool mSecondPass = false;
    std::vector<WZObject*> mSecondPassList;
    // The mesh open in the mesh editor: drawn directly, never from a list, and picked by its vertices
    // near the editing point (attempt 1 within 1 m in plan, 2 within sqrt(10) m, 0 any).
    const WZObject* mEditedMesh = nullptr;
    WZVector3 mEditPoint;
    int mEditPickAttempt = 0;
    // Set while the hover highlight is drawn over the object under the cursor.
    bool mHoverHighlight = false;
    // The document's two outline switches in 3D: objects drawn as outlines only, or outlines drawn as
    // well. Grids show only then; water leaves out its surface for outlines only.
    bool mOutlinesOnly = false;
    bool mOutlinesToo = false;
    bool ShowsOutlines() const { return mOutlinesOnly || mOutlinesToo; }
    // Where the colour helpers leave the last adjusted colour.
    mutable COLORREF mColorSlot = 0;

private:
    mutable std::unique_ptr<TrackDrawState> mTrackState;
};

// The plan's logical unit is a thousandth of an inch, on a screen of 96 pixels an inch.
inline constexpr double kPlanUnitsPerPixel = 1000.0 / 96.0;
// How far from an object the pointer may be and still pick it, in metres at the zoom: a few pixels,
// as a user aims with the mouse (a little more in handle mode), widened by the preference
// PrecisionToSelect.
double PixelPickTolerance(double zoom, bool handleMode);
