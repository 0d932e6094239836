/*
 * Creates, numbers and draws the markers placed on points of an edited object. The constructor
 * with a document parameter takes a free entry from a table shared by the process, and the
 * destructor gives it back, so numbers are reused during a run. Place sets the position, computes
 * the bounds, draws, and then registers the handle with the document. GetBounds has to run before
 * Draw2D or Draw3D, because both read the rectangles it stores. A handle with a linked object and
 * a colour other than kHandleColour also gets a connecting line in both views.
 */
#include "objects/WZHandle.h"

#include "objects/ObjectHelpers.h"

#include <GL/gl.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>

IMPLEMENT_SERIAL(WZHandle, WZPoint, 1)

namespace {

bool sTable[WZHandle::kTableSize] = {};
std::atomic<int> sLiveHandles{0};

// Returns the lowest free entry. The search starts at 1 because 0 means that no entry is held, so
// 2047 handles can hold one at a time; after that it returns 0.
int TakeEntry()
{
    for (int i = 1; i < WZHandle::kTableSize; ++i) {
        if (!sTable[i]) {
            sTable[i] = true;
            return i;
        }
    }
    return 0;
}

} // namespace

WZHandle::WZHandle(IDocumentModel* doc) : WZPoint(doc)
{
    ++sLiveHandles;
    mKind = qvx::kKindHandle;
    mColor = kHandleColour;
    mTableEntry = TakeEntry();
    // Entry 5 gives the number -5. When the table is full, the document assigns the number
    // instead, and without a document the number stays as the base class set it.
    if (mTableEntry != 0)
        mNumber = -mTableEntry;
    else if (doc != nullptr)
        doc->AssignObjectNumber(this, TRUE, nullptr);
}

// Takes no table entry. Serialization creates objects through this constructor.
WZHandle::WZHandle() : WZPoint()
{
    ++sLiveHandles;
    mKind = qvx::kKindHandle;
    mColor = kHandleColour;
}

// A copy keeps the source's number but not its table entry: deleting the copy must not free an
// entry the source still holds.
WZHandle::WZHandle(const WZHandle& source) : WZPoint()
{
    ++sLiveHandles;
    CopyFrom(&source);
}

WZHandle& WZHandle::operator=(const WZHandle& source)
{
    // The target keeps its own table entry, since CopyFrom does not touch mTableEntry.
    CopyFrom(&source);
    return *this;
}

WZHandle::~WZHandle()
{
    ReleaseTableEntry();
    --sLiveHandles;
}

bool WZHandle::AnyAlive()
{
    return sLiveHandles.load() != 0;
}

// Setting the entry to 0 lets this run again without freeing a slot that another handle has taken
// since.
void WZHandle::ReleaseTableEntry()
{
    if (mTableEntry > 0 && mTableEntry < kTableSize)
        sTable[mTableEntry] = false;
    mTableEntry = 0;
}

// A copy starts with value 0 and without a link, so it draws no connecting line and does not refer
// to the source's linked object.
void WZHandle::CopyFrom(const WZObject* source)
{
    WZObject::CopyFrom(source);
    mValue = 0;
    mLinkedObject = nullptr;
}

void WZHandle::GetBounds(const CDrawContext& view)
{
    WZPoint::GetBounds(view);
    // Keeps the marker's own rectangle before mScreenRect grows. The selected outline and the 3D
    // size use this one.
    mMarkerRect = mScreenRect;
    if (mLinkedObject == nullptr || mColor == kHandleColour)
        return;
    // For a linked handle, mScreenRect is widened to cover the linked object. The inner min and
    // max allow for flipped rectangles: a marker from 10 to 20 and an object with left 50 and
    // right 30 give 10 to 50.
    const RECT& other = mLinkedObject->GetScreenRect();
    mScreenRect.left = std::min(mScreenRect.left, std::min(other.left, other.right));
    mScreenRect.right = std::max(mScreenRect.right, std::max(other.left, other.right));
    mScreenRect.top = std::min(mScreenRect.top, std::min(other.top, other.bottom));
    mScreenRect.bottom = std::max(mScreenRect.bottom, std::max(other.top, other.bottom));
}

int WZHandle::CountTableEntries()
{
    return static_cast<int>(std::count(std::begin(sTable), std::end(sTable), true));
}

bool WZHandle::IsTableEntryTaken(int index)
{
    return index > 0 && index < kTableSize && sTable[index];
}

// Start and end are the same point. The bounds come before the drawing that depends on them.
// Without a document the handle is just positioned, drawn if there is a dc, and returned.
WZHandle* WZHandle::Place(const CDrawContext& view, CDC* dc, const WZVector3& point, int value)
{
    mStart = point;
    mEnd = point;
    mValue = value;
    GetBounds(view);
    if (dc != nullptr)
        DrawFeedback(view, mColor, dc);
    if (mDoc == nullptr)
        return this;
    mDoc->AddObject(this, TRUE, FALSE);
    // If registration returns an edited object, the handle takes over that object's layer.
    if (WZObject* edited = mDoc->Services().RegisterHandle(*mDoc, this)) {
        sEditedObject = edited;
        mLayer = edited->GetLayer();
    }
    mDoc->mHandlesPlaced = true;
    mDoc->mHandlesWithoutView = !mDoc->mHas3DView;
    return this;
}

namespace {

// Orders the edges and then moves each one in by 1: left 20 and right 10 become 11 and 19.
RECT Shrunk(const RECT& r)
{
    return RECT{std::min(r.left, r.right) + 1, std::min(r.top, r.bottom) + 1, std::max(r.left, r.right) - 1,
                std::max(r.top, r.bottom) - 1};
}

POINT Centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

int WZHandle::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || view.mDrawingPass >= 2)
        return 0;
    const POINT scroll = view.mScrollOrigin;
    const POINT at = view.WorldToPlan(mStart);
    // Handles more than 20000 units from the scroll origin on either axis are skipped; exactly
    // 20000 is still drawn.
    if (std::labs(static_cast<long>(at.x) - scroll.x) > 20000 || std::labs(static_cast<long>(at.y) - scroll.y) > 20000)
        return 0;
    // In XOR mode, drawing the same shape a second time restores the pixels under it.
    const int previousMode = dc->SetROP2(R2_XORPEN);
    CPen own;
    own.CreatePen(PS_SOLID, 0, mColor);
    CPen* previousPen = dc->SelectObject(pen != nullptr ? pen : &own);
    auto shift = [&](RECT r) {
        return RECT{r.left - scroll.x, r.top - scroll.y, r.right - scroll.x, r.bottom - scroll.y};
    };
    // The highlight applies to handles with value 0 and wins over selection: such a handle is
    // drawn filled even when selected.
    const bool highlight = mDoc != nullptr && mDoc->mHandleHighlight && mValue == 0;
    if (IsSelected() && !highlight) {
        const RECT m = shift(mMarkerRect);
        if (IsLinkedHandle()) {
            const RECT e = Shrunk(m);
            dc->Ellipse(e.left, e.top, e.right, e.bottom);
        } else {
            const POINT outline[5] = {{m.left, m.top}, {m.right, m.top}, {m.right, m.bottom}, {m.left, m.bottom},
                {m.left, m.top}};
            dc->Polyline(outline, 5);
        }
    } else {
        COLORREF fill = mColor;
        if (highlight) {
            switch (mDoc->mHandleMode) {
            case 0: fill = RGB(0, 210, 255); break;
            case 1: fill = RGB(255, 0, 0); break;
            case 2: fill = RGB(240, 0, 240); break;
            default: break;
            }
        }
        CBrush brush(fill);
        CBrush* previousBrush = dc->SelectObject(&brush);
        const RECT r = Shrunk(shift(mScreenRect));
        if (IsLinkedHandle())
            dc->Ellipse(r.left, r.top, r.right, r.bottom);
        else
            dc->Rectangle(r.left, r.top, r.right, r.bottom);
        // The old brush must be back in the dc before the local one is destroyed, since GDI cannot
        // delete a selected object. The same holds for the pen below.
        dc->SelectObject(previousBrush);
    }
    if (IsLinkedHandle()) {
        const POINT a = Centre(shift(mScreenRect));
        const POINT b = Centre(shift(mLinkedObject->GetScreenRect()));
        dc->MoveTo(a.x, a.y);
        dc->LineTo(b.x, b.y);
    }
    dc->SelectObject(previousPen);
    dc->SetROP2(previousMode);
    return 1;
}

// The marker is drawn in the complement of the handle's colour; the handle keeps its own colour
// (it decides whether the handle counts as linked).
void WZHandle::Draw3D(CDrawContext& view, int mode, COLORREF colour)
{
    if (mDoc == nullptr || !mDoc->mIn3DMode || view.mDrawingPass == 5)
        return;
    glPushMatrix();
    glTranslated(mStart.x, mStart.y, mStart.z);
    // Other view directions scale the handle as directions 0 and 3 do.
    if (!qvx::ScaleMarkerToViewPlane(view))
        glScaled(1.0, view.mMarkerScale[0], view.mMarkerScale[1]);
    ApplyViewRotation(view);
    // The mask clears the top byte that the inversion sets. For kHandleColour, 0x00FFFF becomes
    // 0xFF0000, which is pure blue because COLORREF keeps red in its lowest byte.
    const COLORREF complement = ~mColor & 0x00FFFFFFu;
    glColor3ub(static_cast<GLubyte>(complement & 0xFF), static_cast<GLubyte>((complement >> 8) & 0xFF),
               static_cast<GLubyte>((complement >> 16) & 0xFF));
    bool compiling = false;
    if (mDisplayList != 0 && !IsDisplayListStale()) {
        glCallList(mDisplayList);
    } else {
        // OpenGL does not allow one list to be opened inside another, so nothing is compiled while
        // the view is compiling. If glGenLists returns 0, the marker is drawn directly, and
        // compiling stays false so that glEndList is not called.
        if (!view.mNoListState && !view.mCompiling) {
            if (mDisplayList == 0)
                mDisplayList = glGenLists(1);
            if (mDisplayList != 0) {
                glNewList(mDisplayList, GL_COMPILE_AND_EXECUTE);
                compiling = true;
            }
            mFlags3 &= static_cast<BYTE>(~qvx::kFlag3ListStale);
        }
        if (mStyle == 0) {
            const double scale = (view.mMarkerScale[0] > 0.0 ? view.mMarkerScale[0] : 1.0) * view.Zoom();
            // Half the marker's pixel width, converted to model units: 10 pixels at a scale of 2
            // give 2.5. A marker scale that is not positive counts as 1.
            const double h = std::abs(mMarkerRect.right - mMarkerRect.left) * 0.5 / scale;
            glNormal3d(0.0, 0.0, 1.0);
            glBegin(IsSelected() ? GL_LINE_LOOP : GL_POLYGON);
            if (mColor == kHandleColour) {
                glVertex3d(-h, -h, 0.0);
                glVertex3d(h, -h, 0.0);
                glVertex3d(h, h, 0.0);
                glVertex3d(-h, h, 0.0);
            } else {
                glVertex3d(-(h + 1), 0.0, 0.0);
                glVertex3d(0.0, -(h + 1), 0.0);
                glVertex3d(h + 1, 0.0, 0.0);
                glVertex3d(0.0, h + 1, 0.0);
            }
            glEnd();
        }
        if (compiling)
            glEndList();
    }
    glPopMatrix();
    // Drawn after glPopMatrix because both ends are model coordinates, and outside the display
    // list, so it follows the linked object without a rebuild.
    if (IsLinkedHandle()) {
        const WZVector3& other = mLinkedObject->GetStartPoint();
        glBegin(GL_LINES);
        glVertex3d(mStart.x, mStart.y, mStart.z);
        glVertex3d(other.x, other.y, other.z);
        glEnd();
    }
}
