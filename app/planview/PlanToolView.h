#pragma once
// CPlanToolView: the plan view as the tools see it (IToolView). It hands them the view's mapping and
// a prepared client DC for the length of one input event (InputScope), and passes capture,
// painting, scrolling and the cursor on to the window.

#include "objects/tools/ToolView.h"

#include <memory>

class CClientDC;
class CQvxView;

class CPlanToolView : public IToolView {
public:
    explicit CPlanToolView(CQvxView& view);
    ~CPlanToolView() override;
    CPlanToolView(const CPlanToolView&) = delete;
    CPlanToolView& operator=(const CPlanToolView&) = delete;

    const CDrawContext& Context() const override;
    // A prepared client DC, made on first use and kept until the input event ends.
    CDC* DeviceContext() override;
    void SetCapture() override;
    bool HasCapture() const override;
    void ReleaseCapture() override;
    CRect ClientRect() const override;
    void PaintNow(bool erase) override;
    void PostPaint() override;
    void Scroll(int dx, int dy) override;
    bool TrackRubberBand(CPoint from, CRect& band) override;
    COLORREF ReadPixel(CPoint device) override;
    void SetCursor(int cursorId) override;
    void ShowAt(double zoom, CPoint scrollOrigin) override;

    // The mapping is read again from the view; the DC is released.
    void Refresh();
    void ReleaseDeviceContext();

    // Holds the tool view for one input event: the mapping is fresh at the start and the DC goes at the end.
    class InputScope {
    public:
        explicit InputScope(CPlanToolView& toolView) : mToolView(toolView) { mToolView.Refresh(); }
        ~InputScope() { mToolView.ReleaseDeviceContext(); }
        InputScope(const InputScope&) = delete;
        InputScope& operator=(const InputScope&) = delete;

    private:
        CPlanToolView& mToolView;
    };

private:
    CQvxView& mView;
    CDrawContext mContext;
    std::unique_ptr<CClientDC> mDC;
};
