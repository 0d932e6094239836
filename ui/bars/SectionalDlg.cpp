/*
 * Shows a palette of track pieces, one owner-drawn button per piece, and puts the piece clicked
 * into the document at the end of the track being built. The pieces are loaded from a library and
 * owned by the palette, while the buttons only refer to them, so buttons are dropped before the
 * pieces change. Loading pieces makes no buttons: a layout pass afterwards creates them, and each
 * resize destroys and creates them all again. A click is handled by the button itself, which calls
 * back into the palette; that places the piece in the chosen direction and returns the focus to
 * the plan. Position, sizes and direction are kept in the profile when there is one.
 */
#include "ui/bars/SectionalDlg.h"

#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "objects/DrawContext.h"
#include "objects/WZObject.h"
#include "objects/WZPoint.h"
#include "objects/tools/WZToolSet.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/WinApp.h"
#include "preferences/CWZPreferences.h"
#include "ui/bars/BarResources.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace {

constexpr char kSettings[] = "Settings";
constexpr char kLibraryFilter[] = "Library files (*.qvx)|*.qvx||";
constexpr UINT kTextChooseLibrary = 5290;
constexpr UINT kUndoCommand = 57643;
constexpr int kMinButtonWidth = 35;
constexpr int kInset = 2;

// Asks for a track library, opening in the object library's folder; empty when cancelled.
CString AskForLibrary(CWnd* parent)
{
    CString title;
    StringTable::Lookup(kTextChooseLibrary, title);
    CString folder;
    if (const CWZPreferences* prefs = CWZPreferences::Instance())
        folder = prefs->mObjectLibraryPath;
    CFileDialog dialog(TRUE, "qvx", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kLibraryFilter, parent);
    // The dialog structure keeps bare pointers to both texts, so the title and folder strings must
    // live until DoModal returns.
    dialog.m_ofn.lpstrTitle = title;
    dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return CString();
    return dialog.GetPathName();
}

// The number of buttons that fit side by side with a gap before, between and after them, but never
// fewer than two, however narrow the window. With width 300, spacing 5 and buttons 50 wide this is
// 295 / 55, so 5.
int ColumnsFor(int width, int spacing, int buttonWidth)
{
    return std::max(2, (width - spacing) / (spacing + buttonWidth));
}

} // namespace

// ------------------------------------------------------------------------------------------------ button

BEGIN_MESSAGE_MAP(CSectButton, CButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
    ON_CONTROL_REFLECT(BN_DOUBLECLICKED, OnClicked)
END_MESSAGE_MAP()

CSectButton::CSectButton(CSectionalDlg& palette, WZObject& piece) : mPalette(palette), mPiece(piece) {}

void CSectButton::BuildLeft()
{
    qvx::bars::ApplyBuildDirection(mPiece, qvx::bars::BuildDirection::Left);
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

void CSectButton::BuildRight()
{
    qvx::bars::ApplyBuildDirection(mPiece, qvx::bars::BuildDirection::Right);
    if (m_hWnd != nullptr)
        Invalidate(TRUE);
}

// Runs for double clicks too: the second of two quick clicks arrives as a double click, and
// without that entry in the message map it would place nothing.
void CSectButton::OnClicked()
{
    mPalette.PlacePiece(*this);
}

void CSectButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect rect(item->rcItem);
    const bool pressed = (item->itemState & ODS_SELECTED) != 0;
    dc->DrawFrameControl(&rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
    CFont font;
    font.CreatePointFont(70, "Arial", dc);
    CFont* oldFont = dc->SelectObject(&font);
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    const int lineHeight = std::max<int>(1, metrics.tmHeight);
    // A name wider than the button ("31/32\" straight") takes two lines rather than lose its end.
    const CString label = qvx::bars::SectionalPieceLabel(mPalette.Doc(), mPiece);
    const int width = rect.Width() - 2 * kInset;
    // Only a label with a space can be broken at a word, so a long one without a space stays on a
    // single line.
    const bool wrapped = dc->GetTextExtent(label).cx > width && label.Find(' ') >= 0;
    const int lines = wrapped ? 2 : 1;
    CRect text(rect.left + kInset, rect.bottom - kInset - lines * lineHeight, rect.right - kInset, rect.bottom - kInset);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->DrawText(label, &text, DT_CENTER | (wrapped ? DT_WORDBREAK : DT_SINGLELINE));
    // A button three lines high names the piece's symbol above it, in red.
    const CString symbol = qvx::bars::SectionalPieceSymbol(mPiece);
    int top = rect.top + kInset;
    // With text 12 high the button must be at least 40 high, since 40 less the two insets of 2 is
    // 36, three lines. The symbol then takes the top line and the drawing area starts below it.
    if (rect.Height() - 2 * kInset >= 3 * lineHeight && !symbol.IsEmpty()) {
        CRect first(rect.left + kInset, top, rect.right - kInset, top + lineHeight);
        dc->SetTextColor(RGB(255, 0, 0));
        dc->DrawText(symbol, &first, DT_CENTER | DT_SINGLELINE);
        top += lineHeight;
    }
    // The local font must be out of the device context before it is destroyed at the end of this
    // method.
    dc->SelectObject(oldFont);
    DrawPiece(*dc, CRect(rect.left + kInset, top, rect.right - kInset, text.top));
}

// The piece at the scale that fits the widest piece into the button, its top left at the area's.
void CSectButton::DrawPiece(CDC& dc, const CRect& area)
{
    // Also keeps the division by the widest piece below from running on zero, as when no piece was
    // loaded.
    const double widest = mPalette.MaxWidth();
    if (widest < 1e-8 || area.Width() <= 0 || area.Height() <= 0)
        return;
    qvx::bars::AdoptPiece(mPalette.Doc(), mPiece);
    WZVector3 upper;
    WZVector3 lower;
    mPiece.GetExtents(upper, lower);
    // Dividing by the widest piece rather than by this one keeps the pieces in proportion to each
    // other from button to button. Only a piece too tall at that scale is reduced further: with an
    // area 46 by 24 and a widest piece of 10 the scale is 4.6, and a piece 8 high would need 36.8,
    // so it gets 24 / 8 = 3.
    double scale = (area.Width()) / widest;
    const double height = upper.y - lower.y;
    if (height * scale > area.Height())
        scale = area.Height() / height;
    CDrawContext view;
    mPalette.Doc().PrepareDrawContext(view);
    view.mZoom = scale;
    view.mPreviewB = true;
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(area);
    // Plan y grows upwards; the piece's top edge lies on y = 0 and its left edge on x = 0.
    dc.SetMapMode(MM_ANISOTROPIC);
    // One logical unit stays one pixel, as the scale is already in the context's zoom; the
    // negative viewport extent only turns y upwards. Both extents take effect because the mode is
    // anisotropic.
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, -1);
    dc.SetViewportOrg(area.left - static_cast<int>(lower.x * scale), area.top + static_cast<int>(upper.y * scale));
    mPiece.GetBounds(view);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    mPiece.Draw2D(view, &pen, &dc);
    // Puts back the clip area and mapping set above, and takes the local pen out of the device
    // context should it still be selected, before the pen is destroyed.
    dc.RestoreDC(saved);
}

// ------------------------------------------------------------------------------------------------ palette

BEGIN_MESSAGE_MAP(CSectionalDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_BN_CLICKED(CSectionalDlg::kRight, OnRight)
    ON_BN_CLICKED(CSectionalDlg::kLeft, OnLeft)
    ON_BN_CLICKED(CSectionalDlg::kUndo, OnUndo)
    ON_BN_CLICKED(CSectionalDlg::kLibrary, OnLibrary)
END_MESSAGE_MAP()

CSectionalDlg::CSectionalDlg(const CString& libraryPath, CDocInfo& doc, const CAppProfile* profile)
    : CDialog(kTemplate), mLibraryPath(libraryPath), mDoc(doc), mProfile(profile)
{
    qvx::bars::LoadBarResources();
    // Cancelling the question leaves the path empty and the stored preference untouched; the
    // constructor still goes on to load from that empty path.
    if (mLibraryPath.IsEmpty()) {
        mLibraryPath = AskForLibrary(nullptr);
        if (CWZPreferences* prefs = CWZPreferences::Instance(); prefs != nullptr && !mLibraryPath.IsEmpty())
            prefs->SetSectionalLibraryPath(mLibraryPath);
    }
    mButtonWidth = ReadSetting("SectionalDlgButtonWidth", 50);
    mButtonHeight = ReadSetting("SectionalDlgButtonHeight", 40);
    mButtonSpacing = ReadSetting("SectionalDlgButtonSpacing", 5);
    LoadPieces();
}

CSectionalDlg::~CSectionalDlg()
{
    // The buttons point at the pieces: they go first.
    mButtons.clear();
    mPieces.clear();
}

CSectionalDlg* CSectionalDlg::Open(const CString& libraryPath, CDocInfo& doc, const CAppProfile* profile,
                                   CWnd* parent, std::function<void()> closed)
{
    auto* dialog = new CSectionalDlg(libraryPath, doc, profile);
    // Set before the window is created, so that the window's destruction finds the callback
    // whenever it comes. When creation fails the dialog is deleted here and the caller gets null.
    dialog->mClosed = std::move(closed);
    if (!dialog->Create(kTemplate, parent)) {
        dialog->mClosed = nullptr;
        delete dialog;
        return nullptr;
    }
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

// Without a profile the fallback is returned, and WriteSetting does nothing, so the palette works
// but remembers nothing.
int CSectionalDlg::ReadSetting(const char* name, int fallback) const
{
    return mProfile != nullptr ? static_cast<int>(mProfile->GetProfileInt(kSettings, name, fallback)) : fallback;
}

void CSectionalDlg::WriteSetting(const char* name, int value) const
{
    if (mProfile != nullptr)
        mProfile->WriteProfileInt(kSettings, name, value);
}

void CSectionalDlg::LoadPieces()
{
    // Each button holds a reference to a piece that the assignment below destroys. The caller has
    // to lay out the window again to get buttons for the new pieces.
    mButtons.clear();
    qvx::bars::SectionalPieces loaded = qvx::bars::LoadSectionalPieces(mLibraryPath, mDoc);
    mPieces = std::move(loaded.pieces);
    mLibraryTitle = loaded.title;
    mMaxWidth = loaded.maxWidth;
    // Each button draws its piece from the top left of its plan bounds.
    for (const std::unique_ptr<WZObject>& piece : mPieces) {
        WZVector3 upper;
        WZVector3 lower;
        piece->GetExtents(upper, lower);
        // Moves the top left corner to the origin and the lowest point to height zero. A piece
        // reaching from x 3 to 12 and y 1 to 4 is moved by -3 and -4 and then reaches from x 0 to
        // 9 and y -3 to 0.
        piece->Translate(WZVector3(-lower.x, -upper.y, -lower.z));
        piece->RefreshPlanBounds();
    }
}

BOOL CSectionalDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The start must be settled first, as the marker is shown at the point this leaves in the
    // document.
    FindStart();
    ShowAttachMarker();
    if (mDoc.mDocument != nullptr)
        mDoc.mDocument->SelectToolFamily(qvx::kToolSelect, true);
    if (!mLibraryTitle.IsEmpty())
        SetWindowText(mLibraryTitle);
    CRect window;
    GetWindowRect(&window);
    const int left = ReadSetting("SectionalDlgLeft", window.left);
    const int top = ReadSetting("SectionalDlgTop", window.top);
    const int width = std::max(ReadSetting("SectionalDlgWidth", window.Width()), 120);
    const int height = std::max(ReadSetting("SectionalDlgHeight", window.Height()), 80);
    SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetDirection(ReadSetting("SectionalDlgDirection", 0) == 1 ? 1 : 0);
    // Raised only after the stored rectangle is restored: until then OnMove and OnSize write
    // nothing, so the moves and sizes of opening do not replace the user's stored values.
    mShown = true;
    CRect client;
    GetClientRect(&client);
    LayOut(client.Width(), client.Height());
    return TRUE;
}

// Building goes on from the selected track's end, else from the track nearest the point where it
// stopped; a plan without track starts there while the plan shows that point, else in the middle of
// what it shows.
void CSectionalDlg::FindStart()
{
    constexpr int kTopView = 2;
    if (mDoc.mDocument != nullptr) {
        // The first selected track for which an attach point is found decides; selected objects
        // that are no track, or give none, are passed over.
        for (WZObject* object : mDoc.mDocument->SelectedObjects()) {
            if (object->IsTrack() && mDoc.FindSectionalAttachPoint(object, object->GetEndPoint(), false) != nullptr)
                return;
        }
    }
    if (mDoc.FindSectionalAttachPoint(nullptr, mDoc.mSectionalAttachPoint, false) != nullptr)
        return;
    const WZVector3& at = mDoc.mSectionalAttachPoint;
    const WZVector3& low = mDoc.mVisibleMin;
    const WZVector3& high = mDoc.mVisibleMax;
    const bool shown = at.x >= low.x && at.x <= high.x && at.y >= low.y && at.y <= high.y;
    // The tests of low against high leave the point alone when the visible area is empty and its
    // centre would mean nothing.
    if (mDoc.mViewDirection == kTopView && !shown && low.x < high.x && low.y < high.y)
        mDoc.mSectionalAttachPoint = WZVector3(mDoc.mVisibleCentre.x, mDoc.mVisibleCentre.y, 0.0);
}

void CSectionalDlg::OnDestroy()
{
    mButtons.clear();
    // The callback is taken out of the member before it runs, so it cannot run twice. It must not
    // delete the palette, whose members are still used after it returns.
    if (mClosed)
        std::exchange(mClosed, nullptr)();
    ShowAttachMarker();
    CDialog::OnDestroy();
}

// The window's own rectangle is kept, so the palette opens again where it was left.
void CSectionalDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (!mShown)
        return;
    CRect window;
    GetWindowRect(&window);
    WriteSetting("SectionalDlgLeft", window.left);
    WriteSetting("SectionalDlgTop", window.top);
}

void CSectionalDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // A minimized window has no client area to lay buttons out in, and its size must not be stored
    // as the one to open with.
    if (type == SIZE_MINIMIZED)
        return;
    if (mShown) {
        CRect window;
        GetWindowRect(&window);
        WriteSetting("SectionalDlgWidth", window.Width());
        WriteSetting("SectionalDlgHeight", window.Height());
    }
    LayOut(cx, cy);
}

// Widens the buttons to fill the row, then narrows them a pixel at a time until all pieces fit or
// the minimum width is reached. The height follows as two thirds of the width, rounded down: 55
// gives 36.
void CSectionalDlg::ChooseButtonSize(int width, int height)
{
    const int s = mButtonSpacing;
    const int count = static_cast<int>(mPieces.size());
    int columns = ColumnsFor(width, s, mButtonWidth);
    if (columns * (mButtonWidth + s) < width)
        mButtonWidth = std::max(1, width / columns - s);
    // Counted again because wider buttons can lower the number of columns: at width 300 and
    // spacing 5, buttons of 50 give 5 columns, they are widened to 300 / 5 - 5 = 55, and the count
    // is then 295 / 60 = 4.
    columns = ColumnsFor(width, s, mButtonWidth);
    mButtonHeight = 2 * mButtonWidth / 3;
    int rows = (height - kTopRow) / (mButtonHeight + s);
    // The count takes in pieces that LayOut skips, so the buttons may end up smaller than strictly
    // needed. At the minimum width the loop ends even if not all fit; LayOut still creates the
    // remaining buttons, in rows below the visible ones.
    while (mButtonWidth > kMinButtonWidth && rows * columns < count) {
        --mButtonWidth;
        mButtonHeight = 2 * mButtonWidth / 3;
        columns = ColumnsFor(width, s, mButtonWidth);
        rows = (height - kTopRow) / (mButtonHeight + s);
    }
    if (!mShown)
        return;
    WriteSetting("SectionalDlgButtonWidth", mButtonWidth);
    WriteSetting("SectionalDlgButtonHeight", mButtonHeight);
    WriteSetting("SectionalDlgButtonSpacing", mButtonSpacing);
}

void CSectionalDlg::LayOut(int width, int height)
{
    if (m_hWnd == nullptr)
        return;
    mButtons.clear();
    // While the flag is set, one pass keeps the button sizes as they are and clears it; the passes
    // after that choose sizes for the window.
    if (!mUseStoredSizes)
        ChooseButtonSize(width, height);
    mUseStoredSizes = false;
    const int s = mButtonSpacing;
    int x = s;
    int y = kTopRow;
    for (const std::unique_ptr<WZObject>& piece : mPieces) {
        if (!qvx::bars::IsSectionalPiece(*piece))
            continue;
        auto button = std::make_unique<CSectButton>(*this, *piece);
        CString name;
        piece->GetName(name);
        // All buttons can share one id because their clicks are reflected back to the button
        // object. When creation fails the position has not advanced, so the next piece takes the
        // place and no gap is left.
        if (!button->Create(name, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                            CRect(x, y, x + mButtonWidth, y + mButtonHeight), this, kButtonId))
            continue;
        mButtons.push_back(std::move(button));
        x += mButtonWidth + s;
        // Starts a new row when the next button would pass the right edge. With width 300, buttons
        // of 55 and spacing 5, a button at x 245 still fits exactly; the next would start at 305
        // and wraps.
        if (width - mButtonWidth < x) {
            y += s + mButtonHeight;
            x = s;
        }
    }
}

qvx::bars::BuildDirection CSectionalDlg::Direction() const
{
    return mDirection == 1 ? qvx::bars::BuildDirection::Left : qvx::bars::BuildDirection::Right;
}

void CSectionalDlg::SetDirectionRight()
{
    SetDirection(0);
}

void CSectionalDlg::SetDirectionLeft()
{
    SetDirection(1);
}

void CSectionalDlg::SetDirection(int direction)
{
    mDirection = direction;
    // Clears every radio button in the id range and checks one, so the id of kRight must not lie
    // above that of kLeft.
    if (m_hWnd != nullptr)
        CheckRadioButton(kRight, kLeft, direction == 1 ? kLeft : kRight);
    WriteSetting("SectionalDlgDirection", direction);
    FocusPlanView();
    for (const std::unique_ptr<CSectButton>& button : mButtons) {
        if (direction == 1)
            button->BuildLeft();
        else
            button->BuildRight();
    }
}

void CSectionalDlg::OnRight()
{
    SetDirectionRight();
}

void CSectionalDlg::OnLeft()
{
    SetDirectionLeft();
}

void CSectionalDlg::OnUndo()
{
    // SendMessage returns only once the command has been handled, so the deselection below acts on
    // the plan as the undo left it.
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
        main->SendMessage(WM_COMMAND, kUndoCommand);
    mDoc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    FocusPlanView();
}

void CSectionalDlg::OnLibrary()
{
    // Cancelling keeps the present library, its pieces and the stored path.
    const CString path = AskForLibrary(this);
    if (path.IsEmpty())
        return;
    mLibraryPath = path;
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->SetSectionalLibraryPath(path);
    LoadPieces();
    if (!mShown)
        return;
    SetWindowText(mLibraryTitle);
    CRect client;
    GetClientRect(&client);
    LayOut(client.Width(), client.Height());
}

WZObject* CSectionalDlg::PlacePiece(CSectButton& button)
{
    WZObject* placed = qvx::bars::PlaceSectionalPiece(mDoc, button.Piece(), Direction());
    FocusPlanView();
    return placed;
}

void CSectionalDlg::FocusPlanView()
{
    // Without a plan window the palette is not raised either, since no other frame has come to the
    // top.
    if (mDoc.mPlanViewWindow == nullptr || mDoc.mPlanViewWindow->m_hWnd == nullptr)
        return;
    mDoc.mPlanViewWindow->SetFocus();
    // The frame the plan lies in comes to the top with the focus: the palette stays above it.
    if (m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CSectionalDlg::ShowAttachMarker()
{
    // The marker lives on the stack and is passed as the update's hint, so a view may use it only
    // during this call and must not keep the pointer.
    WZPoint marker(&mDoc);
    marker.SetStartPoint(mDoc.mSectionalAttachPoint);
    marker.SetEndPoint(mDoc.mSectionalAttachPoint);
    mDoc.UpdateAllViews(1, &marker);
}
