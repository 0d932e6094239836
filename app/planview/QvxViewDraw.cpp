// Painting the plan: DrawPlan for every target, the view's paint, invalidation by hint and the
// rendering of the view into a bitmap.

#include "app/planview/QvxView.h"

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/planview/ResizeTracker.h"
#include "app/planview/RulerSplitterWnd.h"
#include "document/QvxDoc.h"
#include "document/ViewAnimationItem.h"
#include "foundation/Locks.h"
#include "foundation/PlanProjection.h"
#include "foundation/ZelThread.h"
#include "objects/WZObject.h"
#include "objects/WZPoint.h"
#include "objects/tools/WZSelectTool.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "preferences/CWZPreferences.h"
#include "ui/bars/SectionalDlg.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/MdiFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// Paints the plan into windows, printer pages and bitmaps through the one routine DrawPlan, and
// decides which parts of the window need painting again. A paint takes the document and drawing
// locks, lifts the running animations off the window, draws grid, objects, feedback and trackers,
// and puts the animations back. The context's off-screen and printing flags switch off what
// belongs to a live window. OnInitialUpdate prepares the view before its first paint, OnUpdate
// turns hints into invalid rectangles, and RenderToDib borrows the document's zoom and scroll
// origin for one picture and then restores them.
constexpr COLORREF kFeedbackColour = RGB(255, 255, 255);
constexpr COLORREF kSectionalMarkerColour = RGB(255, 0, 0);
constexpr int kHintInflate = 10;
constexpr LPARAM kHintWholeView = 7;

// A paint is put off while the document's file is read or written, or while the program ends.
bool PaintPutOff(const CDocInfo& doc)
{
    return doc.mFileTransfer || doc.mLoading || IsShuttingDown();
}

void DrawEditFeedback(CDC* dc, CDocInfo& doc, CDrawContext& context)
{
    if (doc.mToolSet == nullptr)
        return;
    ToolInputState& input = doc.mToolSet->mInput;
    // The request flag is consumed below, so one request gives one drawing. With XOR, a second
    // drawing of the same shape would wipe the first off again.
    if (!input.repaintRequest || input.editedObject == nullptr)
        return;
    // XOR with white inverts the pixels underneath, which shows on any background. The old mode
    // must come back, or whatever is drawn next would be inverted too.
    const int old = dc->SetROP2(R2_XORPEN);
    input.editedObject->DrawFeedback(context, kFeedbackColour, dc);
    dc->SetROP2(old);
    input.repaintRequest = false;
}

// A drag of the select tool keeps its picture through the paint.
void DrawSelectDragFeedback(CDC* dc, CDocInfo& doc, CDrawContext& context)
{
    if (doc.mToolSet == nullptr)
        return;
    // The cast gives null both when the tool set has no select tool and when the tool is of
    // another class, so one test covers both.
    if (auto* select = dynamic_cast<WZSelectTool*>(doc.mToolSet->ToolOfKind(qvx::kToolSelect)))
        select->DrawDragFeedback(dc, context);
}

// Where the sectional builder lays its next piece, while it is open.
void DrawSectionalMarker(CDC* dc, CDocInfo& doc, CDrawContext& context)
{
    if (SectionalPaletteOf(doc) == nullptr)
        return;
    // The marker is a local object that is never added to the document. Start and end share the
    // attach point, which makes it a single spot.
    WZPoint marker(&doc);
    marker.SetStartPoint(doc.mSectionalAttachPoint);
    marker.SetEndPoint(doc.mSectionalAttachPoint);
    marker.SetLayer(doc.GetCurrentLayer(), FALSE);
    marker.GetBounds(context);
    // A pen of width 0 is one pixel wide in every mapping mode, so the marker's line does not
    // thicken with the zoom.
    CPen pen(PS_SOLID, 0, kSectionalMarkerColour);
    marker.Draw2D(context, &pen, dc);
}

} // namespace

// With overlayOnly the grid and objects are skipped and just the feedback and trackers are drawn,
// using the visible area the last full paint saved. With queryClientArea the visible area comes
// from the window rather than from the clip box of the target.
void DrawPlan(CDC* dc, CDocInfo& doc, CDrawContext& context, CQvxView* view, bool queryClientArea, bool overlayOnly)
{
    if (dc == nullptr)
        return;
    // Document lock first, then drawing lock; code that needs both must take them in this order or
    // two threads can block each other. Both are released on every return path.
    CInScopeLock documentLock(&doc.mDocumentMutex);
    CInScopeLock drawingLock(&DrawingLock());
    if (PaintPutOff(doc)) {
        // The next scroll-bar update repaints the whole view.
        doc.mPendingScroll = true;
        return;
    }
    doc.mPlanPainting = true;
    doc.PrepareDrawContext(context);
    // The running markers come off before the plan is painted and go back on after it, each once.
    const bool onWindow = view != nullptr && view->m_hWnd != nullptr && !context.mOffScreen && !context.mPrinting;
    const AnimationFrame animations{dc, &context, 0.0};
    if (onWindow)
        doc.HideAnimations(animations);
    if (overlayOnly) {
        doc.mVisibleLogical = doc.mSavedVisibleLogical;
    } else {
        CRect visible;
        // GetClientRect answers in device units and needs DPtoLP, while GetClipBox is already
        // logical. A partial repaint has a clip box smaller than the window, so the two can
        // differ.
        if (queryClientArea && view != nullptr && view->m_hWnd != nullptr) {
            view->GetClientRect(&visible);
            dc->DPtoLP(&visible);
        } else {
            dc->GetClipBox(&visible);
        }
        // Shifting by the scroll origin turns the window's logical rectangle into plan
        // coordinates. The saved copy lets a later overlay paint work with the same area.
        CDocInfo::OffsetClamped(visible, context.mScrollOrigin);
        doc.mVisibleLogical = visible;
        doc.mSavedVisibleLogical = visible;
        // Page set-up previews and the map show the objects only.
        if (!context.mPreviewA && !context.mPreviewB)
            doc.DrawGrid(context, dc);
        if (view != nullptr)
            view->RefreshGroupTrackers(dc);
        doc.DrawPlanObjects(context, dc);
    }
    DrawEditFeedback(dc, doc, context);
    if (view != nullptr && !context.mOffScreen && !context.mPrinting) {
        view->DrawTrackers(dc);
        DrawSelectDragFeedback(dc, doc, context);
        DrawSectionalMarker(dc, doc, context);
    }
    doc.mPlanPainting = false;
    if (!onWindow)
        return;
    doc.ShowAnimations(animations);
    const WZTool* current = doc.mToolSet != nullptr ? doc.mToolSet->CurrentTool() : nullptr;
    // Posted, not sent, so it is handled after this paint has ended and its locks are free. A
    // wParam of 1 makes OnSelectionChanged redraw the frame without invalidating the old one;
    // invalidating on each paint would make the view repaint endlessly.
    if (current == nullptr || !current->IsBusy())
        view->PostMessage(CQvxView::kMsgSelectionChanged, 1, 1);
}

void CQvxView::OnInitialUpdate()
{
    CQvxDoc* doc = Document();
    if (doc != nullptr && QvxApp())
        doc->Info().SetServices(&QvxApp()->Services());
    CView::OnInitialUpdate();
    if (CQvxApp* app = QvxApp(); app && app->mMainFrame && doc != nullptr)
        app->mMainFrame->SwitchToolbarTo2D(&doc->Info());
    mFirstPaintPending = true;
    if (doc == nullptr)
        return;
    CDocInfo& info = doc->Info();
    // Set by the switch back from the 3D view, which recreates this view.
    const bool backFrom3D = info.mViewSwitching;
    // Cleared as soon as it is read, because RenderToDib refuses to work while the flag is set and
    // the next opening must not be mistaken for a return from 3D.
    info.mViewSwitching = false;
    info.mPlanViewWindow = this;
    if (info.mToolSet != nullptr)
        info.mToolSet->SetPlanView(this);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // A plan opens with the draw tools on the Tool Kit (or the select tool when asked for); the
    // switch back from the 3D view keeps the tool it had.
    if (!backFrom3D && info.mToolSet != nullptr && info.mToolSet->HasTools()) {
        // The draw family is chosen even when the select tool is wanted, so the select choice
        // comes on top of it and not instead of it.
        doc->SelectToolFamily(qvx::kToolDraw, true);
        if (prefs != nullptr && prefs->mStartWithSelect)
            doc->SelectToolFamily(qvx::kToolSelect, true);
    }
    // The scroll bars are set from the extents, so the extents are worked out first.
    info.ComputeScrollExtents();
    RefreshScrollBars();
    SyncContext();
    // Back from the 3D view the plan keeps its place; the first display takes the remembered views.
    if (!backFrom3D) {
        RestoreRememberedViews();
        MaximizeIfLastWasMaximized();
    }
    if (CQvxApp* app = QvxApp(); app && app->mMainFrame && app->mMainFrame->m_hWnd)
        app->mMainFrame->SetFocus();
    if (m_hWnd != nullptr)
        SetFocus();
    SetSizeDisplay(true);
    if (CRulerSplitterWnd* splitter = RulerSplitter(); splitter != nullptr && prefs != nullptr)
        splitter->ShowRulers(prefs->mShowRulers != 0);
}

void CQvxView::MaximizeIfLastWasMaximized()
{
    CQvxApp* app = QvxApp();
    // The default of 1 means that a profile without this entry opens its plan maximized.
    if (app == nullptr || m_hWnd == nullptr || app->GetProfileInt("Preferences", "WasChildMaximized", 1) == 0)
        return;
    if (auto* child = dynamic_cast<CMDIChildWnd*>(GetParentFrame()))
        child->MDIMaximize();
}

BOOL CQvxView::OnEraseBkgnd(CDC* pDC)
{
    // Erasing wipes the markers under it: they come off first, so the paint puts each back once.
    CDocInfo* doc = DocInfo();
    if (doc != nullptr && pDC != nullptr && !doc->mIn3DMode) {
        // OnPrepareDC changes the mapping of a DC that the base class goes on to erase with, so
        // its state is saved and put back around the animation work.
        const int saved = pDC->SaveDC();
        OnPrepareDC(pDC);
        doc->HideAnimations(AnimationFrame{pDC, &SyncContext(), 0.0});
        pDC->RestoreDC(saved);
    }
    return CView::OnEraseBkgnd(pDC);
}

void CQvxView::OnDraw(CDC* pDC)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr || IsShuttingDown())
        return;
    // While this is set, an OnUpdate without a usable object hint does not invalidate the view, so
    // an update raised by the drawing itself cannot start another full repaint.
    mDrawing = true;
    SyncContext();
    mContext.mOffScreen = false;
    mContext.mPrinting = pDC->IsPrinting() != FALSE;
    DrawPlan(pDC, *doc, mContext, this, true, false);
    DrawHoverHighlight(pDC);
    if (WZTool* tool = doc->mToolSet != nullptr ? doc->mToolSet->CurrentTool() : nullptr; tool != nullptr && !mContext.mPrinting)
        tool->DrawPicks(mContext, pDC);
    mDrawing = false;
    if (!mFirstPaintPending)
        return;
    // Cleared before the message is sent, so a paint set off by its handler does not come through
    // here again.
    mFirstPaintPending = false;
    doc->mHoverObject = nullptr;
    if (m_hWnd != nullptr)
        SendMessage(kMsgSelectionChanged, 0, 1);
}

void CQvxView::OnUpdate(CView*, LPARAM lHint, CObject* pHint)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr || doc->mIn3DMode || m_hWnd == nullptr)
        return;
    NotifyRulers(3, doc->mScrollOrigin.x, doc->mScrollOrigin.y, nullptr);
    CRect area;
    bool found = false;
    // Hints 1 to 4 carry an object. Other hints, and objects that are not found in the document,
    // fall through to the whole-view case below.
    if (pHint != nullptr && lHint >= 1 && lHint <= 4) {
        // Only objects of this document are trusted; anything else repaints the whole view.
        if (WZObject* object = DocumentObjectOfHint(pHint); object != nullptr) {
            area = object->GetScreenRect();
            doc->NotifyMapObjectAdded(object);
            found = true;
        }
    }
    if (found) {
        CClientDC dc(this);
        OnPrepareDC(&dc);
        doc->LogicalToDeviceRect(area, &dc);
        area.NormalizeRect();
        // The margin is added after the conversion, so it is 10 device pixels at every zoom and
        // leaves room for lines drawn just outside the bounds.
        area.InflateRect(kHintInflate, kHintInflate);
        // Hints 1 and 3 erase the background first; 2 and 4 repaint over what is there.
        InvalidateRect(&area, lHint != 2 && lHint != 4);
        return;
    }
    if (lHint == kHintWholeView || !mDrawing)
        Invalidate(TRUE);
}

void CQvxView::DrawTrackers(CDC* dc)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr)
        return;
    const POINT shift = doc->mPendingTrackerShift;
    // Reset before the shift is applied, so a scroll that was waiting moves the trackers once and
    // not again at the next paint.
    doc->mPendingTrackerShift = POINT{0, 0};
    if (shift.x != 0 || shift.y != 0)
        ShiftTrackers(shift.x, shift.y);
    // Trackers are drawn in device units.
    const int saved = dc->SaveDC();
    dc->SetMapMode(MM_TEXT);
    for (int i = 0; i < mOpenLevels; ++i)
        if (mLevelTrackers[i])
            mLevelTrackers[i]->Draw(dc);
    if (mSelectionTracker && mTrackerShown)
        mSelectionTracker->Draw(dc);
    dc->RestoreDC(saved);
}

void CQvxView::RefreshGroupTrackers(CDC* dc)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr || m_hWnd == nullptr)
        return;
    // Opening a level moves nothing else, so one walk from the innermost level out settles all.
    for (int level = mOpenLevels - 1; level >= 0; --level) {
        WZObject* group = mLevelGroups[level];
        // The document is asked about the group before any of its methods is called, as a group
        // may have been deleted while its level was still open here.
        if (group == nullptr || !doc->ContainsObject(group))
            continue;
        CRect before(group->GetScreenRect());
        before.NormalizeRect();
        // GetBounds recomputes the group's screen rectangle, so reading it before and after shows
        // whether an edit inside the group changed its size. An unchanged group keeps its tracker,
        // which avoids invalidating on every paint.
        group->GetBounds(doc->PlanContext());
        CRect after(group->GetScreenRect());
        after.NormalizeRect();
        if (before == after && mLevelTrackers[level])
            continue;
        doc->LogicalToDeviceRect(after, dc);
        after.NormalizeRect();
        if (mLevelTrackers[level]) {
            CRect old;
            mLevelTrackers[level]->GetTrueRect(&old);
            // Both the old and the new frame areas are invalidated: a group that shrank would
            // otherwise leave its wider hatching on the screen.
            InvalidateRect(&old, TRUE);
        }
        mLevelTrackers[level] = std::make_unique<CRectTracker>(&after, CRectTracker::hatchedBorder);
        InvalidateRect(&after, TRUE);
    }
}

LRESULT CQvxView::OnRedrawOverlay(WPARAM, LPARAM)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr || doc->mFileTransfer || doc->mIn3DMode || doc->mHoverObject == nullptr || m_hWnd == nullptr)
        return 0;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    SyncContext();
    DrawHoverHighlight(&dc);
    return 0;
}

void CQvxView::DrawHoverHighlight(CDC* dc)
{
    CDocInfo* doc = DocInfo();
    WZObject* hover = doc != nullptr ? doc->mHoverObject : nullptr;
    // A selected object shows the highlight already; paper and pictures show none.
    if (hover == nullptr || hover->IsSelected() || mContext.mPrinting || mContext.mOffScreen)
        return;
    hover->DrawFeedback(mContext, doc->SelectionHighlightColour(), dc);
}

// Returns null when the view is busy or has no size. On success the bitmap is still selected into
// memDC and nothing here deletes it, so the caller takes it over. The document's own zoom and
// origin are changed during the call, and every exit after that point must restore them.
HBITMAP CQvxView::RenderToDib(CDC* memDC, int width, int height)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr || memDC == nullptr || width <= 0 || height <= 0)
        return nullptr;
    const bool editing = doc->mToolSet != nullptr && doc->mToolSet->mInput.editedObject != nullptr;
    if (editing || mOpenLevels > 0 || doc->mLoading || doc->mViewSwitching || doc->mFileTransfer)
        return nullptr;
    CRect client;
    if (m_hWnd != nullptr)
        GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0)
        return nullptr;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memDC->GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr)
        return nullptr;
    ::SelectObject(memDC->GetSafeHdc(), bitmap);

    // The same view, scaled so that the bitmap covers what the window shows.
    const double savedZoom = doc->mZoom;
    const POINT savedOrigin = doc->mScrollOrigin;
    WZVector3 corner;
    // Notes the model point at the window's scroll origin under the old zoom. Converted back under
    // the new zoom below, it gives the origin that keeps the same corner of the plan in place.
    DeviceToModel(PlanPair{savedOrigin.x, savedOrigin.y}, savedZoom, 0.0, doc->mViewDirection, corner);
    const double aspect = static_cast<double>(width) / height;
    const double clientAspect = static_cast<double>(client.Width()) / client.Height();
    // The smaller of the two ratios is taken, so the whole window content fits. A 200 by 200
    // bitmap of an 800 by 400 window has aspect 1 against 2, so k is 200/800 = 0.25 and the
    // window's area covers 200 by 100 pixels.
    const double k = aspect < clientAspect ? static_cast<double>(width) / client.Width()
                                           : static_cast<double>(height) / client.Height();
    doc->SetZoom(savedZoom * k);
    PlanPair origin;
    ModelToDevice(doc->mZoom, doc->mViewDirection, origin, corner);
    doc->mScrollOrigin = POINT{origin.x, origin.y};
    doc->RecomputeExtents(FALSE);

    // In MM_TEXT a unit is a pixel, so the fill covers exactly the bitmap. It has to come before
    // OnPrepareDC sets the plan's mapping.
    memDC->SetMapMode(MM_TEXT);
    memDC->FillSolidRect(0, 0, width, height, ::GetSysColor(COLOR_WINDOW));
    OnPrepareDC(memDC);
    CPlanViewContext context(*this);
    context.mZoom = doc->mZoom;
    context.mViewDirection = doc->mViewDirection;
    context.mScrollOrigin = doc->mScrollOrigin;
    // Marks the paint as a picture: no animations, trackers, drag feedback or sectional marker are
    // drawn into it.
    context.mOffScreen = true;
    DrawPlan(memDC, *doc, context, this, false, false);

    doc->SetZoom(savedZoom);
    doc->mScrollOrigin = savedOrigin;
    doc->RecomputeExtents(FALSE);
    // Runs after zoom and origin are back, so the view's own context matches the document again
    // for the next paint or mouse event.
    SyncContext();
    return bitmap;
}
