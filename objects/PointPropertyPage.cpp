/*
 * Turns a point's values into texts, lets the dialog edit them and writes the accepted ones back.
 * PointPageValues::Of fills the values at construction, DoDataExchange moves them to and from the
 * controls, and OnCommand marks the distances that were typed in. OnKillActive checks those marked
 * distances before the page may be left, and OnOK then applies the values to the point.
 */
#include "objects/PointPropertyPage.h"

#include "objects/DocumentModel.h"
#include "objects/ProgramServices.h"
#include "objects/WZPoint.h"
#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"

#include <cmath>
#include <mutex>
#include <string>
#include <utility>

IMPLEMENT_DYNAMIC(CWZPointPropertyPage, CPropertyPage)

namespace {

constexpr unsigned int kNotValid = 5364;

using Page = CWZPointPropertyPage;

// A page of 8-point "MS Sans Serif", in dialog units, as the other property pages are.
void AddPointTemplate()
{
    DialogTemplate page;
    page.style = WS_CHILD | WS_CAPTION;
    page.cx = 220;
    page.cy = 130;
    page.caption = "Data";
    const auto add = [&page](const char* className, const char* text, DWORD style, int id, int x, int y, int cx, int cy) {
        DialogItemTemplate item;
        item.className = className;
        item.text = text;
        item.style = WS_VISIBLE | style;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        page.items.push_back(std::move(item));
    };
    const auto label = [&add](const char* text, int id, int x, int y, int cx) { add(WC_STATIC, text, SS_LEFT, id, x, y, cx, 8); };
    const auto edit = [&add](int id, int x, int y, int cx) {
        add(WC_EDIT, "", ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, id, x, y, cx, 12);
    };
    label("X", -1, 10, 10, 12);
    label("", Page::kX, 25, 10, 70);
    label("Y", -1, 10, 22, 12);
    label("", Page::kY, 25, 22, 70);
    label("Z", -1, 10, 34, 12);
    label("", Page::kZ, 25, 34, 70);
    label("&Name", Page::kNameLabel, 10, 52, 45);
    edit(Page::kName, 60, 50, 150);
    label("&Radius", Page::kRadiusLabel, 10, 68, 45);
    edit(Page::kRadius, 60, 66, 70);
    label("M&in height", Page::kMinHeightLabel, 10, 84, 45);
    edit(Page::kMinHeight, 60, 82, 70);
    label("M&ax height", Page::kMaxHeightLabel, 10, 100, 45);
    edit(Page::kMaxHeight, 60, 98, 70);
    add(WC_BUTTON, "&Show as a single-pixel dot only", BS_AUTOCHECKBOX | WS_TABSTOP, Page::kDotOnly, 10, 116, 200, 10);
    // The template is named "#" followed by the decimal id, here "#3178", the text form of a
    // numeric resource id.
    user::RegisterDialogTemplate(("#" + std::to_string(Page::kTemplate)).c_str(), std::move(page));
}

bool ParsesAsLength(const IDocumentModel& doc, const CString& text, double& metres)
{
    // Infinity and NaN are refused even where the document's parser accepts the text.
    return doc.ParseLength(text, metres) && std::isfinite(metres);
}

} // namespace

void LoadPointPageResources()
{
    static std::once_flag once;
    std::call_once(once, AddPointTemplate);
}

// ------------------------------------------------------------------------------------------- values

PointPageValues PointPageValues::Of(const WZPoint& point, const IDocumentModel& doc)
{
    PointPageValues v;
    const WZVector3 at = point.mStart + doc.mDisplayOffset;
    v.x = doc.FormatLength(at.x);
    v.y = doc.FormatLength(at.y);
    v.z = doc.FormatLength(at.z);
    const int kind = point.GetKind();
    // The interface alone is not enough: the kind must match too, otherwise the name field stays
    // hidden and ApplyTo leaves the name alone.
    if (const auto* named = dynamic_cast<const qvx::INamedPoint*>(&point);
        named != nullptr && (kind == qvx::kKindReferencePoint || kind == qvx::kKindViewPoint)) {
        v.named = true;
        v.name = named->PointName();
    }
    if (const auto* ranged = dynamic_cast<const qvx::IViewRange*>(&point);
        ranged != nullptr && kind == qvx::kKindViewPoint) {
        const qvx::ViewRange range = ranged->GetViewRange();
        v.ranged = true;
        v.radius = doc.FormatLength(range.radius);
        // Heights carry the display offset but the radius, a plain distance, does not. With an
        // offset of 100 in z, a stored height of 2 is shown as 102, and ApplyTo takes the 100 off
        // again.
        v.minHeight = doc.FormatLength(range.minHeight + doc.mDisplayOffset.z);
        v.maxHeight = doc.FormatLength(range.maxHeight + doc.mDisplayOffset.z);
    }
    // Any positive style index ticks the box.
    v.dotOnly = point.GetStyleIndex() > 0 ? 1 : 0;
    return v;
}

int PointPageValues::FirstInvalid(const IDocumentModel& doc) const
{
    if (!ranged)
        return 0;
    const struct {
        bool edited;
        const CString& text;
        int id;
    } fields[] = {
        {radiusEdited, radius, Page::kRadius},
        {minHeightEdited, minHeight, Page::kMinHeight},
        {maxHeightEdited, maxHeight, Page::kMaxHeight},
    };
    for (const auto& field : fields) {
        double metres = 0.0;
        // An untouched distance is not parsed, so the text made by FormatLength cannot hold the
        // page open.
        if (field.edited && !ParsesAsLength(doc, field.text, metres))
            return field.id;
    }
    return 0;
}

void PointPageValues::ApplyTo(WZPoint& point, IDocumentModel& doc) const
{
    // The local pointer hides the member of the same name, hence this->named, which tells whether
    // the page offered the field.
    if (auto* named = dynamic_cast<qvx::INamedPoint*>(&point); named != nullptr && this->named) {
        // An unchanged name must not mark the document modified.
        if (named->PointName() != name) {
            named->SetPointName(name);
            doc.MarkModified();
        }
    }
    if (auto* ranged = dynamic_cast<qvx::IViewRange*>(&point); ranged != nullptr && this->ranged) {
        // Starting from the point's present range keeps each distance the user left alone at its
        // exact stored value, not one rounded by formatting and parsing it back.
        qvx::ViewRange range = ranged->GetViewRange();
        double metres = 0.0;
        bool changed = false;
        if (radiusEdited && ParsesAsLength(doc, radius, metres)) {
            range.radius = metres;
            changed = true;
        }
        if (minHeightEdited && ParsesAsLength(doc, minHeight, metres)) {
            range.minHeight = metres - doc.mDisplayOffset.z;
            changed = true;
        }
        if (maxHeightEdited && ParsesAsLength(doc, maxHeight, metres)) {
            range.maxHeight = metres - doc.mDisplayOffset.z;
            changed = true;
        }
        if (changed) {
            ranged->SetViewRange(range);
            doc.MarkModified();
        }
    }
    point.SetStyleIndex(dotOnly != 0 ? 1 : 0);
}

// ------------------------------------------------------------------------------------------- page

CWZPointPropertyPage::CWZPointPropertyPage() : CPropertyPage(kTemplate)
{
    LoadPointPageResources();
}

// The page keeps plain pointers to both, so the point and the document must outlive it.
CWZPointPropertyPage::CWZPointPropertyPage(WZPoint& point, IDocumentModel& doc)
    : CPropertyPage(kTemplate), mPoint(&point), mDoc(&doc), mValues(PointPageValues::Of(point, doc))
{
    LoadPointPageResources();
}

BOOL CWZPointPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const auto show = [this](int id, bool shown) {
        if (CWnd* item = GetDlgItem(id))
            item->ShowWindow(shown ? SW_SHOW : SW_HIDE);
    };
    show(kName, mValues.named);
    show(kNameLabel, mValues.named);
    for (const int id : {kRadius, kRadiusLabel, kMinHeight, kMinHeightLabel, kMaxHeight, kMaxHeightLabel})
        show(id, mValues.ranged);
    // The coordinates are static labels, so they are set once here and take no part in
    // DoDataExchange.
    SetDlgItemText(kX, mValues.x);
    SetDlgItemText(kY, mValues.y);
    SetDlgItemText(kZ, mValues.z);
    UpdateData(FALSE);
    // Putting text into an edit control sends EN_CHANGE as well. Setting this only after the
    // fields are filled keeps OnCommand from taking the initial texts for the user's edits.
    mReady = true;
    return TRUE;
}

void CWZPointPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    // Fields the point does not have are hidden and skipped here, so their texts stay empty.
    if (mValues.named)
        DDX_Text(pDX, kName, mValues.name);
    if (mValues.ranged) {
        DDX_Text(pDX, kRadius, mValues.radius);
        DDX_Text(pDX, kMinHeight, mValues.minHeight);
        DDX_Text(pDX, kMaxHeight, mValues.maxHeight);
    }
    DDX_Check(pDX, kDotOnly, mValues.dotOnly);
}

BOOL CWZPointPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const BOOL handled = CPropertyPage::OnCommand(wParam, lParam);
    if (!mReady || HIWORD(wParam) != EN_CHANGE)
        return handled;
    // The name needs no mark, because ApplyTo compares it with the point's own.
    switch (LOWORD(wParam)) {
    case kRadius: mValues.radiusEdited = true; break;
    case kMinHeight: mValues.minHeightEdited = true; break;
    case kMaxHeight: mValues.maxHeightEdited = true; break;
    default: return handled;
    }
    return TRUE;
}

// A distance that is no length keeps the sheet open on it, so nothing typed is lost.
BOOL CWZPointPropertyPage::OnKillActive()
{
    // The base call reads the controls into mValues, so the check below sees what was last typed.
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    // A page built by the default constructor has no document to parse lengths with, so nothing is
    // checked.
    if (mDoc == nullptr)
        return TRUE;
    const int invalid = mValues.FirstInvalid(*mDoc);
    if (invalid == 0)
        return TRUE;
    mDoc->Services().MessageBoxOf(kNotValid, MB_OK);
    // The focus is set after the message box has closed, since the box takes it while open. For a
    // radius that does not parse, invalid is 2676 and the cursor lands in the radius field.
    if (CWnd* field = GetDlgItem(invalid))
        field->SetFocus();
    return FALSE;
}

void CWZPointPropertyPage::OnOK()
{
    if (mPoint != nullptr && mDoc != nullptr) {
        mValues.ApplyTo(*mPoint, *mDoc);
        // A display list compiled earlier would still hold the point's old look.
        mPoint->MarkDisplayListStale();
    }
    CPropertyPage::OnOK();
}
