/*
 * Steps and draws the shrinking markers over the plan. The functions at the end create a marker
 * and put it in the document's list; from then on Step erases the old shape, fades the colour,
 * shrinks the radius and draws again until the radius falls below 2 or Finish was called. Drawing
 * is in XOR, so a second drawing with the same position, radius and colour removes the first. The
 * drawn flag keeps these pairs matched and must change with each drawing and erasing.
 */
#include "app/planview/ViewAnimation.h"

#include "document/CDocInfo.h"
#include "foundation/PlanProjection.h"
#include "objects/DrawContext.h"
#include "objects/WZObject.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kCircleRadius = 300.0;
constexpr double kBigCircleRadius = 500.0;
constexpr double kExtraShrink = 1.0;
constexpr COLORREF kOnStartColour = RGB(255, 0, 255);
constexpr COLORREF kElsewhereColour = RGB(0, 255, 255);
// The arrow's strokes are radius x this many metres long.
constexpr double kArrowMetresPerUnit = 0.0001;

double RefreshPeriodMs()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // Without a usable preference 60 Hz is taken, a period of about 16.7 ms.
    const int rate = prefs != nullptr && prefs->mRefreshRate > 0 ? prefs->mRefreshRate : 60;
    return 1000.0 / rate;
}

bool CirclesDisabled()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mDisableShrinkingCircles != 0;
}

// Magenta when the point is the object's start vertex in plan, cyan elsewhere (also without object).
COLORREF ColourByObject(const WZObject* object, const WZVector3& point)
{
    if (object == nullptr)
        return kElsewhereColour;
    // The vertex nearest to the point is compared, not the point itself, so a point some way off
    // the start vertex still counts as the start when no other vertex is nearer.
    const WZVector3 start = object->GetStartPoint();
    // no
    const WZVector3 nearest = object->NearestVertex(point);
    const double dx = nearest.x - start.x;
    const double dy = nearest.y - start.y;
    return dx * dx + dy * dy < 1e-16 ? kOnStartColour : kElsewhereColour;
}

BYTE Faded(BYTE component, double c)
{
    return static_cast<BYTE>(std::lround(component * c));
}

template <class T>
T* Start(CDocInfo& doc, T* animation)
{
    doc.AddViewAnimation(animation);
    return animation;
}

} // namespace

CAnimation::CAnimation(const WZVector3& point, COLORREF colour) : mPoint(point), mColour(colour)
{
}

bool CAnimation::IsDue(double idleTimeMs)
{
    double elapsed = idleTimeMs - mLastTime;
    if (elapsed <= 0.0)
        elapsed = RefreshPeriodMs();
    // A step that is not due leaves the last time alone, so waiting adds up: calls 12 and 24 ms
    // after a step give no step and then one of 24 / 20 = 1.2.
    if (!mFinishing && !mHidden && elapsed < mInterval)
        return false;
    mStepFraction = elapsed / mInterval;
    mLastTime = idleTimeMs;
    return true;
}

CPoint CAnimation::ViewPointOf(const CDrawContext& view, const WZVector3& point) const
{
    PlanPair plan;
    ModelToDevice(view.Zoom(), view.mViewDirection, plan, point);
    return CPoint(plan.x - view.mScrollOrigin.x, plan.y - view.mScrollOrigin.y);
}

// The colour is settled once, in the base class, before the current colour is copied from it.
CShrinkingCircle::CShrinkingCircle(WZObject* object, const WZVector3& point, COLORREF colour, double startRadius,
                                   double extraShrink)
    : CAnimation(point, colour == kColourByObject ? ColourByObject(object, point) : colour),
      mRadius(startRadius), mStartRadius(startRadius), mExtraShrink(extraShrink), mCurrentColour(mColour)
{
}

COLORREF CShrinkingCircle::FadedColour(COLORREF start, double radius, double startRadius)
{
    // The root keeps the marker bright for longer: at radius 75 of 300 the factor is 0.5, and
    // magenta becomes (128, 0, 128). A start radius of 0 gives black.
    const double c = startRadius > 0.0 ? std::sqrt(std::clamp(radius / startRadius, 0.0, 1.0)) : 0.0;
    return RGB(Faded(GetRValue(start), c), Faded(GetGValue(start), c), Faded(GetBValue(start), c));
}

bool CShrinkingCircle::Step(const AnimationFrame& frame)
{
    if (mState == kStateEnded)
        return false;
    // Without a plan to draw on (3D, previews) the marker waits.
    if (frame.dc == nullptr || frame.view == nullptr || frame.view->mPreviewA)
        return true;
    if (!IsDue(frame.idleTimeMs))
        return true;
    if (mState == kStateNew) {
        // The last time starts at 0, so the first fraction would cover the whole idle time so far;
        // it is set to one plain step instead.
        mStepFraction = 1.0;
        mState = kStateRunning;
        mRadius = mStartRadius;
    }
    // Must come before the colour and radius change, as erasing repeats the drawing with the
    // values it was made with.
    Erase(frame);
    mCurrentColour = FadedColour(mColour, mRadius, mStartRadius);
    if (!mFinishing)
        mRadius -= (mStartRadius - mRadius * 0.5 + mExtraShrink) * mStepFraction / 10.0;
    // The shape is already erased here, so an ended marker leaves nothing on the plan. The negated
    // comparison also ends it on NaN.
    if (mFinishing || !(mRadius >= 2.0)) {
        mState = kStateEnded;
        return false;
    }
    // A hidden marker goes on shrinking and can end unseen.
    if (!mHidden)
        DrawAt(frame);
    return true;
}

void CShrinkingCircle::Hide(const AnimationFrame& frame)
{
    mHidden = true;
    Erase(frame);
}

void CShrinkingCircle::Show(const AnimationFrame& frame)
{
    mHidden = false;
    // Drawing a ring that is already there would wipe it out.
    if (!mDrawn)
        DrawAt(frame);
}

void CShrinkingCircle::Repainted(const AnimationFrame& frame)
{
    // The paint wiped the old ring: drawing it again must not count as erasing it.
    mDrawn = false;
    if (!mHidden)
        DrawAt(frame);
}

void CShrinkingCircle::DrawAt(const AnimationFrame& frame)
{
    if (mState != kStateRunning || frame.dc == nullptr || frame.view == nullptr)
        return;
    // The place is worked out only here and kept, so Erase finds the old ring even after the plan
    // has scrolled.
    mViewPoint = ViewPointOf(*frame.view, mPoint);
    const int old = frame.dc->SetROP2(R2_XORPEN);
    Draw(frame.dc, *frame.view);
    frame.dc->SetROP2(old);
    mDrawn = true;
}

void CShrinkingCircle::Erase(const AnimationFrame& frame)
{
    if (!mDrawn || frame.dc == nullptr || frame.view == nullptr)
        return;
    // Where it was drawn, in the colour it was drawn in.
    const int old = frame.dc->SetROP2(R2_XORPEN);
    Draw(frame.dc, *frame.view);
    frame.dc->SetROP2(old);
    mDrawn = false;
}

void CShrinkingCircle::Draw(CDC* dc, const CDrawContext&)
{
    CPen pen(PS_SOLID, 1, mCurrentColour);
    CPen* oldPen = dc->SelectObject(&pen);
    const int r = static_cast<int>(std::lround(mRadius));
    const int x = mViewPoint.x;
    const int y = mViewPoint.y;
    // Equal start and end points make Arc draw the full circle.
    dc->Arc(x - r, y - r, x + r, y + r, 0, 0, 0, 0);
    dc->SelectObject(oldPen);
}

// The fixed cyan means the object is not asked for a colour.
CBigShrinkingCircle::CBigShrinkingCircle(WZObject* object, const WZVector3& point)
    : CShrinkingCircle(object, point, kElsewhereColour, kBigCircleRadius, kExtraShrink)
{
}

CShrinkingArrow::CShrinkingArrow(double startRadius, COLORREF colour, const WZVector3& point, WZObject* object,
                                 double extraShrink)
    : CShrinkingCircle(object, point, colour, startRadius, extraShrink)
{
    // The strokes leave the point at 45 degrees to either side of the backward direction: for an
    // angle of 0 they run towards 135 and 225 degrees, with the tip on the point.
    const double back = (object != nullptr ? object->AngleAtPoint(point) : 0.0) + std::numbers::pi;
    const double quarter = std::numbers::pi / 4.0;
    mStrokes[0] = WZVector3(std::cos(back - quarter), std::sin(back - quarter), 0.0);
    mStrokes[1] = WZVector3(std::cos(back + quarter), std::sin(back + quarter), 0.0);
}

void CShrinkingArrow::Draw(CDC* dc, const CDrawContext& view)
{
    CPen pen(PS_SOLID, 1, mCurrentColour);
    CPen* oldPen = dc->SelectObject(&pen);
    for (const WZVector3& stroke : mStrokes) {
        // The stroke ends are computed from the view passed in, so erasing matches the drawing as
        // long as zoom and scroll origin are unchanged since then.
        const CPoint end = ViewPointOf(view, mPoint + stroke * (mRadius * kArrowMetresPerUnit));
        dc->MoveTo(mViewPoint.x, mViewPoint.y);
        dc->LineTo(end.x, end.y);
    }
    dc->SelectObject(oldPen);
}

namespace qvx {

CShrinkingCircle* ShowShrinkingCircle(CDocInfo& doc, const WZVector3& point, WZObject* object, COLORREF colour)
{
    if (CirclesDisabled())
        return nullptr;
    return Start(doc, new CShrinkingCircle(object, point, colour, kCircleRadius, kExtraShrink));
}

CShrinkingCircle* ShowBigShrinkingCircle(CDocInfo& doc, const WZVector3& point, WZObject* object)
{
    if (CirclesDisabled())
        return nullptr;
    return Start(doc, new CBigShrinkingCircle(object, point));
}

CShrinkingArrow* ShowShrinkingArrow(CDocInfo& doc, const WZVector3& point, WZObject* object, COLORREF colour)
{
    if (CirclesDisabled())
        return nullptr;
    // The start radius of 300 stands for strokes of 300 * 0.0001 = 0.03 metres, so unlike the
    // circles the arrow's size follows the zoom.
    return Start(doc, new CShrinkingArrow(kCircleRadius, colour, point, object, kExtraShrink));
}

} // namespace qvx
