/*
 * Shows a track path as a graph of elevation against station and ties the mouse to a marker point
 * in the plan. OnInitDialog copies the path into the parallel vectors mPieces, mReversed and
 * mProfile, LayOut has Recompute turn the profile into a graph in pixels, and OnMouseMove maps a
 * pixel back to a piece and a parameter on it. The marker belongs to the dialog while the document
 * works with a plain pointer to it, so HideMarker has to run before the marker is destroyed.
 * mTracking and mMarkerShown decide when the handlers may save the placement or draw the cursor.
 */
#include "ui/dialogs/ProfileDlg.h"

#include "document/CDocInfo.h"
#include "objects/PathDirections.h"
#include "objects/WZPoint.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/WinApp.h"
#include "ui/dialogs/ValueDialogResources.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStatusText = 2726;
constexpr const char* kPathProfileSection = "Settings";
// The strip under the graph that holds the status line and Close.
constexpr int kPathBottomStrip = 29;

// Values outside lowest..20000 give the fallback, so a damaged entry cannot produce an unusable
// window: a stored width of 150 with a lowest of 200 is dropped. The cast to int restores negative
// left and top positions, which are valid on a monitor left of or above the primary one.
int PathPlacement(CWinApp* app, const char* name, int fallback, int lowest)
{
    if (app == nullptr)
        return fallback;
    const int value = static_cast<int>(app->GetProfileInt(kPathProfileSection, name, fallback));
    return value >= lowest && value <= 20000 ? value : fallback;
}

} // namespace

BEGIN_MESSAGE_MAP(CProfileDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_DESTROY()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CProfileDlg::CProfileDlg(CDocInfo* doc, CWnd* parent) : CDialog(qvx::ui::kPathProfileTemplate, parent), mDoc(doc)
{
    qvx::ui::LoadValueDialogResources();
}

// Does nothing when OnDestroy has already hidden the marker. Otherwise it takes the marker out
// while mMarker is still alive, since members are destroyed after this body.
CProfileDlg::~CProfileDlg() { HideMarker(); }

// The path's pieces in order, each drawn from the end it shares with the piece before (the first from
// the end it does not share with the next).
void CProfileDlg::CollectPath()
{
    for (POSITION pos = mDoc->mPath.GetHeadPosition(); pos != nullptr;)
        mPieces.push_back(static_cast<WZObject*>(mDoc->mPath.GetNext(pos)));
    mReversed = PathDirections(mPieces);
    for (size_t i = 0; i < mPieces.size(); ++i) {
        const WZObject& piece = *mPieces[i];
        // Heights are kept in travel order: a reversed piece that starts at 2.0 and ends at 3.0
        // gives nearZ 3.0 and farZ 2.0.
        const double nearZ = mReversed[i] ? piece.GetEndPoint().z : piece.GetStartPoint().z;
        const double farZ = mReversed[i] ? piece.GetStartPoint().z : piece.GetEndPoint().z;
        mProfile.push_back(qvx::ui::ProfilePiece{piece.Length2D(), nearZ, farZ});
    }
}

BOOL CProfileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (mDoc == nullptr) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CollectPath();
    mMarker = std::make_unique<WZPoint>(mDoc);
    mMarker->SetLayer(!mPieces.empty() ? mPieces.front()->GetLayer() : mDoc->mCurrentLayer, FALSE);
    SetWindowText("Profile of path in " + mDoc->mDocumentTitle);
    SetDlgItemText(kStatusText, "Point to profile line to display station and elevation");
    CRect r;
    GetWindowRect(&r);
    CWinApp* app = AfxGetApp();
    SetWindowPos(nullptr, PathPlacement(app, "ProfileDlgLeft", r.left, -10000),
                 PathPlacement(app, "ProfileDlgTop", r.top, -10000),
                 PathPlacement(app, "ProfileDlgWidth", r.Width(), 200),
                 PathPlacement(app, "ProfileDlgHeight", r.Height(), 120), SWP_NOZORDER);
    LayOut();
    // Set last, because creating and placing the window also sends size and move messages, and
    // those must not be saved as the user's own placement.
    mTracking = true;
    return TRUE;
}

void CProfileDlg::LayOut()
{
    CRect client;
    GetClientRect(&client);
    if (CWnd* close = GetDlgItem(IDCANCEL)) {
        CRect c;
        close->GetWindowRect(&c);
        close->SetWindowPos(nullptr, client.Width() - 10 - c.Width(), client.Height() - kPathBottomStrip + 4, 0, 0,
                            SWP_NOSIZE | SWP_NOZORDER);
    }
    if (CWnd* status = GetDlgItem(kStatusText))
        status->SetWindowPos(nullptr, 6, client.Height() - kPathBottomStrip + 7, std::max(10, client.Width() - 100), 14,
                             SWP_NOZORDER);
    Recompute();
    Invalidate();
}

// A client area of 400 by 300 gives a frame from (0, 4) to (399, 271). The max keeps the frame
// from turning upside down when the window is lower than the strip.
void CProfileDlg::Recompute()
{
    GetClientRect(&mFrame);
    mFrame.top += 4;
    mFrame.right -= 1;
    mFrame.bottom = std::max(mFrame.top, mFrame.bottom - kPathBottomStrip);
    mGraph = qvx::ui::TrackProfileGraph(mProfile, mFrame);
}

void CProfileDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (!mTracking)
        return;
    CRect r;
    GetWindowRect(&r);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kPathProfileSection, "ProfileDlgWidth", r.Width());
        app->WriteProfileInt(kPathProfileSection, "ProfileDlgHeight", r.Height());
    }
    // The cursor's x belongs to the old graph, so it is dropped before the graph is rebuilt.
    HideMarker();
    LayOut();
}

void CProfileDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (!mTracking)
        return;
    // The window origin, whatever the frame around the client area measures.
    CRect window;
    GetWindowRect(&window);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kPathProfileSection, "ProfileDlgLeft", window.left);
        app->WriteProfileInt(kPathProfileSection, "ProfileDlgTop", window.top);
    }
}

void CProfileDlg::OnPaint()
{
    CPaintDC dc(this);
    CPen black(PS_SOLID, 0, RGB(0, 0, 0));
    CBrush white(RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&black);
    CBrush* oldBrush = dc.SelectObject(&white);
    dc.Rectangle(&mFrame);
    for (int i = 0; i < mGraph.PieceCount(); ++i) {
        dc.MoveTo(mGraph.LineStart(i));
        dc.LineTo(mGraph.LineEnd(i));
    }
    // The old pen and brush go back first, since black and white are destroyed before dc and must
    // not be deleted while selected into it.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    // Drawn once on the fresh background, so that the next mouse move can take it away by drawing
    // it again.
    if (mMarkerShown)
        DrawCursor(dc);
}

// Dotted and XOR-drawn, so drawing it twice takes it away.
void CProfileDlg::DrawCursor(CDC& dc) const
{
    if (mCursorX < 0)
        return;
    CPen dotted(PS_DOT, 0, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&dotted);
    const int oldRop = dc.SetROP2(R2_NOTXORPEN);
    dc.MoveTo(mCursorX, mGraph.Plot().top);
    dc.LineTo(mCursorX, mGraph.Plot().bottom);
    dc.SetROP2(oldRop);
    dc.SelectObject(old);
}

void CProfileDlg::OnMouseMove(UINT flags, CPoint point)
{
    const qvx::ui::ProfilePointing at = mGraph.PointAt(point.x);
    if (at.piece < 0 || mDoc == nullptr) {
        CDialog::OnMouseMove(flags, point);
        return;
    }
    if (point.x == mCursorX || !mFrame.PtInRect(point))
        return;
    CString text;
    text.Format("Station %s   Elevation %s", mDoc->FormatLength(at.station).GetString(),
                mDoc->FormatLength(at.elevation).GetString());
    SetDlgItemText(kStatusText, text);
    CClientDC dc(this);
    // Erases the line at the old x, which has to happen before mCursorX changes.
    if (mMarkerShown)
        DrawCursor(dc);
    mCursorX = point.x;
    DrawCursor(dc);
    ShowMarkerAt(at.piece, at.t);
}

void CProfileDlg::ShowMarkerAt(int piece, double t)
{
    WZVector3 p;
    const size_t i = static_cast<size_t>(piece);
    // t runs in travel direction but the piece's parameter runs from its own start, so 0.25 on a
    // reversed piece becomes 0.75.
    mPieces[i]->PointAtParameter(p, mReversed[i] ? 1.0 - t : t);
    mMarker->SetStartPoint(p);
    mMarker->GetBounds(mDoc->PlanContext());
    // Added and selected only on the first call; later moves just shift the same point.
    if (!mMarkerShown) {
        mDoc->AddObject(mMarker.get(), FALSE, FALSE);
        mDoc->SelectObject(mMarker.get(), FALSE, TRUE, FALSE);
        mMarkerShown = true;
    }
    mDoc->UpdateAllViews(1, mMarker.get());
}

// The marker leaves the plan: deselected and taken out of the list, with no undo step.
void CProfileDlg::HideMarker()
{
    if (!mMarkerShown || mDoc == nullptr)
        return;
    mDoc->DeselectObject(mMarker.get(), FALSE);
    mDoc->RemoveObject(mMarker.get(), FALSE, FALSE);
    mMarkerShown = false;
    mCursorX = -1;
    mDoc->UpdateAllViews(1, nullptr);
}

void CProfileDlg::OnDestroy()
{
    HideMarker();
    CDialog::OnDestroy();
}
