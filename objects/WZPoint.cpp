/*
 * Implements a point object and two marker variants of it: placing with the mouse, moving, drawing
 * in plan and 3D, storing, and editing in a property grid. The position lives in mStart, and mEnd
 * is kept equal to it. GetBounds derives the plan point, rectangles and bounding sphere from
 * mStart, so it has to run after a change before hit tests or painting rely on them. Coordinates
 * typed for a template go into one shared lock, which OnPlanDrag applies to the points it places.
 * Plain points share a single OpenGL display list held by the document.
 */
#include "objects/WZPoint.h"

#include "objects/ByteBuffer.h"
#include "objects/ObjectHelpers.h"
#include "objects/PlanRect.h"
#include "objects/PointPropertyPage.h"
#include "objects/WZLayer.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

// MFC writes the class name and this schema number into an archive and creates the object through
// its default constructor on loading. Changing a name or number makes stored objects unreadable to
// that mechanism.
IMPLEMENT_SERIAL(WZPoint, CObject, 2)
IMPLEMENT_SERIAL(WZOrigin, WZPoint, 1)
IMPLEMENT_SERIAL(WZReferencePoint, WZPoint, 1)

CoordinateLock& TheCoordinateLock()
{
    // One lock serves the whole program, created on first use. Its entries are indexed by property
    // row: 2 for X, 3 for Y and 4 for Z.
    static CoordinateLock lock;
    return lock;
}

namespace {

constexpr double kCoordinateLimit = 1e10;

// Written as a negated "all within limits" so that NaN counts as out of range: NaN < 1e10 is
// false, and the result is true.
bool OutOfRange(const WZVector3& p)
{
    return !(std::fabs(p.x) < kCoordinateLimit && std::fabs(p.y) < kCoordinateLimit &&
             std::fabs(p.z) < kCoordinateLimit);
}

// Expects a normalised rectangle; with left greater than right, a positive amount would first
// shrink it.
RECT Grown(RECT r, int by)
{
    return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

void ReadPosition(CArchive& ar, WZVector3& p)
{
    ar >> p.x >> p.y >> p.z;
}

void WritePosition(CArchive& ar, const WZVector3& p)
{
    ar << p.x << p.y << p.z;
}

} // namespace

// ------------------------------------------------------------------------------------------- WZPoint

void WZPoint::InitPoint(IDocumentModel* doc)
{
    // Shared by the constructors that do not copy. Without a document the style stays as the base
    // class set it; with one, the template style is clamped to the known range before it is
    // narrowed to a byte.
    mKind = qvx::kKindPoint;
    if (doc != nullptr)
        mStyle = static_cast<BYTE>(std::clamp(doc->Services().PointTemplateStyle(*doc), 0, qvx::kMaxStyle));
    mEnd = mStart;
    mFlags2 |= qvx::kFlag2SimpleDrawing;
    mFlags &= static_cast<unsigned short>(~qvx::kFlagTrack);
}

WZPoint::WZPoint(IDocumentModel* doc) : WZObject(doc)
{
    InitPoint(doc);
}

WZPoint::WZPoint() : WZObject()
{
    InitPoint(nullptr);
}

// Inside a constructor this call resolves to WZPoint::CopyFrom even when a derived object is being
// built, so a derived class has to copy its own fields.
WZPoint::WZPoint(const WZPoint& source) : WZObject()
{
    CopyFrom(&source);
}

// Only plain points get a name here; the derived kinds return an empty string.
CString WZPoint::TemplateDisplayName() const
{
    if (mKind != qvx::kKindPoint)
        return CString();
    switch (DrawingEntrySubItem()) {
    case 32: return CString("Reference Point");
    case 33: return CString("Light");
    case 53: return CString("View Point");
    default: return CString("Point");
    }
}

// The source can be any kind of object, so the track flag is cleared after the base copy, not
// before it.
void WZPoint::CopyFrom(const WZObject* source)
{
    WZObject::CopyFrom(source);
    mFlags &= static_cast<unsigned short>(~qvx::kFlagTrack);
}

// Only mStart follows the base record in the file. mEnd is rebuilt from it on loading.
void WZPoint::Serialize(CArchive& ar)
{
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        WritePosition(ar, mStart);
        return;
    }
    ReadPosition(ar, mStart);
    mEnd = mStart;
}

// A point has no ends to clamp to, so clamp plays no part.
double WZPoint::Distance2D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(WZVector3::PlanDistanceSq(mStart, p));
}

// Puts the spot on the other object that is nearest to this point into out, yet the result is 0 in
// every case. With a null other, out is left untouched.
int WZPoint::Intersect(WZVector3& out, WZObject* other, BOOL inside)
{
    if (other != nullptr)
        other->NearestPointOnObject(out, mStart);
    return 0;
}

// The cached mid point and sphere centre move along, but the screen rectangles stay as they were
// until the next GetBounds.
void WZPoint::Translate(const WZVector3& v)
{
    mStart += v;
    mEnd = mStart;
    mMid += v;
    mCenter += v;
}

void WZPoint::Translate2D(double dx, double dy)
{
    for (WZVector3* p : {&mStart, &mEnd, &mMid, &mCenter}) {
        p->x += dx;
        p->y += dy;
    }
}

// Dividing by the zoom turns pixels into world units: 10 pixels at zoom 2 move the point by 5.
void WZPoint::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    const double z = view.Zoom();
    Translate2D(dx / z, dy / z);
}

// Scales the distance from the centre: factor 2 about x = 1 takes x = 3 to 5. Without a centre
// nothing happens. The single-axis versions then use the point's own coordinate, which also leaves
// it in place.
void WZPoint::ScaleAbout(double factor, const WZVector3* center)
{
    if (center == nullptr)
        return;
    mStart = *center + (mStart - *center) * factor;
    mEnd = mStart;
}

void WZPoint::ScaleX(double factor, const WZVector3* center)
{
    const double c = center ? center->x : mStart.x;
    mStart.x = c + (mStart.x - c) * factor;
    mEnd = mStart;
}

void WZPoint::ScaleY(double factor, const WZVector3* center)
{
    const double c = center ? center->y : mStart.y;
    mStart.y = c + (mStart.y - c) * factor;
    mEnd = mStart;
}

void WZPoint::ScaleZ(double factor, const WZVector3* center)
{
    const double c = center ? center->z : mStart.z;
    mStart.z = c + (mStart.z - c) * factor;
    mEnd = mStart;
}

// Only the widths set the factor: going from 100 to 150 scales by 1.5 in all three axes. An old
// width of 0 is skipped because it would divide by zero.
void WZPoint::ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center)
{
    const double oldWidth = oldRect.right - oldRect.left;
    if (oldWidth == 0.0)
        return;
    ScaleAbout((newRect.right - newRect.left) / oldWidth, center);
}

// Reflects about the plane x = p.x: with p.x = 10, x = 4 becomes 16. Unlike the scaling methods,
// the mirror methods refresh the plan bounds themselves.
void WZPoint::MirrorX(const WZVector3& p)
{
    mStart.x = 2.0 * p.x - mStart.x;
    mEnd = mStart;
    RefreshPlanBounds();
}

void WZPoint::MirrorY(const WZVector3& p)
{
    mStart.y = 2.0 * p.y - mStart.y;
    mEnd = mStart;
    RefreshPlanBounds();
}

void WZPoint::MirrorZ(const WZVector3& p)
{
    mStart.z = 2.0 * p.z - mStart.z;
    mEnd = mStart;
    RefreshPlanBounds();
}

void WZPoint::RotateZ(const WZRotation& r)
{
    // Both differences are taken before mStart changes, since the new y also needs the old x. With
    // cosine 0 and sine 1 about the origin, (1, 0) becomes (0, 1).
    const double dx = mStart.x - r.center.x;
    const double dy = mStart.y - r.center.y;
    mStart.x = r.center.x + dx * r.cosine - dy * r.sine;
    mStart.y = r.center.y + dx * r.sine + dy * r.cosine;
    mEnd = mStart;
}

void WZPoint::RotateX(const WZRotation& r)
{
    mStart = RotatePointX(mStart, r.center, r.cosine, r.sine);
    mEnd = mStart;
}

void WZPoint::RotateY(const WZRotation& r)
{
    mStart = RotatePointY(mStart, r.center, r.cosine, r.sine);
    mEnd = mStart;
}

// The sphere centre is transformed as well, while the radius keeps its value.
void WZPoint::TransformByMatrix(const WZMatrix& m)
{
    WZMatrix::TransformPoint(mStart, m);
    WZMatrix::TransformPoint(mCenter, m);
    mEnd = mStart;
}

// Plan point, the sphere of the plan rectangle and the mid point: the steps every point class shares.
void WZPoint::PlanPointAndSphere(const CDrawContext& view, bool updateSphere)
{
    // Needs an up-to-date mScreenRect, so callers set that first. In 3D mode the sphere is left
    // alone.
    if (updateSphere && (mDoc == nullptr || !mDoc->mIn3DMode)) {
        const double z = view.Zoom();
        const RECT r = Normalised(mScreenRect);
        const double cx = (r.left + r.right) * 0.5 / z;
        const double cy = (r.top + r.bottom) * 0.5 / z;
        const int direction = view.mViewDirection;
        // The rectangle's two axes become the two world axes seen in this view: y and z for 0 and
        // 3, x and y for 2 and 5, otherwise x and z. The remaining coordinate is 0.
        if (direction == 0 || direction == 3)
            mCenter = WZVector3(0.0, cx, cy);
        else if (direction == 2 || direction == 5)
            mCenter = WZVector3(cx, cy, 0.0);
        else
            mCenter = WZVector3(cx, 0.0, cy);
        // The radius is half the diagonal: a rectangle of 60 by 80 at zoom 1 gives halves of 30
        // and 40 and a radius of 50.
        const double hw = (r.right - r.left) * 0.5 / z;
        const double hh = (r.bottom - r.top) * 0.5 / z;
        mRadiusSq = hw * hw + hh * hh;
        mRadius = std::sqrt(mRadiusSq);
    }
    // The mid point is recomputed only on request, and the request is cleared here.
    if (mFlags & qvx::kFlagMidPending) {
        mFlags &= static_cast<unsigned short>(~qvx::kFlagMidPending);
        GetMidPoint(mMid);
    }
}

// Each step feeds the next: mStart gives the plan point, that gives the marker rectangle, and that
// gives the paint rectangle and the sphere. While the document has its 3D bounds frozen, nothing
// changes.
void WZPoint::GetBounds(const CDrawContext& view)
{
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    if (OutOfRange(mStart)) {
        mStart.x = 2.5;
        mStart.y = 2.5;
    }
    mStartPlan = view.WorldToPlan(mStart);
    mEnd = mStart;
    mScreenRect = MarkerRect(view, mStartPlan);
    mPaintRect = Grown(mScreenRect, 10);
    PlanPointAndSphere(view, true);
}

// The fallback rectangle reaches 3 sizes left, right and up but 4 down: size 2 gives 6, 6, 6 and 8
// units. With the marker switch on, it grows by 30 on each side, except for handles.
RECT WZPoint::MarkerRect(const CDrawContext& view, POINT p) const
{
    const int s = GetMarkerSize();
    RECT r;
    if (mDoc == nullptr || mDoc->mIn3DMode || !view.MarkerRectToLogical(p, s, r))
        r = RECT{p.x - 3 * s, p.y - 3 * s, p.x + 3 * s, p.y + 4 * s};
    r = Normalised(r);
    if (mKind != qvx::kKindHandle && mDoc != nullptr && mDoc->mMarkerSwitch)
        r = Grown(r, 30);
    return r;
}

int WZPoint::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr)
        return 0;
    if (view.mDrawingPass > 1 || view.mViewMode == 5)
        return 0;
    if (IsTemplate())
        return 0;
    CPen own;
    // GetPen takes the style from the object, so style 0 is put in place for this one call and
    // restored right after it.
    const BYTE style = mStyle;
    mStyle = 0;
    GetPen(view, nullptr, &own);
    mStyle = style;
    // The previous pen has to be selected again before own is destroyed at the end of the method,
    // because GDI cannot delete a pen that is still selected.
    CPen* previous = dc->SelectObject(pen != nullptr ? pen : &own);
    const POINT scroll = view.mScrollOrigin;
    // In the drawing view's own mapping: other views keep theirs.
    const RECT r = MarkerRect(view, view.WorldToPlan(mStart));
    const bool preview = view.mPreviewA || view.mPreviewB;
    if (!preview && mStyle == 0) {
        // The fifth corner repeats the first to close the outline. Polyline goes straight to the
        // device context, so the scroll origin is subtracted here.
        const POINT outline[5] = {{r.left - scroll.x, r.top - scroll.y}, {r.right - scroll.x, r.top - scroll.y},
            {r.right - scroll.x, r.bottom - scroll.y}, {r.left - scroll.x, r.bottom - scroll.y},
            {r.left - scroll.x, r.top - scroll.y}};
        dc->Polyline(outline, 5);
    }
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    // A preview gets a stroke one unit long, practically a dot; otherwise the stroke is 24 units
    // long and centred in the rectangle.
    view.DrawLine2D(dc, preview ? cx : cx - 12, cy, preview ? cx + 1 : cx + 12, cy);
    dc->SelectObject(previous);
    return 1;
}

// The list belongs to the document and serves all its points, so the document has to be told as
// well as this object.
void WZPoint::MarkDisplayListStale()
{
    mFlags3 |= qvx::kFlag3ListStale;
    if (mDoc != nullptr)
        mDoc->mPointListStale = true;
}

// Removes the list shared by all points of the document, not just this one's drawing. Setting the
// number to 0 makes Draw3D build a new list when it next may.
void WZPoint::DeleteDisplayList()
{
    WZObject::DeleteDisplayList();
    if (mDoc == nullptr || mDoc->mPointDisplayList == 0)
        return;
    glDeleteLists(mDoc->mPointDisplayList, 1);
    mDoc->mPointDisplayList = 0;
}

void WZPoint::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    IDocumentModel* d = mDoc;
    if (d == nullptr)
        return;
    if ((HasInvisibleLines() && !d->mMarkerSwitch) || view.mViewMode == 5)
        return;
    // Position, marker scale and rotation are applied outside the list, which holds the marker
    // around its own origin. That is what lets one list serve points at different places. Both
    // ways out below must pop this matrix.
    glPushMatrix();
    glTranslated(mStart.x, mStart.y, mStart.z);
    qvx::ScaleMarkerToViewPlane(view);
    ApplyViewRotation(view);
    SetGlColor(view, colour);
    // A picture drawn on a context of its own has no lists: the shared list is the window's.
    if (d->mPointDisplayList != 0 && !view.mCompiling && !view.mNoListState && !d->mPointListStale &&
        !IsDisplayListStale()) {
        // In picking mode the object number goes onto the OpenGL name stack, so that a hit can be
        // traced back to this point.
        if (view.mPicking)
            glPushName(static_cast<GLuint>(mNumber));
        glCallList(d->mPointDisplayList);
        if (view.mPicking)
            glPopName();
        glPopMatrix();
        return;
    }
    if (view.mPicking)
        glPushName(static_cast<GLuint>(mNumber));
    bool compiling = false;
    // A list is built only when none exists or it is stale, and not while picking or while another
    // list is being compiled, since OpenGL does not allow nested glNewList calls.
    // GL_COMPILE_AND_EXECUTE also draws the marker this time.
    if ((d->mPointDisplayList == 0 || d->mPointListStale) && !view.mPicking && !view.mCompiling && !view.mNoListState) {
        if (d->mPointDisplayList == 0)
            d->mPointDisplayList = glGenLists(1);
        // glGenLists returns 0 when it fails; the marker is then drawn directly without a list.
        if (d->mPointDisplayList != 0) {
            glNewList(d->mPointDisplayList, GL_COMPILE_AND_EXECUTE);
            compiling = true;
        }
        d->mPointListStale = false;
    }
    mFlags3 &= static_cast<BYTE>(~qvx::kFlag3ListStale);
    if (d->mMarkerSwitch) {
        glNormal3d(0.0, 0.0, 1.0);
        if (mStyle == 0) {
            glBegin(GL_LINE_LOOP);
            glVertex3d(-3.0, 3.0, 0.0);
            glVertex3d(3.0, 3.0, 0.0);
            glVertex3d(3.0, -3.0, 0.0);
            glVertex3d(-3.0, -3.0, 0.0);
            glEnd();
        }
    } else {
        SetGlColor(view, colour);
    }
    glBegin(GL_POINTS);
    glVertex3d(0.0, 0.0, 0.0);
    glEnd();
    if (compiling)
        glEndList();
    glPopMatrix();
    if (view.mPicking)
        glPopName();
}

// A press is handled as the first drag step. Clearing the feedback bit tells OnPlanDrag that
// nothing is on screen yet and that an alt snap must find an object.
int WZPoint::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (mDoc != nullptr)
        mDoc->AssignObjectNumber(this, FALSE, nullptr);
    mFlags2 &= static_cast<unsigned short>(~qvx::kFlag2FeedbackDrawn);
    return OnPlanDrag(view, code, dc, flags, x, y);
}

int WZPoint::OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    const WZVector3 at = view.ToolPointToWorld(x, y);
    const double px = at.x;
    const double py = at.y;
    const int subItem = mDoc ? mDoc->Services().CurrentSubItem(*mDoc) : 0;
    const bool alt = mDoc != nullptr && mDoc->Services().IsAltHeld();
    // Goes over the earlier feedback while mStart still holds the position it was drawn for. Bit
    // 0x8000 in flags suppresses this.
    if (dc != nullptr && (mFlags2 & qvx::kFlag2FeedbackDrawn) && !(flags & 0x8000))
        DrawFeedback(view, sFeedbackColour, dc);
    WZVector3 position(px, py, mLayer ? mLayer->mDefaultElevation : 0.0);
    // Alt on the first step, or sub-item 9 on any step, demands an object under the pointer that
    // is not a plain point. Otherwise the step ends with a beep, and the position stays unchanged.
    if ((alt && !(mFlags2 & qvx::kFlag2FeedbackDrawn)) || subItem == 9) {
        WZObject* under = mDoc ? mDoc->FindObjectAt(view, WZVector3(px, py, 0.0)) : nullptr;
        if (under == nullptr || under->GetKind() == qvx::kKindPoint) {
            if (mDoc != nullptr) {
                mDoc->Services().Beep();
                mDoc->Services().ReleaseCapture();
            }
            return 0;
        }
        if (subItem == 9)
            under->GetMidPoint(position);
        else
            under->ProjectPixelOntoObject(view, position, view.ToolPointToPlan(x, y));
        // mDoc needs no test here, because under can only be non-null when there is a document.
        mDoc->Services().EndHoverHighlight();
        if (alt)
            mDoc->Services().ShowShrinkingCircle(position, 0xFFFF00);
    } else if (alt) {
        // On later steps alt still snaps if something lies under the pointer, but finding nothing
        // is no error: the raw position stands, without grid rounding.
        if (WZObject* under = mDoc ? mDoc->FindObjectAt(view, WZVector3(px, py, 0.0)) : nullptr)
            under->ProjectPixelOntoObject(view, position, view.ToolPointToPlan(x, y));
    } else {
        RoundToGrid(position);
    }
    // Applied after snapping and rounding so that a typed coordinate wins. With X locked at 12.5
    // the point stays at x = 12.5 while y follows the mouse.
    const CoordinateLock& lock = TheCoordinateLock();
    if (lock.fixed[2])
        position.x = lock.value[2];
    if (lock.fixed[3])
        position.y = lock.value[3];
    if (lock.fixed[4])
        position.z = lock.value[4];
    mStart = position;
    if (mDoc != nullptr) {
        mDoc->SetMovedPoint(position);
        mDoc->SetCurrentObject(this, 70);
    }
    // Must follow the change of mStart and come before the new feedback is drawn.
    GetBounds(view);
    if (dc != nullptr)
        DrawFeedback(view, sFeedbackColour, dc);
    // Set even without a device context, because it also tells the next call that this is no
    // longer the first step.
    mFlags2 |= qvx::kFlag2FeedbackDrawn;
    return 0;
}

void WZPoint::OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (mDoc != nullptr)
        mDoc->Services().RefreshDataBar(70, CString());
}

// Rows 0 to 4 are name, layer, X, Y and Z, and each of them returns 5. Any other row returns
// kErrNotFound.
int WZPoint::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    readOnly = (mFlags2 & (qvx::kFlag2ToolFeedback | qvx::kFlag2Template)) != 0;
    const CoordinateLock& lock = TheCoordinateLock();
    const bool fixedSource = IsTemplate() || IsToolFeedback();
    auto coordinate = [&](int index, double own, double offset) {
        // A locked value is shown as typed, without the display offset, because ApplyPropertyEdit
        // stores it in that form.
        if (fixedSource && lock.fixed[index])
            return lock.value[index];
        return own + offset;
    };
    const WZVector3 offset = mDoc ? mDoc->mDisplayOffset : WZVector3();
    switch (row) {
    case 0:
        text = "Name";
        GetDisplayName(value);
        rowKind = 0;
        return 5;
    case 1:
        text = "Layer";
        value = IsTemplate() && mDoc && mDoc->mCurrentLayer ? mDoc->mCurrentLayer->mName
                                                            : (mLayer ? mLayer->mName : CString());
        rowKind = 24;
        return 5;
    case 2:
    case 3:
    case 4: {
        static const char* const names[] = {"X", "Y", "Z"};
        double own = row == 2 ? mStart.x : row == 3 ? mStart.y : mStart.z;
        // A template has no position yet, so its Z row shows the elevation of the current layer.
        if (row == 4 && IsTemplate() && mDoc && mDoc->mCurrentLayer)
            own = mDoc->mCurrentLayer->mDefaultElevation;
        const double off = row == 2 ? offset.x : row == 3 ? offset.y : offset.z;
        text = names[row - 2];
        const double v = coordinate(row, own, off);
        value = mDoc ? mDoc->FormatLength(v) : CString();
        rowKind = 6 + row;
        return 5;
    }
    default: return qvx::kErrNotFound;
    }
}

int WZPoint::ApplyPropertyEdit(int row, const CString& text)
{
    double v = 0.0;
    if (row == 0) {
        v = std::atof(text.GetString());
    } else if (mDoc == nullptr || !mDoc->ParseLength(text, v)) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(5364u, MB_OK);
        return 0;
    }
    // A template is not moved: the value is locked for the points placed later. The row doubles as
    // the index into the lock, so only rows 2 to 4 may be stored.
    if (IsTemplate()) {
        if (row >= 2 && row <= 4) {
            TheCoordinateLock().fixed[row] = true;
            TheCoordinateLock().value[row] = v;
        }
        return 1;
    }
    // The grid shows the coordinate plus the offset, so the offset is taken off again: with an
    // offset of 100, typing 110 stores 10. The rectangles are not recomputed here.
    const WZVector3 offset = mDoc ? mDoc->mDisplayOffset : WZVector3();
    if (row == 2)
        mStart.x = v - offset.x;
    else if (row == 3)
        mStart.y = v - offset.y;
    else if (row == 4)
        mStart.z = v - offset.z;
    mEnd = mStart;
    return 1;
}

int WZPoint::ShowProperties(CPropertySheet* sheet)
{
    if (sheet == nullptr || mDoc == nullptr)
        return IDCANCEL;
    CWZPointPropertyPage page(*this, *mDoc);
    sheet->AddPage(&page);
    const int answer = WZObject::ShowProperties(sheet);
    // The page lives on this stack frame, so it has to leave the sheet before the method returns.
    sheet->RemovePage(&page);
    return answer;
}

// ------------------------------------------------------------------------------------------- WZOrigin

WZOrigin::WZOrigin(IDocumentModel* doc) : WZPoint(doc)
{
    // The base constructor has already set the plain point kind, so the assignment has to come
    // here, after it.
    mKind = qvx::kKindOrigin;
}

WZOrigin::WZOrigin() : WZPoint()
{
    mKind = qvx::kKindOrigin;
}

WZOrigin::WZOrigin(const WZOrigin& source) : WZPoint()
{
    WZObject::CopyFrom(&source);
}

// Against the plan rectangle, so in the document's plan mapping that rectangle was made in.
double WZOrigin::Distance2D(const WZVector3& p, BOOL clamp) const
{
    const POINT plan = PlanContext().WorldToPlan(p);
    // A hit counts only in the middle half of the rectangle. At 206 units wide, 206 / 4 = 51 is
    // cut from each side, leaving the range between p.x - 49 and p.x + 55. The result is 0 for a
    // hit and 999.99 for a miss, not a real distance.
    const RECT r = Normalised(mScreenRect);
    const LONG qx = (r.right - r.left) / 4;
    const LONG qy = (r.bottom - r.top) / 4;
    if (plan.x > r.left + qx && plan.x < r.right - qx && plan.y > r.top + qy && plan.y < r.bottom - qy)
        return 0.0;
    return 999.99;
}

double WZOrigin::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    const double d = Distance2D(p, clamp);
    return d * d;
}

void WZOrigin::GetBounds(const CDrawContext& view)
{
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    if (mDoc != nullptr && mLayer == nullptr)
        mLayer = mDoc->mCurrentLayer;
    // An unusable position, NaN included, is replaced by the middle of the drawing's extent, or by
    // the zero vector without a document.
    if (OutOfRange(mStart)) {
        if (mDoc != nullptr)
            mStart = (mDoc->mDrawingMin + mDoc->mDrawingMax) * 0.5;
        else
            mStart = WZVector3();
    }
    mStartPlan = view.WorldToPlan(mStart);
    mEnd = mStart;
    const POINT p = mStartPlan;
    // Top and bottom are given the wrong way round here, and Normalised puts them in order.
    mScreenRect = Normalised(RECT{p.x - 100, p.y + 100, p.x + 106, p.y - 106});
    PlanPointAndSphere(view, true);
    mPaintRect = mScreenRect;
}

int WZOrigin::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || view.mDrawingPass > 1 || view.mViewMode == 5)
        return 0;
    const POINT scroll = view.mScrollOrigin;
    const POINT p = view.WorldToPlan(mStart);
    if (std::abs(p.x - scroll.x) > 20000 || std::abs(p.y - scroll.y) > 20000)
        return 0;
    if (view.mScrollsByWorldOffset)
        return 0;
    CPen own;
    GetPen(view, nullptr, &own);
    CPen* previous = dc->SelectObject(pen != nullptr ? pen : &own);
    // This works out to p.x - 50 to p.x + 56 across and p.y - 56 to p.y + 50 down, so the cross is
    // centred on p.x + 3 and p.y - 3. The first four strokes form the outline, the last two the
    // cross.
    const int L = p.x - 100 + 50, T = p.y - 106 + 50, R = p.x + 106 - 50, B = p.y + 100 - 50;
    const int cx = L + (R - L) / 2;
    const int cy = B - (B - T) / 2;
    const int lines[6][4] = {{L + 8, T + 9, R - 9, T + 9}, {R - 9, T + 9, R - 9, B + 8}, {R - 9, B + 8, L - 8, B + 8},
        {L - 8, B + 8, L - 8, T + 9}, {cx, T + 9, cx, B - 7}, {R - 9, cy, L + 9, cy}};
    DrawMarkerLines2D(view, dc, lines);
    dc->SelectObject(previous);
    return 1;
}

void WZPoint::DrawMarkerLines2D(const CDrawContext& view, CDC* dc, const int (&lines)[6][4]) const
{
    for (const auto& l : lines)
        view.DrawLine2D(dc, l[0], l[1], l[2], l[3]);
}

// Sizes shrink with the zoom so the marker keeps its size on screen.
void WZPoint::DrawMarker3D(const CDrawContext& view, COLORREF colour, double half, const double (&strokes)[2][4])
{
    // At zoom 2, b is 0.25, so a half size of 100 becomes 25 world units, which is 50 pixels.
    // Other zooms give the same 50 pixels.
    const double b = 0.5 / view.Zoom();
    WZVector3 at = mStart;
    // Works on a copy, so the stored position does not change with the view.
    PlaceAtViewFront(view, at);
    glPushMatrix();
    glTranslated(at.x, at.y, at.z);
    ApplyViewRotation(view);
    SetGlColor(view, colour);
    glBegin(GL_LINE_LOOP);
    glVertex3d(-half * b, half * b, 0.0);
    glVertex3d(half * b, half * b, 0.0);
    glVertex3d(half * b, -half * b, 0.0);
    glVertex3d(-half * b, -half * b, 0.0);
    glEnd();
    glBegin(GL_LINES);
    for (const auto& s : strokes) {
        glVertex3d(s[0] * b, s[1] * b, 0.0);
        glVertex3d(s[2] * b, s[3] * b, 0.0);
    }
    glEnd();
    glPopMatrix();
}

void WZOrigin::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    if (mDoc == nullptr || view.mViewMode == 5 || !mDoc->mMarkerSwitch)
        return;
    // A cross through the square.
    const double strokes[2][4] = {{-200, 0, 200, 0}, {0, -200, 0, 200}};
    DrawMarker3D(view, colour, 100, strokes);
}

// ------------------------------------------------------------------------------------------- WZReferencePoint

WZReferencePoint::WZReferencePoint(IDocumentModel* doc) : WZPoint(doc)
{
    mKind = qvx::kKindReferencePoint;
}

WZReferencePoint::WZReferencePoint() : WZPoint()
{
    mKind = qvx::kKindReferencePoint;
}

WZReferencePoint::WZReferencePoint(const WZReferencePoint& source) : WZPoint()
{
    CopyFrom(&source);
}

// The name is copied only from another reference point; other sources leave the current name in
// place.
void WZReferencePoint::CopyFrom(const WZObject* source)
{
    WZPoint::CopyFrom(source);
    if (const WZReferencePoint* s = dynamic_cast<const WZReferencePoint*>(source))
        mName = s->mName;
}

// The name follows the position in the file, so the base call has to come first in both
// directions.
void WZReferencePoint::Serialize(CArchive& ar)
{
    WZPoint::Serialize(ar);
    if (ar.IsStoring())
        ar << mName;
    else
        ar >> mName;
}

// Appends the name behind the base image. If that fails, the buffer goes back to its length on
// entry, which removes the base image as well.
int WZReferencePoint::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    if (!WZObject::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    if (buffer.PushString(mName))
        return 1;
    buffer.Truncate(before);
    return 0;
}

const BYTE* WZReferencePoint::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZObject::ReadState(pos, end);
    // The name is read into a local and assigned only when it was read completely.
    CString name;
    p = ReadCountedString(p, end, name);
    if (p != nullptr)
        mName = name;
    return p;
}

void WZReferencePoint::GetBounds(const CDrawContext& view)
{
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    mStartPlan = view.WorldToPlan(mStart);
    mEnd = mStart;
    const POINT p = mStartPlan;
    // The marker extends 87 units one way and 100 the other, so the rectangle is 187 units on a
    // side. The sphere below is derived from it.
    mScreenRect = Normalised(RECT{p.x - 87, p.y + 87, p.x + 100, p.y - 100});
    mPaintRect = mScreenRect;
    PlanPointAndSphere(view, true);
}

int WZReferencePoint::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || view.mDrawingPass > 1)
        return 0;
    CPen own;
    GetPen(view, nullptr, &own);
    CPen* previous = dc->SelectObject(pen != nullptr ? pen : &own);
    if (!view.mScrollsByWorldOffset) {
        const POINT p = view.WorldToPlan(mStart);
        // The square runs from p.x - 44 to p.x + 51 and from p.y - 51 to p.y + 44 before the small
        // shifts in the table. The two diagonals ignore it and span the wider range from -87 to
        // +94.
        const int L = p.x - 87 + 43, T = p.y - 94 + 43, R = p.x + 94 - 43, B = p.y + 87 - 43;
        const int lines[6][4] = {{L + 8, T + 9, R, T + 9}, {R, T + 9, R, B}, {R, B, L - 8, B}, {L - 8, B, L - 8, T + 9},
            {p.x - 87, p.y - 94, p.x + 94, p.y + 87}, {p.x + 94, p.y - 94, p.x - 87, p.y + 87}};
        DrawMarkerLines2D(view, dc, lines);
    }
    dc->SelectObject(previous);
    return 1;
}

void WZReferencePoint::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    if (mDoc == nullptr || !mDoc->mMarkerSwitch)
        return;
    // Diagonals through the square.
    const double strokes[2][4] = {{-175, 175, 175, -175}, {175, 175, -175, -175}};
    DrawMarker3D(view, colour, 87.5, strokes);
}
