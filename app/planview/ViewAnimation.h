#pragma once
// Short markers over the plan: a circle that shrinks and fades onto a point, a bigger one, and an
// arrow head along an object. Each lives in its document's list of view animations (drawn in XOR
// there), is stepped by the main frame's timer and ends by itself. The 3D pan joins with the 3D view.

#include "document/ViewAnimationItem.h"
#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"
#include "platform/gdi/Geometry.h"

class CDC;
class CDocInfo;
class CDrawContext;
class WZObject;

class CAnimation : public CObject, public IViewAnimation {
public:
    // Given this colour a circle picks its own: magenta on the object's start, cyan elsewhere.
    static constexpr COLORREF kColourByObject = 0x54545455;
    static constexpr int kStateNew = 0;
    static constexpr int kStateRunning = 1;
    static constexpr int kStateEnded = -1;

    // The object only picks the colour and direction at the start; the marker does not keep it.
    CAnimation(const WZVector3& point, COLORREF colour);

    // Whether a step is due at the program's idle time; sets the step fraction (elapsed time over
    // the interval) when it is. Finishing and hidden animations are always due.
    bool IsDue(double idleTimeMs);
    // The next step ends the animation.
    void Finish() { mFinishing = true; mHidden = false; }
    int State() const { return mState; }
    bool IsDrawn() const { return mDrawn; }
    double StepFraction() const { return mStepFraction; }

protected:
    // The marked point on the plan view's scrolled logical plane.
    CPoint ViewPointOf(const CDrawContext& view, const WZVector3& point) const;

    WZVector3 mPoint;
    double mStepFraction = 1.0;
    double mLastTime = 0.0;
    CPoint mViewPoint{0, 0};
    COLORREF mColour = 0;
    int mState = kStateNew;
    int mInterval = 20;
    bool mDrawn = false;
    bool mFinishing = false;
    bool mHidden = false;
};

class CShrinkingCircle : public CAnimation {
public:
    // radii in logical plan units; each step shrinks by (start - radius / 2 + extra) / 10.
    CShrinkingCircle(WZObject* object, const WZVector3& point, COLORREF colour, double startRadius, double extraShrink);

    bool Step(const AnimationFrame& frame) override;
    void Hide(const AnimationFrame& frame) override;
    void Show(const AnimationFrame& frame) override;
    void Repainted(const AnimationFrame& frame) override;

    // The start colour faded towards black by the square root of radius over start radius.
    static COLORREF FadedColour(COLORREF start, double radius, double startRadius);
    double Radius() const { return mRadius; }
    COLORREF CurrentColour() const { return mCurrentColour; }

protected:
    // The marker in the DC's current raster operation at mViewPoint.
    virtual void Draw(CDC* dc, const CDrawContext& view);

    double mRadius = 0.0;
    double mStartRadius = 0.0;
    double mExtraShrink = 0.0;
    COLORREF mCurrentColour = 0;

private:
    // Draws afresh in XOR at the point's current place on the view.
    void DrawAt(const AnimationFrame& frame);
    void Erase(const AnimationFrame& frame);
};

class CBigShrinkingCircle : public CShrinkingCircle {
public:
    CBigShrinkingCircle(WZObject* object, const WZVector3& point);
};

class CShrinkingArrow : public CShrinkingCircle {
public:
    // The head points back along the object's direction at the point.
    CShrinkingArrow(double startRadius, COLORREF colour, const WZVector3& point, WZObject* object, double extraShrink);

protected:
    void Draw(CDC* dc, const CDrawContext& view) override;

private:
    WZVector3 mStrokes[2];
};

namespace qvx {

// Start a marker in the document's list; null (nothing started) while the preference
// DisableShrinkingCircles is on.
CShrinkingCircle* ShowShrinkingCircle(CDocInfo& doc, const WZVector3& point, WZObject* object, COLORREF colour);
CShrinkingCircle* ShowBigShrinkingCircle(CDocInfo& doc, const WZVector3& point, WZObject* object);
CShrinkingArrow* ShowShrinkingArrow(CDocInfo& doc, const WZVector3& point, WZObject* object, COLORREF colour);

} // namespace qvx
