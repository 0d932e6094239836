#pragma once
// IToolView: the one way tools see the window they work in (the plan view, or a document's 3D view
// while it takes the mouse): its mapping, mouse capture, client rectangle, painting, scrolling, the
// modal rubber band, pixel reads and the cursor. The plan-view issue implements it; tests use a
// headless one.

#include "objects/DrawContext.h"
#include "platform/gdi/Geometry.h"

class CDC;

class IToolView {
public:
    virtual ~IToolView() = default;

    // The view's mapping (zoom, direction, scroll origin) and the device context tools draw XOR on.
    virtual const CDrawContext& Context() const = 0;
    virtual CDC* DeviceContext() = 0;

    virtual void SetCapture() = 0;
    virtual bool HasCapture() const = 0;
    virtual void ReleaseCapture() = 0;

    virtual CRect ClientRect() const = 0;
    // Invalidates the whole window (erasing when asked) and paints it at once.
    virtual void PaintNow(bool erase) = 0;
    // Invalidates the window; the paint comes with the next message loop pass.
    virtual void PostPaint() = 0;
    // Scrolls the plan by a number of device pixels.
    virtual void Scroll(int dx, int dy) = 0;
    // Runs a modal rubber band from the device point; false when it was abandoned.
    virtual bool TrackRubberBand(CPoint from, CRect& band) = 0;
    virtual COLORREF ReadPixel(CPoint device) = 0;
    // Loads a cursor resource and makes it the view's cursor; false when it does not load.
    virtual bool SetCursor(int cursorId) = 0;
    // Takes a new mapping: the zoom (pixels per metre) and the scroll origin in logical units. The
    // zoom tool calls it; the view then paints at that mapping.
    virtual void ShowAt(double zoom, CPoint scrollOrigin) {}
    // Puts the mouse cursor on the window's middle (a pixel up and to the left of it), where a zoom
    // that centres the view brings the point that was under the cursor.
    virtual void MoveCursorToMiddle() {}
    // How long ago the user made the mouse input being handled: a busy program reads it late.
    virtual double InputAgeMs() const { return 0.0; }
};
