/*
 * Walks the user through making a new layout, either a room with walls or an N-Trak module, and
 * then commits or undoes the result. RunNewLayoutWizard takes a snapshot through Reset, runs the
 * sheet modally and ends in Finish or Cancel. Both routes begin with the layout and dimensions
 * pages and end with the layers and finish pages; between them lie the two room pages or the one
 * module page. Walls, layer names and units change while the wizard is still open, so Cancel has
 * to restore them from the snapshot.
 */
#include "ui/wizard/LayoutWizard.h"

#include "document/CDocInfo.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/WZToolSet.h"
#include "objects/tools/WZZoomTool.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/ListCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qvx::wizard {

namespace {

constexpr UINT kMsgDocumentChanged = 0x8834;
constexpr UINT kMsgSettingsChanged = 0x8836;
// Indexed by module track, not sorted by id: 3458 sits seventh, between 3447 and 3449. Reordering
// the list would tie check boxes to the wrong tracks.
constexpr int kTrackControls[kModuleTracks] = {3437, 3439, 3441, 3443, 3445, 3447, 3458, 3449, 3451, 3453, 3455, 3457};
// The unit code each radio of the dimensions page stores, in tab order (no button for centimetres).
constexpr int kUnitCodes[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10};
// An index into kUnitCodes, not a unit code. The two agree up to 6, but radio 7 stores code 8.
constexpr int kFractionalInches = 4;
constexpr int kRoomShapeIds[] = {3424, 3428, 3431, 3434};
// The painted plan on the room layout page, in page pixels.
constexpr RECT kPlanRect{9, 10, 248, 249};

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

class CWizardPage : public CPropertyPage {
public:
    CWizardPage(UINT templateId, LayoutWizardState& state) : CPropertyPage(templateId), mState(state) {}

protected:
    CDocInfo& Doc() const { return *mState.doc; }
    bool Rooms() const { return mState.layoutKind == kRoomLayout; }
    void PostButtons(DWORD flags)
    {
        if (CWnd* sheet = GetParent())
            sheet->PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
    }
    void TellMainFrame(UINT message)
    {
        Doc().Services().PostToMainFrame(message, 0, reinterpret_cast<LPARAM>(&Doc()), 0);
    }
    LayoutWizardState& mState;
};

class CSelectLayoutPage : public CWizardPage {
public:
    explicit CSelectLayoutPage(LayoutWizardState& state) : CWizardPage(kSelectLayoutTemplate, state) {}

protected:
    BOOL OnInitDialog() override
    {
        CWizardPage::OnInitDialog();
        mList.SubclassDlgItem(kLayoutList, this);
        // Row numbers are stored as layoutKind and compared with kModuleLayout and kRoomLayout, so
        // the insertion order must match those constants.
        mList.InsertItem(0, "N-Trak module");
        mList.InsertItem(1, "Rooms");
        mList.SetItemState(mState.layoutKind, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        return TRUE;
    }
    BOOL OnSetActive() override
    {
        mList.SetFocus();
        return CWizardPage::OnSetActive();
    }
    LRESULT OnWizardNext() override
    {
        // With nothing selected this gives -1, which fails both tests; returning -1 from the
        // handler then keeps the wizard on this page.
        const int item = mList.GetNextItem(-1, LVNI_SELECTED);
        if (item != kModuleLayout && item != kRoomLayout) {
            AfxMessageBox(LoadText(5096));
            return -1;
        }
        mState.layoutKind = item;
        return kDimensionsTemplate;
    }
    CListCtrl mList;
};

class CDimensionsPage : public CWizardPage {
public:
    explicit CDimensionsPage(LayoutWizardState& state) : CWizardPage(kDimensionsTemplate, state) {}

protected:
    BOOL OnInitDialog() override
    {
        // The members are filled before the base call because that call copies them into the
        // controls. The radio starts at fractional inches whatever unit the document has.
        mDenominator = Doc().mFractionDenominator;
        mFormat = kFractionalInches;
        return CWizardPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Radio(pDX, kFirstUnitRadio, mFormat);
        DDX_Text(pDX, kDenominator, mDenominator);
        DDV_MinMaxInt(pDX, mDenominator, 1, 64);
    }
    LRESULT OnWizardNext() override
    {
        if (!UpdateData(TRUE))
            return -1;
        // With no radio chosen mFormat is -1 and the document keeps its unit. Otherwise the index
        // is translated, for example 9 to code 10.
        if (mFormat >= 0 && mFormat < static_cast<int>(std::size(kUnitCodes)))
            Doc().SetUnitMode(kUnitCodes[mFormat]);
        Doc().mFractionDenominator = mDenominator;
        Doc().mDataBarChanged = true;
        TellMainFrame(kMsgSettingsChanged);
        return Rooms() ? kRoomTemplate : kModuleTemplate;
    }
    LRESULT OnWizardBack() override { return kSelectLayoutTemplate; }
    int mFormat = -1;
    int mDenominator = 32;
};

class CRoomPage : public CWizardPage {
public:
    explicit CRoomPage(LayoutWizardState& state) : CWizardPage(kRoomTemplate, state) {}

protected:
    BOOL OnInitDialog() override
    {
        mState.wallCount = 0;
        mShape = kRectangleRoom;
        return CWizardPage::OnInitDialog();
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Radio(pDX, kFirstRoomShape, mShape); }
    BOOL OnSetActive() override
    {
        mSavedDrawingSize = Doc().mDrawingSize;
        mState.RenameCurrentLayer("Room");
        TellMainFrame(kMsgDocumentChanged);
        mState.layoutTypeText = "Room layout";
        return CWizardPage::OnSetActive();
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // A new shape: the walls of the old one go.
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED &&
            std::find(std::begin(kRoomShapeIds), std::end(kRoomShapeIds), id) != std::end(kRoomShapeIds))
            ClearRoomWalls(mState);
        return CWizardPage::OnCommand(wParam, lParam);
    }
    LRESULT OnWizardNext() override
    {
        UpdateData(TRUE);
        // A non-zero count keeps the walls, so Back from the plan and Next again do not discard
        // typed lengths unless a shape was clicked.
        if (mState.wallCount == 0)
            BuildRoom(mState, mShape);
        return kRoomLayoutTemplate;
    }
    LRESULT OnWizardBack() override
    {
        ClearRoomWalls(mState);
        Doc().mDrawingSize = mSavedDrawingSize;
        mState.RestoreLayerName();
        TellMainFrame(kMsgDocumentChanged);
        return kDimensionsTemplate;
    }
    int mShape = -1;
    WZVector3 mSavedDrawingSize;
};

// Shows the walls in plan and lets one be picked and given a new length. OnPaint is the hub: it
// refits the drawing, sets mScale for the mouse handler and writes the selected wall's length, so
// the other methods change the document and call Invalidate.
class CRoomLayoutPage : public CWizardPage {
public:
    explicit CRoomLayoutPage(LayoutWizardState& state) : CWizardPage(kRoomLayoutTemplate, state) {}

protected:
    BOOL OnInitDialog() override
    {
        CWizardPage::OnInitDialog();
        GetDlgItem(kApplyWall)->EnableWindow(FALSE);
        GetDlgItem(kWallLength)->SetFocus();
        // FALSE because the focus was set by hand; TRUE would let the dialog move it to its first
        // control.
        return FALSE;
    }
    LRESULT OnWizardNext() override { return kLayersTemplate; }
    LRESULT OnWizardBack() override { return kRoomTemplate; }

    // The drawing is the room with about 3 ft (2 m) to spare, and square: it follows the walls as
    // they are typed longer or shorter, so the plan below is always drawn to the room's scale.
    void FitDrawing()
    {
        CDocInfo& doc = Doc();
        double maxX = 0, maxY = 0;
        for (WZObject* wall : mState.WizardObjects()) {
            maxX = std::max({maxX, wall->mStart.x, wall->mEnd.x});
            maxY = std::max({maxY, wall->mStart.y, wall->mEnd.y});
        }
        double w, h;
        // Unit codes below 6 round in feet, the others in metres. A 12 ft wall gives floor(12 +
        // 3.99) = 15 ft; a 3.6 m wall gives floor(3.6 + 1.99) = 5 m. With no walls the result is
        // still 3 ft or 1 m, so the divisions below never meet zero.
        if (doc.mUnitMode < 6) {
            w = std::floor(maxX * 3.2808398950131235 + 3.99) * 0.3048;
            h = std::floor(maxY * 3.2808398950131235 + 3.99) * 0.3048;
        } else {
            w = std::floor(maxX + 1.99);
            h = std::floor(maxY + 1.99);
        }
        const double side = std::max(w, h);
        doc.mDrawingSize.x = side;
        doc.mDrawingSize.y = side;
        const double span = kPlanRect.right - kPlanRect.left;
        mScale = std::min(span / doc.mDrawingSize.x, span / doc.mDrawingSize.y);
    }
    // Page y grows downwards and drawing y upwards, so y is taken from the bottom edge. At 52.27
    // pixels per metre (239 pixels over 15 ft) the origin lands on (9, 249) and a height of 3 m on
    // y = 249 - 157 = 92.
    POINT ToPage(const WZVector3& p) const
    {
        return {kPlanRect.left + static_cast<int>(std::lround(p.x * mScale)),
            kPlanRect.bottom - static_cast<int>(std::lround(p.y * mScale))};
    }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        FitDrawing();
        CBrush black(RGB(0, 0, 0));
        CRect frame(kPlanRect);
        dc.FrameRect(&frame, &black);
        CPen wallPen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen chosenPen(PS_SOLID, 3, RGB(255, 0, 0));
        WZObject* chosen = nullptr;
        for (WZObject* wall : mState.WizardObjects()) {
            CPen* old = dc.SelectObject(wall->IsSelected() ? &chosenPen : &wallPen);
            dc.MoveTo(ToPage(wall->mStart));
            dc.LineTo(ToPage(wall->mEnd));
            dc.SelectObject(old);
            if (wall->IsSelected())
                chosen = wall;
        }
        const CString text = chosen ? Doc().FormatLength(chosen->Length3D()) : CString("No wall selected");
        CString shown;
        GetDlgItemText(kWallLength, shown);
        if (shown != text) {
            // SetDlgItemText raises EN_CHANGE before it returns; the flag stops OnCommand from
            // taking that for typing and enabling the Apply button.
            mSettingText = true;
            SetDlgItemText(kWallLength, text);
            mSettingText = false;
        }
        mPaintedOnce = true;
    }
    afx_msg void OnLButtonDown(UINT flags, CPoint point)
    {
        // The left and top edges count as inside, the right and bottom do not. Before the first
        // paint mScale is 0, and the click is ignored instead of dividing by it.
        if (point.x >= kPlanRect.left && point.x < kPlanRect.right && point.y >= kPlanRect.top &&
            point.y < kPlanRect.bottom && mScale > 0) {
            const WZVector3 p((point.x - kPlanRect.left) / mScale, (kPlanRect.bottom - point.y) / mScale, 0);
            Doc().DeselectAll(FALSE, nullptr, nullptr, FALSE);
            WZObject* nearest = nullptr;
            // The starting value is also the limit: a wall measuring more than 1.0 is not picked,
            // so a click far from every wall just clears the selection. On a tie, as at a shared
            // corner, the later wall wins.
            double best = 1.0;
            for (WZObject* wall : mState.WizardObjects()) {
                const double d = wall->DistanceSquared2D(p, TRUE);
                if (d <= best) {
                    best = d;
                    nearest = wall;
                }
            }
            if (nearest != nullptr)
                Doc().SelectObject(nearest, FALSE, TRUE, FALSE);
            Invalidate();
        }
        CWizardPage::OnLButtonDown(flags, point);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int id = LOWORD(wParam);
        if (id == kWallLength && HIWORD(wParam) == EN_CHANGE && mPaintedOnce && !mSettingText)
            GetDlgItem(kApplyWall)->EnableWindow(TRUE);
        if (id == kApplyWall && HIWORD(wParam) == BN_CLICKED) {
            ApplyLength();
            return TRUE;
        }
        return CWizardPage::OnCommand(wParam, lParam);
    }
    void ApplyLength()
    {
        // Apply goes off before the text is checked, so after a rejected length it stays off until
        // the text is edited again.
        GetDlgItem(kApplyWall)->EnableWindow(FALSE);
        CString text;
        GetDlgItemText(kWallLength, text);
        double length = 0;
        if (!Doc().ParseLength(text, length) || length < 0.01) {
            AfxMessageBox(LoadText(5097));
            return;
        }
        mSettingText = true;
        SetDlgItemText(kWallLength, Doc().FormatLength(length));
        mSettingText = false;
        // ResizeRoomWall takes a wall's position in this list, so i must come from the
        // WizardObjects order.
        const std::vector<WZObject*> walls = mState.WizardObjects();
        for (size_t i = 0; i < walls.size(); ++i)
            if (walls[i]->IsSelected())
                ResizeRoomWall(mState, static_cast<int>(i), length);
        GetDlgItem(kWallLength)->SetFocus();
        Invalidate();
    }
    double mScale = 0;
    bool mPaintedOnce = false;
    bool mSettingText = false;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRoomLayoutPage, CWizardPage)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CNTrakModulePage : public CWizardPage {
public:
    explicit CNTrakModulePage(LayoutWizardState& state) : CWizardPage(kModuleTemplate, state) {}

protected:
    BOOL OnInitDialog() override
    {
        CWizardPage::OnInitDialog();
        mTypes.SubclassDlgItem(kModuleTypeList, this);
        mLengths.SubclassDlgItem(kModuleLengthList, this);
        if (mState.moduleLength == 0)
            mState.moduleLength = 4;
        // A row's position is stored as moduleType, so this order must match the module type
        // values.
        for (const char* type : {"Standard", "Corner", "Transition"})
            Combo(kModuleTypeList).AddString(type);
        Combo(kModuleTypeList).SetCurSel(mState.moduleType);
        for (int i = 0; i < kModuleTracks; ++i)
            CheckDlgButton(kTrackControls[i], mState.tracks[i] ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    CComboBox& Combo(int id) { return id == kModuleTypeList ? mTypes : mLengths; }
    BOOL OnSetActive() override
    {
        // A layer already bearing the name is made current and reused, so the rename below does
        // not produce a second one.
        if (WZLayer* layer = WizardFindLayer(Doc(), "N-Trak module", false))
            Doc().SetCurrentLayer(layer);
        mState.RenameCurrentLayer("N-Trak module");
        TellMainFrame(kMsgDocumentChanged);
        mState.layoutTypeText = "N-Trak module";
        FillModuleLengths(Combo(kModuleTypeList).GetCurSel());
        return CWizardPage::OnSetActive();
    }
    // Refills the lengths for a module type and selects the stored moduleLength if the type offers
    // it, else 4, which both lists contain. With 12 stored, Corner offers 3 and 4, so 4 is
    // selected at index 1. An unknown type, such as -1 for no selection, leaves the list alone.
    void FillModuleLengths(int type)
    {
        const std::vector<int> lengths = ModuleLengths(type);
        if (lengths.empty())
            return;
        CComboBox& list = Combo(kModuleLengthList);
        list.ResetContent();
        for (int length : lengths) {
            CString text;
            text.Format("%d", length);
            list.AddString(text);
        }
        auto at = std::find(lengths.begin(), lengths.end(), mState.moduleLength);
        if (at == lengths.end()) {
            mState.moduleLength = 4;
            at = std::find(lengths.begin(), lengths.end(), 4);
        }
        list.SetCurSel(static_cast<int>(at - lengths.begin()));
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == kModuleTypeList && HIWORD(wParam) == CBN_SELCHANGE)
            FillModuleLengths(Combo(kModuleTypeList).GetCurSel());
        return CWizardPage::OnCommand(wParam, lParam);
    }
    LRESULT OnWizardNext() override
    {
        CComboBox& lengths = Combo(kModuleLengthList);
        CString text = "4";
        if (lengths.GetCurSel() >= 0)
            lengths.GetLBText(lengths.GetCurSel(), text);
        mState.moduleLength = std::atoi(text.GetString());
        mState.moduleType = std::max(0, Combo(kModuleTypeList).GetCurSel());
        for (int i = 0; i < kModuleTracks; ++i)
            mState.tracks[i] = IsDlgButtonChecked(kTrackControls[i]) == BST_CHECKED;
        // From here Summary and Finish take the module branch, until Back on this page clears the
        // flag.
        mState.moduleChosen = true;
        return kLayersTemplate;
    }
    LRESULT OnWizardBack() override
    {
        mState.moduleChosen = false;
        mState.RestoreLayerName();
        TellMainFrame(kMsgDocumentChanged);
        return kDimensionsTemplate;
    }
    CComboBox mTypes;
    CComboBox mLengths;
};

class CLayerPage : public CWizardPage {
public:
    explicit CLayerPage(LayoutWizardState& state) : CWizardPage(kLayersTemplate, state) {}

protected:
    BOOL OnInitDialog() override
    {
        CWizardPage::OnInitDialog();
        for (int i = 0; i < kWizardLayers; ++i)
            CheckDlgButton(LayerRow(i).controlId, mState.layers[i] ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The main track layer and the room's layer are always made.
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED &&
            (id == LayerRow(kMainTrackLayer).controlId || id == LayerRow(kRoomOrModuleLayer).controlId)) {
            // The check box has already toggled itself when the click arrives, so it is ticked
            // again after the base call.
            CWizardPage::OnCommand(wParam, lParam);
            CheckDlgButton(id, BST_CHECKED);
            return TRUE;
        }
        return CWizardPage::OnCommand(wParam, lParam);
    }
    void ReadBoxes()
    {
        for (int i = 0; i < kWizardLayers; ++i)
            mState.layers[i] = IsDlgButtonChecked(LayerRow(i).controlId) == BST_CHECKED;
    }
    LRESULT OnWizardNext() override
    {
        ReadBoxes();
        return kFinishTemplate;
    }
    LRESULT OnWizardBack() override
    {
        ReadBoxes();
        return Rooms() ? kRoomLayoutTemplate : kModuleTemplate;
    }
};

class CFinishPage : public CWizardPage {
public:
    explicit CFinishPage(LayoutWizardState& state) : CWizardPage(kFinishTemplate, state) {}

protected:
    BOOL OnSetActive() override
    {
        SetDlgItemText(kSummaryText, mState.Summary());
        PostButtons(PSWIZB_BACK | PSWIZB_FINISH);
        return CWizardPage::OnSetActive();
    }
    LRESULT OnWizardBack() override
    {
        // Finish took the place of Next, so Next must be brought back for the pages before this
        // one.
        PostButtons(PSWIZB_BACK | PSWIZB_NEXT);
        return kLayersTemplate;
    }
};

} // namespace

int TrackControlId(int track) { return kTrackControls[track]; }

// Holds the pages by value, so they live as long as the sheet that lists their addresses, and
// keeps their classes out of the header.
struct CLayoutWizardSheet::Pages {
    explicit Pages(LayoutWizardState& state)
        : select(state), dimensions(state), module(state), room(state), roomLayout(state), layers(state), finish(state)
    {
    }
    CSelectLayoutPage select;
    CDimensionsPage dimensions;
    CNTrakModulePage module;
    CRoomPage room;
    CRoomLayoutPage roomLayout;
    CLayerPage layers;
    CFinishPage finish;
};

CLayoutWizardSheet::CLayoutWizardSheet(LayoutWizardState& state, CWnd* parent)
    : CPropertySheet(LoadText(5155).GetString(), parent), mPages(new Pages(state))
{
    SetWizardMode();
    // The first page added is the one that opens; after that the template ids returned by Back and
    // Next decide the way.
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&mPages->select, &mPages->dimensions,
             &mPages->module, &mPages->room, &mPages->roomLayout, &mPages->layers, &mPages->finish})
        AddPage(page);
}

CLayoutWizardSheet::~CLayoutWizardSheet()
{
    // A sheet created without DoModal may still have its window. It goes before the pages, whose
    // objects are attached to its child windows.
    if (m_hWnd != nullptr)
        DestroyWindow();
    delete mPages;
}

void RunNewLayoutWizard(CDocInfo& doc, CWnd* parent)
{
    // Must come before the sheet, whose constructor already loads its title.
    LoadWizardResources();
    LayoutWizardState state;
    state.Reset(doc);
    CLayoutWizardSheet sheet(state, parent);
    const INT_PTR result = sheet.DoModal();
    // Runs on both outcomes, before Cancel deletes objects and before Finish makes its own
    // selection.
    doc.DeselectAll(TRUE, nullptr, nullptr, FALSE);
    // Any result other than Finish, including a failure to open, counts as Cancel.
    if (result != static_cast<INT_PTR>(ID_WIZFINISH)) {
        state.Cancel();
        return;
    }
    state.Finish();
    // The new layout fills the view.
    if (WZToolSet* tools = doc.Tools())
        if (auto* zoom = dynamic_cast<WZZoomTool*>(tools->ToolOfKind(kToolZoom)))
            zoom->ZoomToDrawingArea();
}

} // namespace qvx::wizard
