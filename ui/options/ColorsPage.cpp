/*
 * Edits the slot colours in a copy, mColors, and writes them back together. kColorSlots drives the
 * whole page: the slot number indexes both it and mColors, and each entry says where the swatch
 * sits, which button changes it and where the colour is kept. LoadSpecial fills the copy, OnPaint
 * draws it, OnChangeColor alters it and StoreSpecial stores it, so cancelling the dialog drops the
 * changes.
 */
#include "ui/options/ColorsPage.h"

#include "document/CDocInfo.h"
#include "platform/mfc/ColorDialog.h"
#include "platform/mfc/DC.h"
#include "ui/options/COptionsDlg.h"

using qvx::options::OptionRow;
using qvx::options::RowKind;

namespace {

// Where a slot's colour lives: an object kind's entry of the colour table, or a preference of its own.
struct ColorSlot {
    const char* label;
    int button;
    // Picks the column: the swatch starts at kRightX when set, otherwise at kLeftX.
    bool right;
    // Counted from 1 in each column, so a left and a right slot can share a number, as "Rail" and
    // "Highlighted objects" share 9.
    int row;
    // When this is -1, both member and setter must be given, since loading and storing use them
    // unchecked.
    int objectKind; // -1: the members below
    COLORREF CWZPreferences::*member;
    void (CWZPreferences::*setter)(COLORREF);
};

using P = CWZPreferences;

constexpr int kPolygonKind = 11;
constexpr int kSplineKind = 54;

// Slot 0 has no label, button or swatch, but its colour is loaded and stored with the others.
const ColorSlot kColorSlots[CFormColors::kSlots] = {
    {"", 0, false, 0, 0, nullptr, nullptr},
    {"Line", 2646, false, 1, 1, nullptr, nullptr},
    {"Circle", 2647, false, 2, 2, nullptr, nullptr},
    {"Spiral", 2649, false, 3, 3, nullptr, nullptr},
    {"Point", 2651, false, 4, 4, nullptr, nullptr},
    {"Polygon", 2653, false, 5, kPolygonKind, nullptr, nullptr},
    {"Text", 2655, false, 6, 6, nullptr, nullptr},
    {"Handle", 2656, false, 7, 7, nullptr, nullptr},
    {"Origin", 2657, false, 8, 8, nullptr, nullptr},
    {"Railroad ties", 2662, true, 1, -1, &P::mRailroadTieColor, &P::SetRailroadTieColor},
    {"Helix coils", 2664, true, 2, 9, nullptr, nullptr},
    {"Reference points", 2666, true, 3, 10, nullptr, nullptr},
    {"Lights", 2668, true, 4, 12, nullptr, nullptr},
    {"Camera", 2670, true, 5, 13, nullptr, nullptr},
    {"Cross section line", 2673, true, 6, -1, &P::mCrossSectionColor, &P::SetCrossSectionColor},
    {"Normal turnout", 2677, true, 7, -1, &P::mRoutingColor, &P::SetRoutingColor},
    {"Routing turnout", 2683, true, 8, -1, &P::mNonRoutingColor, &P::SetNonRoutingColor},
    {"Rail", 2681, false, 9, -1, &P::mRailColor, &P::SetRailColor},
    {"Highlighted objects", 2684, true, 9, -1, &P::mHighlightColor, &P::SetHighlightColor},
    {"Spline", 2682, false, 10, kSplineKind, nullptr, nullptr},
};

// The message map routes this whole id range to OnChangeColor, so a new button needs an id inside
// it. Ids in the gaps, such as 2648, match no slot and are ignored.
constexpr int kFirstButton = 2646;
constexpr int kLastButton = 2684;

// Labels take ids 3800 + slot so the page can place them.
constexpr int kLabelBase = 3800;

// Makes a label row and a button row for each visible slot, 38 in all. Slot 3 (Spiral) fills
// indexes 4 and 5.
std::array<OptionRow, 2 * (CFormColors::kSlots - 1)> MakeColorRows()
{
    std::array<OptionRow, 2 * (CFormColors::kSlots - 1)> rows{};
    for (int slot = 1; slot < CFormColors::kSlots; ++slot) {
        const ColorSlot& s = kColorSlots[slot];
        rows[static_cast<std::size_t>(2 * (slot - 1))] = OptionRow{RowKind::Label, kLabelBase + slot, s.label};
        rows[static_cast<std::size_t>(2 * (slot - 1) + 1)] = OptionRow{RowKind::Button, s.button, "Change color"};
    }
    return rows;
}

// Defined after kColorSlots, which it is built from, and kept for the whole run because the page
// holds only a span over it.
const auto kColorRows = MakeColorRows();

} // namespace

BEGIN_MESSAGE_MAP(CFormColors, COptionPage)
    ON_WM_PAINT()
    ON_CONTROL_RANGE(BN_CLICKED, kFirstButton, kLastButton, OnChangeColor)
END_MESSAGE_MAP()

CFormColors::CFormColors(COptionsDlg* parent) : COptionPage(kTemplate, kColorRows, parent) {}

std::span<const OptionRow> CFormColors::TemplateRows() { return kColorRows; }

// Slot 9 (Railroad ties) is row 1 on the right, giving 310, 45, 335, 65; slot 19 (Spline) is row
// 10 on the left, so its top is 45 + 26 * 9 = 279.
CRect CFormColors::SwatchRect(int slot)
{
    if (slot <= 0 || slot >= kSlots)
        return CRect();
    const ColorSlot& s = kColorSlots[slot];
    const int x = s.right ? kRightX : kLeftX;
    const int y = kTopY + kRowStep * (s.row - 1);
    return CRect(x, y, x + kSwatchWidth, y + kSwatchHeight);
}

int CFormColors::SlotOfButton(int id)
{
    for (int slot = 1; slot < kSlots; ++slot)
        if (kColorSlots[slot].button == id)
            return slot;
    return -1;
}

void CFormColors::LoadSpecial(const CWZPreferences& prefs)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        const ColorSlot& s = kColorSlots[slot];
        mColors[static_cast<std::size_t>(slot)] = s.objectKind >= 0 ? prefs.GetObjectTypeColor(s.objectKind) : prefs.*s.member;
    }
}

// Labels end just before their swatch, buttons start just after it.
void CFormColors::AfterLoad()
{
    for (int slot = 1; slot < kSlots; ++slot) {
        const CRect swatch = SwatchRect(slot);
        // The widths keep the columns apart: left buttons end at 65 + 25 + 6 + 90 = 186, and right
        // labels begin at 310 - 110 - 4 = 196.
        const int labelWidth = kColorSlots[slot].right ? 110 : 58;
        if (CWnd* label = GetDlgItem(kLabelBase + slot))
            label->MoveWindow(swatch.left - labelWidth - 4, swatch.top + 3, labelWidth, 16);
        if (CWnd* button = GetDlgItem(kColorSlots[slot].button))
            button->MoveWindow(swatch.right + 6, swatch.top - 1, 90, kSwatchHeight + 2);
    }
}

void CFormColors::OnPaint()
{
    CPaintDC dc(this);
    CBrush black(RGB(0, 0, 0));
    for (int slot = 1; slot < kSlots; ++slot) {
        const CRect swatch = SwatchRect(slot);
        dc.FillSolidRect(&swatch, mColors[static_cast<std::size_t>(slot)]);
        // Framed after the fill, which would otherwise cover the border.
        dc.FrameRect(&swatch, &black);
    }
}

void CFormColors::OnChangeColor(UINT id)
{
    const int slot = SlotOfButton(static_cast<int>(id));
    if (slot < 0)
        return;
    CDocInfo* doc = Document();
    CInScopeLock lock(doc != nullptr ? &doc->mDocumentMutex : nullptr);
    CColorDialog chooser(mColors[static_cast<std::size_t>(slot)], CC_FULLOPEN, this);
    // The chooser writes its sixteen custom colours into this array, so they last from one opening
    // to the next while the page exists.
    chooser.m_cc.lpCustColors = mCustomColors.data();
    if (chooser.DoModal() == IDOK) {
        // Changes the page's copy only; the repaint shows it, and the preferences wait for
        // StoreSpecial.
        mColors[static_cast<std::size_t>(slot)] = chooser.GetColor();
        Invalidate();
    }
}

// Writes every slot back whether or not it was changed, so the list of taken rows is not needed.
void CFormColors::StoreSpecial(CWZPreferences& prefs, const std::vector<bool>&)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        const ColorSlot& s = kColorSlots[slot];
        const COLORREF colour = mColors[static_cast<std::size_t>(slot)];
        if (s.objectKind >= 0)
            prefs.SetObjectTypeColor(s.objectKind, colour);
        else
            (prefs.*s.setter)(colour);
    }
    // Comes after the loop, so the documents redraw with the complete set of colours.
    Sheet()->Effects().UpdateAllDocuments();
}
