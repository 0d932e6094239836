// Printing the plan: the page grid of the current view direction at the print scale, one grid page
// per printed page, with registration marks and page labels.

#include "app/planview/QvxView.h"

#include "app/planview/PageSetupDlg.h"
#include "app/planview/PrintPages.h"
#include "document/QvxDoc.h"
#include "foundation/ZelThread.h"
#include "objects/DrawContext.h"
#include "objects/tools/WZToolSet.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/CDC.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cmath>

// Lives in mPrintJob from OnBeginPrinting to OnEndPrinting. The size, frames, pen width and most
// of the view are worked out once for the job; page and view.mScrollOrigin are rewritten by
// OnPrepareDC for each page, so they are valid in OnPrint only after that call.
struct CQvxView::PrintJob {
    CDrawContext view;
    PrintPageSize size;
    PrintGridPage page;
    int penWidth = 0;
    RECT outer{};
    RECT inner{};
};

namespace {

CDocInfo* InfoOf(CView* view)
{
    // The cast gives null both for a view without a document and for a document of another class,
    // so callers need just one null test.
    auto* doc = dynamic_cast<CQvxDoc*>(view->GetDocument());
    return doc != nullptr ? &doc->Info() : nullptr;
}

// A page is not printed while the plan is half made: an object or its handles under edit, open group
// levels, a load, a switch between plan and 3D, a close or a file being read or written.
bool PrintHeldBack(const CDocInfo& doc, int openLevels)
{
    const bool editing = doc.mToolSet != nullptr && doc.mToolSet->mInput.editedObject != nullptr;
    return editing || doc.mHandleEditObject != 0 || openLevels > 0 || doc.mLoading || doc.mViewSwitching ||
           Is3DSwitching() || doc.mEmptying || doc.mFileTransfer;
}

// Logical units of a model length, held inside the 32-bit range for coordinates far out in a file.
LONG ToLogicalClamped(double value)
{
    // NaN would pass through std::clamp unchanged, and casting it to LONG is undefined, so it is
    // caught first; infinities become 0 here too. A finite 3.0e9 is held at 2.0e9, below the LONG
    // limit of 2147483647.
    if (!std::isfinite(value))
        return 0;
    return static_cast<LONG>(std::clamp(value, -2.0e9, 2.0e9));
}

// Each corner gets three solid strokes: from the inner corner across to the outer x, from the
// inner corner to the outer y, and the diagonal joining both corners. With outer (0, 0) and inner
// (100, -100) the first runs from (100, -100) to (0, -100).
void DrawRegistrationMarks(CDC* dc, const RECT& o, const RECT& in, int penWidth)
{
    CPen solid(PS_SOLID, penWidth, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&solid);
    // Per corner: the outer corner, the inner corner.
    const POINT corners[4][2] = {{{o.left, o.top}, {in.left, in.top}},
                                 {{o.right, o.top}, {in.right, in.top}},
                                 {{o.left, o.bottom}, {in.left, in.bottom}},
                                 {{o.right, o.bottom}, {in.right, in.bottom}}};
    for (const auto& c : corners) {
        dc->MoveTo(c[1].x, c[1].y);
        dc->LineTo(c[0].x, c[1].y);
        dc->MoveTo(c[1].x, c[1].y);
        dc->LineTo(c[1].x, c[0].y);
        dc->MoveTo(c[0].x, c[0].y);
        dc->LineTo(c[1].x, c[1].y);
    }
    // The dotted frame lies one device pixel inside the paper edge on the right and bottom.
    POINT probe[2] = {{0, 0}, {10000, 10000}};
    dc->DPtoLP(probe, 2);
    const int span = std::abs(probe[1].x - probe[0].x);
    const double q = span > 0 ? 10000.0 / span : 1.0;
    const int right = o.right - static_cast<int>(std::lround(10 * q));
    const int bottom = o.bottom + static_cast<int>(std::lround(q));
    // Windows keeps a dotted style only for pens no wider than one device unit, so penWidth is not
    // used here.
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    dc->SelectObject(&dotted);
    // Each stroke is an L of three points bent at the corner of the frame, with arms reaching as
    // far as the inner frame.
    const POINT strokes[4][3] = {{{o.left, in.top}, {o.left, o.top}, {in.left, o.top}},
                                 {{right, in.top}, {right, o.top}, {in.right, o.top}},
                                 {{o.left, in.bottom}, {o.left, bottom}, {in.left, bottom}},
                                 {{right, in.bottom}, {right, bottom}, {in.right, bottom}}};
    for (const auto& s : strokes)
        dc->Polyline(s, 3);
    // Both pens are destroyed on return, so the device context must have its earlier pen back by
    // then.
    dc->SelectObject(old);
}

void DrawPageLabel(CDC* dc, const RECT& o, const RECT& in, const PrintGridPage& page)
{
    CFont font;
    // The size is in tenths of a point, so 100 is 10 point; the device context is needed to
    // convert it to logical units. If the font cannot be made, the page goes out without a label.
    if (!font.CreatePointFont(100, "Arial", dc))
        return;
    CFont* oldFont = dc->SelectObject(&font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    // The label starts half a margin to the right of the inner corner and two thirds of the way up
    // to the outer edge. With outer (0, 0) and inner (100, -100) that is x = 150 and y = -100 +
    // 200 / 3 = -34.
    const int x = in.left + (in.left - o.left) / 2;
    const int y = in.top + (o.top - in.top) * 2 / 3;
    const CString label = PageLabel(page.row, page.column);
    dc->TextOut(x, y, label, label.GetLength());
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

} // namespace

BOOL CQvxView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CDocInfo* doc = InfoOf(this);
    if (doc == nullptr || pInfo == nullptr)
        return FALSE;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // Without preferences the page set-up is shown. It comes before the size and page checks so
    // that they judge the settings as the dialog leaves them.
    if (prefs == nullptr || prefs->mPresentPageSetup != 0) {
        CPageSetupDlg setup(doc, TRUE, this);
        if (setup.DoModal() != IDOK) {
            Invalidate(FALSE);
            return FALSE;
        }
    }
    PrintPageSize size;
    if (!ComputePrintPageSize(*doc, size)) {
        AfxMessageBox("The plan cannot be printed: the margins leave no room on the paper, or the print scale is not "
                      "set. Change them in the page set-up.",
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    const int pages = CountEnabledPages(*doc);
    if (pages <= 0) {
        AfxMessageBox("The plan cannot be printed: no page is enabled. Enable pages in the page set-up.",
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(static_cast<UINT>(pages));
    // Makes DoPreparePrinting skip the system print dialog, so it must be set before that call.
    pInfo->m_bDirect = TRUE;
    if (!DoPreparePrinting(pInfo))
        return FALSE;
    // Set only once preparation has succeeded: after a FALSE return the framework does not call
    // OnEndPrinting, which clears the flag.
    doc->mPrinting = true;
    return TRUE;
}

void CQvxView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    CDocInfo* doc = InfoOf(this);
    if (doc == nullptr || pDC == nullptr)
        return;
    auto job = std::make_shared<PrintJob>();
    if (!ComputePrintPageSize(*doc, job->size)) {
        if (pInfo != nullptr)
            pInfo->m_bContinuePrinting = FALSE;
        return;
    }
    const double points = doc->mPrintSetting;
    job->penWidth = static_cast<int>(pDC->GetDeviceCaps(LOGPIXELSX) / 72.0 * points + 0.5);
    job->view.mZoom = job->size.zoom;
    // The direction later indexes mPrintLayout in OnPrepareDC, so it is held to 0 to 5.
    job->view.mViewDirection = std::clamp(doc->mViewDirection, 0, 5);
    job->view.mPrinting = true;
    job->view.mPrintMinPenWidth = std::max(1, job->penWidth);
    doc->PrepareDrawContext(job->view);
    RegistrationFrames(static_cast<int>(job->size.printableWidth), static_cast<int>(job->size.printableHeight),
                       job->outer, job->inner);
    // Stored last, so an early return above leaves no half-filled job; OnPrepareDC ends the
    // printing when there is none.
    mPrintJob = std::move(job);
}

void CQvxView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == nullptr)
        return;
    pDC->SetMapMode(MM_HIENGLISH);
    // The base class sets m_bContinuePrinting itself, so the FALSE below has to come after this
    // call.
    CView::OnPrepareDC(pDC, pInfo);
    if (pInfo == nullptr || !pDC->IsPrinting())
        return;
    CDocInfo* doc = InfoOf(this);
    // The page lookup runs only when document and job exist, and it fills job.page with the row
    // and column that OnPrint uses for the label.
    if (doc == nullptr || mPrintJob == nullptr || !FindPrintedPage(*doc, static_cast<int>(pInfo->m_nCurPage),
                                                                   mPrintJob->page)) {
        pInfo->m_bContinuePrinting = FALSE;
        return;
    }
    PrintJob& job = *mPrintJob;
    const double* layout = doc->mPrintLayout[job.view.mViewDirection];
    // Columns run to the right and rows downwards while model y grows upwards, hence the minus for
    // rows. With pages 50 wide and 30 high and a layout position of (10, 100), column 2, row 1
    // starts at (110, 70).
    const double x0 = job.page.column * job.size.modelWidth + layout[kLayoutPositionX];
    const double y0 = layout[kLayoutPositionY] - job.page.row * job.size.modelHeight;
    job.view.mScrollOrigin = POINT{ToLogicalClamped(job.size.zoom * x0), ToLogicalClamped(job.size.zoom * y0)};

    // Clears the origin left by the previous page, which would otherwise shift the conversion of
    // the margins below.
    pDC->SetViewportOrg(0, 0);
    POINT origin{doc->mPrintMargins[kMarginLeft], -doc->mPrintMargins[kMarginTop]};
    pDC->LPtoDP(&origin);
    // Printer device coordinates start at the printable area, not at the paper edge, so the
    // unprintable strip is taken off the margin. At 600 dpi a 500 unit margin is 300 pixels; with
    // an offset of 100 the origin lands at 200.
    origin.x -= pDC->GetDeviceCaps(PHYSICALOFFSETX);
    origin.y -= pDC->GetDeviceCaps(PHYSICALOFFSETY);
    pDC->SetViewportOrg(origin);
    RECT clip{0, 0, static_cast<LONG>(job.size.printableWidth), -static_cast<LONG>(job.size.printableHeight)};
    // Clip regions are in device units, so the rectangle is converted, and only after the new
    // origin is set. The min and max below keep it ordered whichever way the axes run.
    pDC->LPtoDP(&clip);
    CRgn region;
    region.CreateRectRgn(std::min(clip.left, clip.right), std::min(clip.top, clip.bottom),
                         std::max(clip.left, clip.right), std::max(clip.top, clip.bottom));
    pDC->SelectClipRgn(&region);
}

// Relies on OnPrepareDC having set up this page. When printing is held back the page stays empty,
// but the job is not stopped. Marks and label are drawn after the plan so that they lie on top of
// it.
void CQvxView::OnPrint(CDC* pDC, CPrintInfo*)
{
    CDocInfo* doc = InfoOf(this);
    if (doc == nullptr || pDC == nullptr || mPrintJob == nullptr || PrintHeldBack(*doc, mOpenLevels))
        return;
    PrintJob& job = *mPrintJob;
    DrawPlan(pDC, *doc, job.view, nullptr, false, false);
    if (doc->Switch(kRegistrationMarksSwitch[0], kRegistrationMarksSwitch[1]))
        DrawRegistrationMarks(pDC, job.outer, job.inner, job.penWidth);
    if (doc->Switch(kPageNumbersSwitch[0], kPageNumbersSwitch[1]))
        DrawPageLabel(pDC, job.outer, job.inner, job.page);
}

// Drops the job and clears the flag set in OnPreparePrinting; the job is released even if the
// document is gone.
void CQvxView::OnEndPrinting(CDC*, CPrintInfo*)
{
    mPrintJob.reset();
    if (CDocInfo* doc = InfoOf(this))
        doc->mPrinting = false;
    Invalidate(FALSE);
}
