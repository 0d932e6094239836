#pragma once
// WZZoomTool: the tool of kind 3. A click zooms in by 2 at the cursor, a dragged rectangle fills the
// view. As a service it keeps, per view direction, the last 32 views (zoom and scroll origin) and
// walks back and forward through them; the zoom methods reach it through IZoomMethods.
//
// Positions are plan metres: the plan's logical units divided by the zoom, whatever the direction.

#include "objects/tools/WZTool.h"
#include "objects/tools/ZoomMethods.h"

class CDC;

class WZZoomTool : public WZTool, public IZoomMethods {
public:
    static constexpr int kHistorySize = 32;
    static constexpr int kDirections = 6;
    // No zoom times the layout's extent goes beyond this many pixels.
    static constexpr double kZoomExtentLimit = 1e8;

    explicit WZZoomTool(WZToolSet& tools);

    int OnLButtonDown(IToolView& view, UINT flags, int x, int y) override;
    int OnLButtonUp(IToolView& view, UINT flags, int x, int y) override;
    int OnLButtonDblClk(IToolView&, UINT, int, int) override { return 0; }
    int OnAlternateAction(IToolView&, UINT, int, int) override { return 1; }
    int OnRButtonUp(IToolView&, UINT, int, int) override { return 1; }
    int OnMouseMove(IToolView& view, UINT flags, int x, int y) override;
    int Cancel(IToolView& view) override;
    void OnEscape(IToolView& view) override { Cancel(view); }

    // Zooms by a factor about a device point (null: the view's centre); with centreAfter the point
    // then moves to the view's centre.
    void ZoomBy(IToolView* view, const CPoint* device, bool centreAfter, double factor);
    // Zooms so that a rectangle of logical plan units (the view's present mapping) fills the view.
    void ZoomToArea(IToolView& view, const CRect& logical);
    void ZoomToAllObjects();
    // The whole drawing area in the view.
    void ZoomToDrawingArea();
    // Fits the plan box of the world points low and high into the window, centred, with a margin.
    void ZoomToBox(const WZVector3& low, const WZVector3& high);
    void ZoomPrevious();
    void ZoomNext();
    // Puts a point (plan metres) at the view's centre, or under the device point, at the present zoom.
    void CenterViewOn(IToolView& view, const WZVector3& plan, const CPoint* device);

    // Stores the view's top-left corner (plan metres) as the position of the entry in use.
    void RecordViewCorner(const WZVector3& corner);
    // A remembered view (a document's stored zoom and position) becomes the direction's view in use;
    // a zoom that is not a number above 1e-6 counts as 1, one past the limit as the limit.
    void RestoreHistoryEntry(int direction, double zoom, const WZVector3& position);
    // Shows the view in use of the present direction.
    void ShowEntry();
    // The view in use for a direction; false while its history is empty.
    bool CurrentView(int direction, double& zoom, WZVector3& position) const;
    bool IsAtMaximum(int direction) const;

    // IZoomMethods.
    bool IsZoomInAvailable() const override;
    bool CanStepBack() const override;
    bool CanStepForward() const override;
    void StepBack() override { ZoomPrevious(); }
    void StepForward() override { ZoomNext(); }
    void ZoomByFactor(double factor) override;
    void ZoomToExtents() override { ZoomToAllObjects(); }
    void ZoomToFavorite() override;
    void SetFavorite() override;
    void ZoomFullPage() override { ZoomToDrawingArea(); }
    // The registered plan view centred on the camera's position or on the origin of coordinates, at
    // its zoom; nothing without a plan view.
    void CenterOnCamera();
    void CenterOn3DOrigin();

private:
    // One direction's views: a ring of kHistorySize entries; size entries from first on are valid and
    // at counts from first to the view in use.
    struct History {
        double zoom[kHistorySize] = {};
        WZVector3 position[kHistorySize];
        int first = 0;
        int size = 0;
        int at = 0;
        bool atMaximum = false;
        int Slot() const { return (first + at) % kHistorySize; }
    };

    int Direction() const;
    double ViewZoom(const IToolView* view) const;
    History& Current() { return mHistory[Direction()]; }
    const History& Current() const { return mHistory[Direction()]; }
    // A new view after the one in use (views after it are dropped; the oldest goes when full).
    void Push(double zoom, const WZVector3& position) { Push(Current(), zoom, position); }
    static void Push(History& h, double zoom, const WZVector3& position);
    // The zoom capped by the limit, noting and telling when it was hit.
    double Limit(double zoom);
    // Shows the view in use: its zoom, with the point (plan metres) under the reference device point.
    void Show(IToolView* view, const WZVector3& plan, const CPoint* device);
    void Refresh(IToolView* view);
    void DrawBand(CDC* dc, const CDrawContext& ctx);
    void EndBand(IToolView& view);
    CPoint Logical(const IToolView& view, int x, int y) const;
    void TellMaximum();

    History mHistory[kDirections];
    bool mArmed = false;
    bool mBandDrawn = false;
    CPoint mPress{0, 0};
    CRect mBand;
    bool mHasFavorite = false;
    double mFavoriteZoom = 1.0;
    WZVector3 mFavoritePosition;
};
