/*
 * Draws a mathematical body in the plan and in 3D, and works out the sphere and rectangles it is
 * drawn within. GetBounds comes first: it settles the numbers, the ends and the rectangles that
 * the drawing relies on. Draw3D chooses a segment count, has the body's own display list rebuilt
 * when that count changes, and passes DrawBody to it. DrawBody sets colour, texture, culling and
 * the local frame, then leaves the geometry to DrawRing or DrawQuadric, which work in local
 * coordinates. OrientationMatrix also serves the plan, where a tilted ring needs the same frame.
 */
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/OwnDisplayList.h"
#include "objects/PlanRect.h"
#include "objects/WZLayer.h"
#include "objects/WZMath.h"
#include "objects/WZTextureRef.h"
#include "platform/gdi/CDC.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Plan pixels the screen rectangle grows by around the body's cube.
constexpr int kPlanMargin = 20;

// One quadric per drawing thread, freed when the thread ends.
GLUquadric* Quadric()
{
    struct Free {
        void operator()(GLUquadric* q) const { gluDeleteQuadric(q); }
    };
    // Created on the thread's first call; gluNewQuadric can return null, so callers check. Its
    // settings survive from one body to the next, so DrawQuadric sets all those it relies on.
    static thread_local std::unique_ptr<GLUquadric, Free> quadric(gluNewQuadric());
    return quadric.get();
}

// The vertical field of view of the current projection in degrees; the last one when it is no
// perspective.
double ProjectionFieldOfView(double last)
{
    double projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // Element 11 is zero in a parallel projection, and element 5 is the cotangent of half the
    // vertical angle. A value of 1 gives atan(1) = 45 degrees, doubled to 90.
    if (!(projection[5] > 0.0) || projection[11] == 0.0)
        return last;
    return 2.0 * std::atan(1.0 / projection[5]) * 180.0 / qvx::kPi;
}

// Rotation by angle about the unit axis u, row by row (Rodrigues).
void AxisRotation(const WZVector3& u, double angle, double r[9])
{
    // The axis must have length 1, or the result also scales. A quarter turn about z gives c = 0,
    // s = 1, so r[1] = -1 and r[3] = 1: x goes to y.
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    r[0] = t * u.x * u.x + c;
    r[1] = t * u.x * u.y - s * u.z;
    r[2] = t * u.x * u.z + s * u.y;
    r[3] = t * u.x * u.y + s * u.z;
    r[4] = t * u.y * u.y + c;
    r[5] = t * u.y * u.z - s * u.x;
    r[6] = t * u.x * u.z - s * u.y;
    r[7] = t * u.y * u.z + s * u.x;
    r[8] = t * u.z * u.z + c;
}

} // namespace

// Local to body, in OpenGL's column order: flattening, then the spin about local z, then local z
// turned onto the axis. A four-sided cylinder is turned by a further 45 degrees: a square prism
// square to its spin.
void WZMath::OrientationMatrix(double out[16]) const
{
    // An axis of no length counts as straight up, which also keeps the division below from
    // dividing by zero.
    WZVector3 axis = mAxis;
    if (axis.LengthSq() < 1e-24)
        axis = WZVector3(0.0, 0.0, 1.0);
    axis = axis * (1.0 / axis.Length());
    double turn[9];
    // The cross product is the line to turn about. For the axis (1, 0, 0) it is (0, 1, 0) with an
    // angle of 90 degrees. It vanishes when the axis is parallel to z, so then y serves instead,
    // with no turn or a half turn.
    const WZVector3 c = WZVector3::Cross(WZVector3(0.0, 0.0, 1.0), axis);
    if (c.LengthSq() > 1e-12)
        AxisRotation(c * (1.0 / c.Length()), std::acos(std::clamp(axis.z, -1.0, 1.0)), turn);
    else
        AxisRotation(WZVector3(0.0, 1.0, 0.0), axis.z < 0.0 ? qvx::kPi : 0.0, turn);
    // Rings spin the opposite way to the other kinds. The four-sided test below reads the stored
    // mFacets, not the count being drawn, so a cylinder merely reduced to 4 segments by distance
    // is not turned.
    double spin = mBodyKind == kRing ? mSpin : -mSpin;
    if (mBodyKind == kCylinder && mFacets == 4)
        spin += qvx::kPi / 4.0;
    const double cs = std::cos(spin), sn = std::sin(spin);
    // An ellipticity is the share taken off: 0.25 leaves a factor of 0.75. A cylinder uses only
    // mEllipticityZ, across its local x, and its local z stays unscaled so that its length still
    // reaches mEnd.
    double scale[3] = {1.0, 1.0 - mEllipticityY, 1.0 - mEllipticityZ};
    if (mBodyKind == kCylinder) {
        scale[0] = 1.0 - mEllipticityZ;
        scale[1] = scale[2] = 1.0;
    }
    // Columns of the spun, flattened local axes, then turned.
    const double local[3][3] = {{cs * scale[0], sn * scale[0], 0.0}, {-sn * scale[1], cs * scale[1], 0.0},
                                {0.0, 0.0, scale[2]}};
    // turn is stored row by row but out column by column, as glMultMatrixd reads it; hence the two
    // different index patterns.
    for (int col = 0; col < 3; ++col) {
        for (int row = 0; row < 3; ++row)
            out[col * 4 + row] = turn[row * 3] * local[col][0] + turn[row * 3 + 1] * local[col][1] +
                                 turn[row * 3 + 2] * local[col][2];
        out[col * 4 + 3] = 0.0;
    }
    // The matrix holds no position: DrawBody translates before applying it, and the plan ring adds
    // mBodyCentre itself.
    out[12] = out[13] = out[14] = 0.0;
    out[15] = 1.0;
}

void WZMath::ComputeBoundingSphere(WZSphere* accumulate)
{
    // A body without a parent on a layer never shown in 3D gets an empty sphere with a negative
    // square, and returns without merging into accumulate.
    if (mLayer != nullptr && mLayer->mNeverVisible3D && mParent == nullptr) {
        mRadius = 0.0;
        mRadiusSq = -1e-7;
        return;
    }
    // The base class supplies the sphere and the larger radius is added for the body's width: a
    // sphere of 5 with radii 1 and 2 becomes 7. The square must be renewed with it.
    if (mBodyKind == kCylinder) {
        WZObject::ComputeBoundingSphere(accumulate);
        mRadius += std::max(std::abs(mBodyRadius), std::abs(mRadius2));
        mRadiusSq = mRadius * mRadius;
        return;
    }
    mCenter = mBodyCentre;
    mRadius = std::abs(mBodyRadius);
    mRadiusSq = mRadius * mRadius;
    MergeBoundingSphere(accumulate);
}

void WZMath::GetBounds(const CDrawContext& view)
{
    // While the document freezes its 3D bounds, a body already prepared keeps its old ones. The
    // flag is set at the end of this method, so the first pass in 3D still runs in full.
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen && (mFlags & qvx::kFlagPrepared3D) != 0)
        return;
    // The order matters: the numbers are repaired and the radius kept above zero before UpdateEnds
    // derives positions, and the sphere and rectangles below read those positions.
    RepairNumbers();
    mBodyRadius = std::max(mBodyRadius, 1e-11);
    UpdateEnds();
    // When the texture is referenced but not loaded, the body falls back to its stored plain
    // colour; 0xFFFFFFFF means that none is stored.
    if (mTexture != nullptr && !mTexture->HasLoadedTexture() && mUntexturedColor != 0xFFFFFFFFu)
        mColor = mUntexturedColor;
    ComputeBoundingSphere(nullptr);
    // The slack shrinks as the view zooms in: 5 at zoom 4, 1 at zoom 100. It is added after the
    // sphere is computed with no accumulator, so it reaches no other sphere.
    mRadius += 10.0 / std::sqrt(view.Zoom());
    mRadiusSq = mRadius * mRadius;
    RECT r;
    if (mBodyKind == kCylinder) {
        // Both ends are widened by the larger radius in x and y. Taking minima and maxima of the
        // converted corners makes the result independent of which way the body or the plan's axes
        // run.
        const double w = std::max(std::abs(mBodyRadius), std::abs(mRadius2));
        const POINT a = view.WorldToPlan(mStart - WZVector3(w, w, 0.0));
        const POINT b = view.WorldToPlan(mEnd + WZVector3(w, w, 0.0));
        const POINT c = view.WorldToPlan(mStart + WZVector3(w, w, 0.0));
        const POINT d = view.WorldToPlan(mEnd - WZVector3(w, w, 0.0));
        r = RECT{std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}), std::max({a.x, b.x, c.x, d.x}),
                 std::max({a.y, b.y, c.y, d.y})};
    } else {
        mStartPlan = view.WorldToPlan(mStart);
        mEndPlan = view.WorldToPlan(mEnd);
        r = Normalised(RECT{mStartPlan.x, mStartPlan.y, mEndPlan.x, mEndPlan.y});
    }
    RECT pixels;
    // The pixel margin is turned into logical units at this place in the plan; if that fails, the
    // bare number is used. The paint rectangle then grows by the same amount again, twice the
    // margin in all.
    const LONG grow = view.MarkerRectToLogical(POINT{r.left, r.top}, kPlanMargin, pixels)
                          ? std::abs(pixels.right - pixels.left) / 2
                          : kPlanMargin;
    mScreenRect = RECT{r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
    mPaintRect = RECT{mScreenRect.left - grow, mScreenRect.top - grow, mScreenRect.right + grow,
                      mScreenRect.bottom + grow};
    if (mDoc != nullptr && mDoc->mIn3DMode)
        mFlags |= qvx::kFlagPrepared3D;
}

// ------------------------------------------------------------------------------------------- plan

int WZMath::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    // Written as a negated comparison so that a radius that is not a number is refused too. Zero
    // tells the caller that nothing was drawn.
    if (dc == nullptr || view.mDrawingPass > 1 || !(std::abs(mBodyRadius) >= 1e-12))
        return 0;
    // The pen and the brush below are locals, so the previous ones must be selected back into the
    // DC before this method returns and destroys them.
    CPen own;
    GetPen(view, nullptr, &own);
    CPen* previousPen = dc->SelectObject(pen != nullptr ? pen : &own);
    const bool textured = mTexture != nullptr && mTexture->HasLoadedTexture() && mUntexturedColor != 0xFFFFFFFFu;
    CBrush fill(AdjustColor(view, textured ? mUntexturedColor : mColor) & 0xFFFFFF);
    CBrush* previousBrush = dc->SelectObject(&fill);
    const POINT scroll = view.mScrollOrigin;
    const auto toPlan = [&](const WZVector3& p) {
        const POINT q = view.WorldToPlan(p);
        return POINT{q.x - scroll.x, q.y - scroll.y};
    };
    const POINT centre = toPlan(mBodyCentre);
    if (mBodyKind == kSphere || mBodyKind == kDisk) {
        // A disk shows its second radius, as the plan always has.
        const double r = mBodyKind == kDisk ? mRadius2 : mBodyRadius;
        // The radius in plan units is measured by converting a second point, r along world x.
        // Adding both differences works whether that offset lands on the plan's x or y, and the
        // minimum of 1 keeps a tiny body visible.
        const POINT edge = toPlan(mBodyCentre + WZVector3(std::abs(r), 0.0, 0.0));
        const LONG pr = std::max<LONG>(1, std::abs(edge.x - centre.x) + std::abs(edge.y - centre.y));
        dc->Ellipse(centre.x - pr, centre.y - pr, centre.x + pr, centre.y + pr);
    } else if (mBodyKind == kRing) {
        // The rim points are turned in space before conversion, using the matrix columns for local
        // x and y, so a tilted ring appears as an ellipse.
        double gl[16];
        OrientationMatrix(gl);
        const auto rim = [&](double radius, int i, int n) {
            const double a = 2.0 * qvx::kPi * i / n;
            const double x = radius * std::cos(a), y = radius * std::sin(a);
            return toPlan(mBodyCentre + WZVector3(gl[0] * x + gl[4] * y, gl[1] * x + gl[5] * y, gl[2] * x + gl[6] * y));
        };
        const int n = std::clamp(SegmentCount(view), 4, kMaxListSegments);
        std::vector<POINT> inner, outer;
        // Runs to n inclusive: the last point repeats the first and closes both circles.
        for (int i = 0; i <= n; ++i) {
            inner.push_back(rim(mRadius2, i, n));
            outer.push_back(rim(mBodyRadius, i, n));
        }
        // The quads are filled without a pen, or each segment border would show as a line across
        // the ring. The frame pen returns for the two circles, before this one is destroyed.
        CPen none(PS_NULL, 0, COLORREF{0});
        CPen* framePen = dc->SelectObject(&none);
        for (int i = 1; i <= n; ++i) {
            const POINT quad[4] = {inner[i - 1], outer[i - 1], outer[i], inner[i]};
            dc->Polygon(quad, 4);
        }
        dc->SelectObject(framePen);
        dc->Polyline(inner.data(), static_cast<int>(inner.size()));
        dc->Polyline(outer.data(), static_cast<int>(outer.size()));
    } else if (mBodyKind == kCylinder) {
        // The plan outline of the body along its axis, as wide as its larger radius.
        const WZVector3 d = mEnd - mStart;
        // The side vector is the plan direction turned a quarter and scaled to w: for (3, 4) and w
        // = 2 it is (-1.6, 1.2). An upright cylinder has no plan direction, so x is taken and the
        // division by zero avoided.
        const double length = std::hypot(d.x, d.y);
        const double w = std::max(std::abs(mBodyRadius), std::abs(mRadius2));
        const WZVector3 side = length > 1e-12 ? WZVector3(-d.y / length * w, d.x / length * w, 0.0)
                                              : WZVector3(w, 0.0, 0.0);
        const POINT outline[4] = {toPlan(mStart + side), toPlan(mEnd + side), toPlan(mEnd - side),
                                  toPlan(mStart - side)};
        dc->Polygon(outline, 4);
    }
    dc->SelectObject(previousBrush);
    dc->SelectObject(previousPen);
    return 1;
}

// ------------------------------------------------------------------------------------------- 3D

void WZMath::DrawQuadric(int n) const
{
    GLUquadric* q = Quadric();
    if (q == nullptr)
        return;
    gluQuadricDrawStyle(q, GLU_FILL);
    gluQuadricNormals(q, mSmoothShade ? GLU_SMOOTH : GLU_FLAT);
    gluQuadricOrientation(q, mLightFromInside ? GLU_INSIDE : GLU_OUTSIDE);
    gluQuadricTexture(q, mTexture != nullptr && mTexture->HasLoadedTexture() ? GL_TRUE : GL_FALSE);
    // This may run twice, for the faces and for the grid, so it must leave the matrix and the
    // orientation as it found them. With n = 24 a sphere gets 12 stacks, and a disk or cylinder 6
    // divisions along its radius or length.
    const auto shape = [&] {
        switch (mBodyKind) {
        case kSphere: gluSphere(q, mBodyRadius, n, n / 2); break;
        case kDisk: gluDisk(q, std::abs(mRadius2), std::abs(mBodyRadius), n, std::max(1, n / 4)); break;
        default: {
            const double length = WZVector3::Distance(mStart, mEnd);
            gluCylinder(q, mBodyRadius, mRadius2, length, n, n > 11 ? n / 4 : 2);
            // gluDisk faces along +z, but the base has to face the other way, so the orientation
            // is reversed for this cap only. Both caps sit slightly inside the wall's ends.
            if (mCloseStart) {
                gluQuadricOrientation(q, mLightFromInside ? GLU_OUTSIDE : GLU_INSIDE);
                glTranslated(0.0, 0.0, 0.0001);
                gluDisk(q, 0.0, std::abs(mBodyRadius), n, 1);
                glTranslated(0.0, 0.0, -0.0001);
                gluQuadricOrientation(q, mLightFromInside ? GLU_INSIDE : GLU_OUTSIDE);
            }
            if (mCloseEnd) {
                glTranslated(0.0, 0.0, length - 0.00001);
                gluDisk(q, 0.0, std::abs(mRadius2), n, 1);
                glTranslated(0.0, 0.0, -(length - 0.00001));
            }
        }
        }
    };
    shape();
    // The second run draws the same shape as untextured lines in the line colour. The style goes
    // back to filled afterwards because the quadric is shared.
    if (mShowGrid) {
        gluQuadricTexture(q, GL_FALSE);
        gluQuadricDrawStyle(q, GLU_LINE);
        const COLORREF pen = GetLineColor();
        glColor3ub(GetRValue(pen), GetGValue(pen), GetBValue(pen));
        shape();
        gluQuadricDrawStyle(q, GLU_FILL);
    }
}

// Two faces, each a strip between the circles (a fan from the centre without a hole); the
// normal's length is the brightness, so it scales the lighting. Each face turns counter-clockwise
// seen from its own side: the second strip emits outer before inner, the second fan runs back.
void WZMath::DrawRing(int n) const
{
    // Both faces lie in the same plane, so where neither is culled the second has equal depth and
    // would fail under GL_LESS.
    glDepthFunc(GL_LEQUAL);
    for (int face = 0; face < 2; ++face) {
        const double sign = face == 0 ? -1.0 : 1.0;
        // The length counts only while GL_NORMALIZE is off, which DrawBody sees to before calling
        // this.
        glNormal3d(0.0, 0.0, sign * mBrightness);
        const bool fan = mRadius2 <= 1e-7;
        glBegin(fan ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP);
        if (fan) {
            glTexCoord2d(0.0, 0.0);
            glVertex3d(0.0, 0.0, 0.0);
        }
        for (int i = 0; i <= n; ++i) {
            // The texture coordinate follows step, not i, so the reversed fan keeps the same
            // texture position at each angle.
            const double step = face == 0 || !fan ? i : n - i;
            const double a = -2.0 * qvx::kPi * step / n;
            const double c = std::cos(a), s = std::sin(a), t = step / n;
            if (!fan && face == 0) {
                glTexCoord2d(0.0, t);
                glVertex3d(mRadius2 * c, mRadius2 * s, 0.0);
            }
            glTexCoord2d(1.0, t);
            glVertex3d(mBodyRadius * c, mBodyRadius * s, 0.0);
            if (!fan && face == 1) {
                glTexCoord2d(0.0, t);
                glVertex3d(mRadius2 * c, mRadius2 * s, 0.0);
            }
        }
        glEnd();
    }
    glDepthFunc(GL_LESS);
}

void WZMath::Draw3D(CDrawContext& view, int /*mode*/, COLORREF /*colour*/)
{
    if (mFacets < 4 || mBodyRadius <= 1e-10 || mBodyKind > kCylinder)
        return;
    // The minimum count and far distance must be set before SegmentCount is asked; a far distance
    // of zero means they have not been.
    if ((mFlags & qvx::kFlagPrepared3D) == 0 || mFarDistance2 <= 0.0)
        PrepareFor3D();
    // See-through bodies wait for the view's sorted pass, which draws them after everything else.
    if (GetOpacity() != 255 && !view.mDeferredSwitch && !view.mPicking) {
        // The queued body comes back with the view's deferred switch set and then passes this
        // test. Picking draws at once, without the queue.
        QueueTransparent(view);
        return;
    }
    mFieldOfViewDegrees = ProjectionFieldOfView(mFieldOfViewDegrees);
    const int n = SegmentCount(view);
    // A list holds the geometry for one segment count, so another count makes it stale.
    if (n != mListSegments) {
        mListSegments = n;
        MarkDisplayListStale();
    }
    glPushMatrix();
    // The body's position then acts as an offset from the eye. This stays outside the display
    // list, because the eye moves while the recorded geometry does not.
    if (mFollowCamera)
        glTranslated(view.mEyePoint.x, view.mEyePoint.y, view.mEyePoint.z);
    qvx::DrawThroughOwnList(*this, view, [&] { DrawBody(view, n); });
    glPopMatrix();
}

void WZMath::DrawBody(CDrawContext& view, int n) const
{
    // A textured body is drawn in white so that its own colour does not tint the texture.
    const bool textured = mTexture != nullptr && mTexture->HasLoadedTexture();
    if (textured)
        mTexture->Bind(view, false);
    const COLORREF c = textured ? 0xFFFFFF : AdjustColor(view, mColor);
    // The sorted pass has blending on; the alpha says how much of the body shows.
    glColor4ub(GetRValue(c), GetGValue(c), GetBValue(c), static_cast<GLubyte>(GetOpacity()));
    // Faces are culled as the body says, then as the view (its group) had them.
    const bool cull = mCullBackFaces != 0;
    // The state is touched only where body and view differ, and the same test after drawing puts
    // the view's setting back for whatever is drawn next.
    if (cull != view.mCullFace) {
        if (cull)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
    }
    double orientation[16];
    OrientationMatrix(orientation);
    // gluCylinder builds from the local origin along z, so a cylinder is placed by its start. The
    // move comes before the rotation, which therefore turns the body about that point.
    const WZVector3& at = mBodyKind == kCylinder ? mStart : mBodyCentre;
    glTranslated(at.x, at.y, at.z);
    glMultMatrixd(orientation);
    // Flattening changes the length of the normals, so OpenGL renormalises them. A ring switches
    // this off again to keep brightness in its normals.
    glEnable(GL_NORMALIZE);
    glShadeModel(mSmoothShade ? GL_SMOOTH : GL_FLAT);
    if (mBodyKind == kRing) {
        glDisable(GL_NORMALIZE);
        DrawRing(n);
    } else {
        DrawQuadric(n);
    }
    glShadeModel(GL_SMOOTH);
    glDisable(GL_NORMALIZE);
    if (cull != view.mCullFace) {
        if (view.mCullFace)
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
    }
    if (textured)
        mTexture->Unbind(view);
}
