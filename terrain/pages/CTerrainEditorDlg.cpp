/*
 * Runs the modeless mesh editor window: input goes to mModel, which holds the values, and changes
 * are passed on to the view through ChangedScene and repainted from the model. An editor is
 * constructed, given its window by Create and filled in OnInitDialog; closing runs OnClose,
 * DestroyWindow and PostNcDestroy, where the object deletes itself, so it must come from new. Two
 * flags guard against messages set off by the window's own calls: mInitialised holds back storing
 * the placement until start-up is done, and mFilling marks text that the code puts into the range
 * box.
 */
#include "terrain/pages/CTerrainEditorDlg.h"

#include "document/CDocInfo.h"
#include "document/CustomColors.h"
#include "platform/mfc/ColorDialog.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/CommonControls.h"
#include "platform/user/WinUser.h"
#include "terrain/mesh/WZMesh.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <array>
#include <mutex>

namespace {

constexpr char kPlacementSection[] = "TerrainEditor";
// The position in this array is the shape number the model uses, so 2992 at index 2 stands for
// shape 2. The first and last entries must stay the lowest and highest identifiers, because
// CheckRadioButton takes them as its range.
constexpr std::array<int, 5> kShapeButtons = {2987, 2990, 2992, 2997, 2999};
// The first of six consecutive identifiers, one for each paragraph of the help window.
constexpr int kHelpTexts = 3000;
// The markers' bases: a double click below them is on the strip.
constexpr int kMarkerBase = 49;

} // namespace

void LoadTerrainEditorResources()
{
    // Both dialog constructors come through here, so the flag lets the first call register the two
    // templates and turns later ones into no-ops.
    static std::once_flag once;
    std::call_once(once, [] {
        // Set starts disabled until the user types a range, and Undo until EnableEditing(true).
        // WS_GROUP on Fractal opens the radio group and WS_GROUP on Undo ends it, which keeps the
        // arrow keys within the five shapes.
        uikit::DialogTemplateBuilder(CTerrainEditorDlg::kTemplate, "Mesh Editor", 250, 82)
            .LText("Min", -1, {7, 5, 16, 8})
            .LText("", CTerrainEditorDlg::kLowest, {24, 5, 50, 8})
            .LText("Max", -1, {78, 5, 16, 8})
            .LText("", CTerrainEditorDlg::kHighest, {96, 5, 50, 8})
            .LText("Edit", -1, {150, 5, 18, 8})
            .LText("", CTerrainEditorDlg::kEditElevation, {170, 5, 74, 8})
            .LText("Vertical Range", -1, {7, 20, 50, 8})
            .EditText(CTerrainEditorDlg::kVerticalRange, {58, 18, 44, 12}, ES_AUTOHSCROLL)
            .DefPushButton("Set", CTerrainEditorDlg::kApplyRange, {104, 18, 22, 12}, WS_DISABLED)
            .LText("Spread", -1, {132, 20, 26, 8})
            .Control("Slider1", CTerrainEditorDlg::kSpread, "msctls_trackbar32", WS_TABSTOP, {158, 18, 86, 12})
            .AutoRadioButton("Fractal", kShapeButtons[0], {7, 34, 36, 10}, WS_GROUP | WS_TABSTOP)
            .AutoRadioButton("Mound", kShapeButtons[1], {45, 34, 36, 10})
            .AutoRadioButton("Peak", kShapeButtons[2], {83, 34, 30, 10})
            .AutoRadioButton("Flat", kShapeButtons[3], {115, 34, 28, 10})
            .AutoRadioButton("Smooth", kShapeButtons[4], {145, 34, 38, 10})
            .PushButton("Undo", CTerrainEditorDlg::kUndo, {186, 33, 28, 12}, WS_DISABLED | WS_GROUP)
            .PushButton("Help", CTerrainEditorDlg::kHelp, {216, 33, 28, 12})
            .Register();
        uikit::DialogTemplateBuilder(CTerrainEditorHelp::kTemplate, "Mesh Editor Help", 260, 178)
            .LText("An \"Editing Cone\" appears above the point on the Mesh that will be modified. Point to the "
                   "location you want to edit with the cursor.",
                   kHelpTexts, {7, 7, 246, 18})
            .LText("To change the mesh height, press and hold the Left Mouse Button. Move the mouse up and down to "
                   "adjust the height. Holding the SHIFT key changes a broader area, and CTRL changes a smaller "
                   "area.",
                   kHelpTexts + 1, {7, 29, 246, 26})
            .LText("You may move color markers to change the colors set by the mesh height. To add a marker, "
                   "double-click the color bar, or right-click and select Add. To delete a marker, point to it, "
                   "right-click, and choose Delete.",
                   kHelpTexts + 2, {7, 59, 246, 26})
            .LText("Select Fractal, Mounded or Peaked to choose the shape of new mesh.", kHelpTexts + 3,
                   {7, 89, 246, 18})
            .LText("Move the Spread slider to control the area changed when editing.", kHelpTexts + 4,
                   {7, 111, 246, 18})
            .LText("The Undo button will undo the last mesh height change.", kHelpTexts + 5, {7, 133, 246, 10})
            .DefPushButton("OK", IDOK, {105, 154, 50, 14})
            .Register();
    });
}

namespace {

// A stored placement value; anything far off any screen keeps the window's own.
int PlacementValue(CWinApp* app, const char* name, int fallback, int lowest)
{
    if (app == nullptr)
        return fallback;
    // The cast brings back negative coordinates, which are valid on a screen left of or above the
    // main one. With a lowest of -10000 a stored -8 is used, while -32000, where Windows puts
    // minimised windows, gives the fallback.
    const int value = static_cast<int>(app->GetProfileInt(kPlacementSection, name, fallback));
    return value >= lowest && value <= 20000 ? value : fallback;
}

// The sub-menu of the context menus with this name.
CMenu* SubMenuNamed(CMenu& menu, const char* name)
{
    // Goes by position because a popup item has no command identifier to look up. The text must
    // match exactly, case and any ampersand included, and the result is to be used while the menu
    // passed in still lives.
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        CString text;
        menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (text == name)
            return menu.GetSubMenu(i);
    }
    return nullptr;
}

}  // namespace

CTerrainEditorHelp::CTerrainEditorHelp(CWnd* parent) : CDialog(kTemplate, parent)
{
    LoadTerrainEditorResources();
}

// A handler without an entry here is not called, so a new afx_msg function needs its line too.
// Button and menu commands come through the OnCommand override instead.
BEGIN_MESSAGE_MAP(CTerrainEditorDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_HSCROLL()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CTerrainEditorDlg::CTerrainEditorDlg(CDocInfo& doc, WZMesh* mesh, ITerrainEditorView* view)
    : CDialog(kTemplate), mModel(doc, mesh), mView(view)
{
    LoadTerrainEditorResources();
}

BOOL CTerrainEditorDlg::Create(CWnd* parent)
{
    return CDialog::Create(kTemplate, parent);
}

BOOL CTerrainEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The trackbar already exists from the template; this ties mSlider to it, and the slider calls
    // below need that. The range comes before the position because a trackbar limits a position to
    // its current range.
    mSlider.SubclassDlgItem(kSpread, this);
    mSlider.SetRange(TerrainEditorModel::kSpreadLowest, TerrainEditorModel::kSpreadHighest);
    mSlider.SetPos(mModel.SpreadPosition());
    // In the middle of the screen until the user places it, though the frame owns it.
    CenterWindow(GetDesktopWindow());
    // Runs after the centring so that the centred place serves as the fallback for values not
    // stored. The size and move messages it causes store nothing, since mInitialised is still
    // false.
    RestorePlacement();
    CheckRadioButton(kShapeButtons.front(), kShapeButtons.back(), kShapeButtons[static_cast<std::size_t>(mModel.EditShape())]);
    // Setting the text sends EN_CHANGE before the call returns; without the flag OnCommand would
    // take it for typing and enable Set.
    mFilling = true;
    SetDlgItemText(kVerticalRange, mModel.VerticalRangeText());
    mFilling = false;
    GetDlgItem(kApplyRange)->EnableWindow(FALSE);
    CRect client;
    GetClientRect(&client);
    // The model lays out the strip and its markers from the client size, so it needs the size
    // before the first painting.
    mModel.SetClientSize(client.Width(), client.Height());
    ShowElevationRange(mModel.FirstVertexElevation());
    mInitialised = true;
    return TRUE;
}

void CTerrainEditorDlg::RestorePlacement()
{
    CRect r;
    GetWindowRect(&r);
    CWinApp* app = AfxGetApp();
    // The lowest width of 100 and height of 60 keep a damaged or tiny stored size from opening a
    // window too small to use.
    SetWindowPos(nullptr, PlacementValue(app, "DlgLeft", r.left, -10000), PlacementValue(app, "DlgTop", r.top, -10000),
                 PlacementValue(app, "DlgWidth", r.Width(), 100), PlacementValue(app, "DlgHeight", r.Height(), 60),
                 SWP_NOZORDER);
}

// The whole window's place and size, so a restored window comes back exactly as it was.
void CTerrainEditorDlg::StorePlacement()
{
    CWinApp* app = AfxGetApp();
    // Windows sends size and move messages while the dialog is still being created; storing then
    // would overwrite the user's placement with the template's.
    if (!mInitialised || app == nullptr)
        return;
    CRect r;
    GetWindowRect(&r);
    app->WriteProfileInt(kPlacementSection, "DlgLeft", r.left);
    app->WriteProfileInt(kPlacementSection, "DlgTop", r.top);
    app->WriteProfileInt(kPlacementSection, "DlgWidth", r.Width());
    app->WriteProfileInt(kPlacementSection, "DlgHeight", r.Height());
}

void CTerrainEditorDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // The model gets the new size first, as the repaint asked for below reads the strip's layout
    // from it.
    mModel.SetClientSize(cx, cy);
    StorePlacement();
    Invalidate();
}

void CTerrainEditorDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    StorePlacement();
}

BOOL CTerrainEditorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the control or menu identifier and the high word the notification code,
    // which is 0 for a menu choice.
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kVerticalRange && code == EN_CHANGE) {
        // The user changed the range text, so there is something for Set to apply.
        if (!mFilling)
            GetDlgItem(kApplyRange)->EnableWindow(TRUE);
        return TRUE;
    }
    for (std::size_t shape = 0; shape < kShapeButtons.size(); ++shape) {
        if (static_cast<int>(id) == kShapeButtons[shape] && code == BN_CLICKED) {
            mModel.SetEditShape(static_cast<int>(shape));
            return TRUE;
        }
    }
    switch (id) {
    case kApplyRange:
        ApplyVerticalRange();
        return TRUE;
    case kUndo:
        Undo();
        return TRUE;
    case kHelp: {
        CTerrainEditorHelp help(this);
        help.DoModal();
        return TRUE;
    }
    case kDeleteMarker:
        DeleteSelectedMarker();
        return TRUE;
    case kAddMarker:
        // By the time the menu command arrives the cursor has moved to the menu item, so the
        // marker goes where the right button was pressed.
        AddMarkerAt(mRightPress);
        return TRUE;
    default:
        // Enter and Escape arrive as IDOK and IDCANCEL and reach OnOK and OnCancel through the
        // base class.
        return CDialog::OnCommand(wParam, lParam);
    }
}

void CTerrainEditorDlg::ApplyVerticalRange()
{
    CString text;
    GetDlgItemText(kVerticalRange, text);
    // Text the model refuses stays in the box with Set still enabled, so the user can correct it.
    // Accepted text is written back in the model's own format.
    if (!mModel.ApplyVerticalRange(text))
        return;
    mFilling = true;
    SetDlgItemText(kVerticalRange, mModel.VerticalRangeText());
    mFilling = false;
    GetDlgItem(kApplyRange)->EnableWindow(FALSE);
    ChangedScene();
    Invalidate();
}

void CTerrainEditorDlg::Undo()
{
    const WZMesh* copy = mView != nullptr ? mView->UndoCopy() : nullptr;
    WZMesh* mesh = mModel.Mesh();
    if (copy == nullptr || mesh == nullptr)
        return;
    // There is a single copy to go back to, so the button is switched off as soon as it is used,
    // even when the restore reports failure.
    EnableEditing(false);
    if (mesh->RestoreHeightsFrom(*copy))
        ChangedScene();
}

void CTerrainEditorDlg::ChangedScene()
{
    if (mView != nullptr)
        mView->SceneChanged();
}

void CTerrainEditorDlg::ShowPointElevation(double z)
{
    SetDlgItemText(kEditElevation, mModel.ElevationText(z));
}

void CTerrainEditorDlg::ShowElevationRange(double z)
{
    SetDlgItemText(kLowest, mModel.LowestText());
    SetDlgItemText(kHighest, mModel.HighestText());
    ShowPointElevation(z);
}

void CTerrainEditorDlg::EnableEditing(bool on)
{
    // Despite the method's name, the Undo button is the one control it switches.
    if (CWnd* undo = GetDlgItem(kUndo)) {
        undo->EnableWindow(on ? TRUE : FALSE);
        undo->Invalidate();
    }
}

void CTerrainEditorDlg::SpreadSlider(int& position, int& low, int& high) const
{
    position = mSlider.GetPos();
    mSlider.GetRange(low, high);
}

void CTerrainEditorDlg::OnHScroll(UINT code, UINT position, CScrollBar* bar)
{
    // The message carries a position just for the two thumb codes. For arrow keys, page clicks and
    // the end of tracking it is not meaningful, so the slider itself is asked.
    const bool tracking = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
    mModel.SetSpreadPosition(tracking ? static_cast<int>(position) : mSlider.GetPos());
    CDialog::OnHScroll(code, position, bar);
}

void CTerrainEditorDlg::OnPaint()
{
    // Must be created even when there is no mesh to draw: it validates the update region, and
    // without that Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    const CRect frame = mModel.StripFrame();
    dc.MoveTo(frame.right, frame.top);
    dc.LineTo(frame.left, frame.top);
    dc.LineTo(frame.left, frame.bottom);
    dc.LineTo(frame.right, frame.bottom);
    dc.LineTo(frame.right, frame.top);
    if (mModel.Mesh() == nullptr)
        return;
    const int n = mModel.ColumnCount();
    // One column of pixels at a time, inside the frame lines: with top 10 and bottom 30 the fill
    // covers rows 11 to 29.
    for (int i = 0; i < n; ++i)
        dc.FillSolidRect(9 + i, frame.top + 1, 1, frame.bottom - frame.top - 1, mModel.ColumnColour(i));
    dc.MoveTo(mModel.Width() / 2, frame.top + 1);
    dc.LineTo(mModel.Width() / 2, frame.bottom);
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF black = RGB(0, 0, 0);
    // Each marker's stop is an index into this list, so the model's markers have to match the
    // mesh's current colour stops.
    const auto& stops = mModel.Mesh()->mColouring.Stops();
    for (const CMarker& marker : mModel.Markers()) {
        const COLORREF fill = stops[marker.stop].colour & 0xFFFFFF;
        CBrush brush(fill);
        // Selection wins over hovering: a selected marker has a white outline, a hovered one an
        // outline in its own colour, and the rest a black one.
        CPen pen(PS_SOLID, 1, marker.selected ? white : marker.hovered ? fill : black);
        CBrush* oldBrush = dc.SelectObject(&brush);
        CPen* oldPen = dc.SelectObject(&pen);
        dc.Polygon(marker.corners, 3);
        // The old pen and brush go back before the new ones are destroyed at the end of the pass,
        // because GDI objects must not be deleted while selected.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
}

void CTerrainEditorDlg::OnMouseMove(UINT flags, CPoint point)
{
    // Both tests are needed: a right press also goes through Press and may leave the model
    // dragging, but without the capture the marker does not follow the mouse.
    if (mModel.Dragging() && GetCapture() == this) {
        if (mModel.DragTo(point))
            Invalidate(FALSE);
        return;
    }
    mModel.UpdateHover(point);
    Invalidate(FALSE);
    CDialog::OnMouseMove(flags, point);
}

void CTerrainEditorDlg::OnLButtonDown(UINT flags, CPoint point)
{
    mModel.Press(point);
    // The capture keeps move and release messages coming when the cursor leaves this small window
    // during a drag.
    if (mModel.Dragging())
        SetCapture();
    Invalidate(FALSE);
    CDialog::OnLButtonDown(flags, point);
}

void CTerrainEditorDlg::OnLButtonUp(UINT flags, CPoint point)
{
    if (GetCapture() == this) {
        // The view hears of a drag once, at its end and if Release reports a change; the moves in
        // between repaint just the editor.
        if (mModel.Release())
            ChangedScene();
        ::ReleaseCapture();
        Invalidate(FALSE);
    }
    CDialog::OnLButtonUp(flags, point);
}

void CTerrainEditorDlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    // The first click of the pair has already gone through Press, so the selection tells whether
    // the double click is on a marker. If so its colour is chosen; otherwise, in a client area 120
    // high, a y above 71 adds a marker.
    if (mModel.Selected() >= 0) {
        CColorDialog chooser(mModel.SelectedColour(), CC_RGBINIT, this);
        UseDocumentCustomColors(chooser, &mModel.Doc());
        if (chooser.DoModal() == IDOK)
            mModel.SetSelectedColour(chooser.GetColor());
    } else if (point.y > mModel.Height() - kMarkerBase) {
        mModel.AddMarkerAt(point);
    }
    ChangedScene();
    Invalidate();
    CDialog::OnLButtonDblClk(flags, point);
}

void CTerrainEditorDlg::OnRButtonDown(UINT flags, CPoint point)
{
    mModel.Press(point);
    // Lets go of a left-button drag still under way before the menu takes over the mouse.
    if (GetCapture() == this)
        ::ReleaseCapture();
    mRightPress = point;
    Invalidate(FALSE);
    ShowMarkerMenu(point);
    CDialog::OnRButtonDown(flags, point);
}

void CTerrainEditorDlg::ShowMarkerMenu(CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(kMarkerMenus))
        return;
    const bool onMarker = mModel.Selected() >= 0;
    CMenu* popup = SubMenuNamed(menu, onMarker ? "Delete" : "Add");
    if (popup == nullptr)
        return;
    // The markers at the ends of the scale cannot be deleted, so the item is shown greyed.
    if (onMarker && mModel.SelectedIsEnd())
        popup->EnableMenuItem(kDeleteMarker, MF_BYCOMMAND | MF_GRAYED);
    // Menus are placed in screen coordinates, while the press point stays in client ones for
    // AddMarkerAt.
    CPoint screen = point;
    ClientToScreen(&screen);
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y - 8, this);
}

void CTerrainEditorDlg::AddMarkerAt(CPoint point)
{
    if (mModel.AddMarkerAt(point))
        ChangedScene();
    Invalidate();
}

void CTerrainEditorDlg::DeleteSelectedMarker()
{
    if (!mModel.DeleteSelectedMarker())
        return;
    Invalidate();
    ChangedScene();
}

void CTerrainEditorDlg::ForgetMarkers()
{
    mModel.DiscardMarkers();
    if (GetCapture() == this)
        ::ReleaseCapture();
    Invalidate();
}

// Enter and Escape keep the editor open; they drop the markers and any drag.
void CTerrainEditorDlg::OnOK()
{
    // The base version is not called because it would end the dialog, which merely hides a
    // modeless window and leaves the object alive.
    ForgetMarkers();
}

void CTerrainEditorDlg::OnCancel()
{
    ForgetMarkers();
}

// The close box (or Alt+F4) closes the window; Escape, the dialog's cancel, only drops the marker
// choice.
void CTerrainEditorDlg::OnClose()
{
    ForgetMarkers();
    DestroyWindow();
}

void CTerrainEditorDlg::PostNcDestroy()
{
    // The view must drop its pointer before the object goes. No member may be touched after the
    // delete.
    if (mView != nullptr)
        mView->EditorClosed();
    delete this;
}
