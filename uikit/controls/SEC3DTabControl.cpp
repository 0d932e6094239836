/*
 * Lays out a strip of tabs with icons and labels along one of four sides and keeps their fonts,
 * pens and rectangles up to date. Changes to tabs, labels, icons, fonts or size lead to
 * RecalcLayout, which measures the labels, shortens or hides them when room is short, and stores a
 * rectangle in each tab; hit tests and repaints then read those rectangles. A tab holds its full
 * label beside the shown one, so shortening can start afresh each time. Label widths are cached
 * under m_fontGeneration, which must therefore rise whenever a font is replaced.
 */
#include "uikit/controls/SEC3DTabControl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/mfc/WinApp.h"
#include "uikit/controls/ColorMath.h"

IMPLEMENT_DYNAMIC(SEC3DTab, SECTab)
IMPLEMENT_DYNAMIC(SEC3DTabControl, SECTabControlBase)

BEGIN_MESSAGE_MAP(SEC3DTabControl, SECTabControlBase)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const CString kEllipsis = "...";

// Labels are UTF-8: characters are counted and cut whole.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int CharCount(const CString& s)
{
    int count = 0;
    for (int i = 0; i < s.GetLength(); ++i)
        count += !IsContinuation(s[i]);
    return count;
}

// Stops at the lead byte of character n, so the bytes of the character before it stay together. A
// negative n would never match and return the whole string, which is why callers hold it at 0 or
// more.
CString FirstChars(const CString& s, int n)
{
    int i = 0;
    for (int seen = 0; i < s.GetLength(); ++i) {
        if (!IsContinuation(s[i]) && seen++ == n)
            break;
    }
    return s.Left(i);
}

CString WithoutLastChar(const CString& s) { return FirstChars(s, std::max(CharCount(s) - 1, 0)); }

// A label shorter than three characters would not gain from dots, and "..." itself has nothing
// left to cut.
bool Shortenable(const CString& shown) { return CharCount(shown) >= 3 && shown != kEllipsis; }

// Tenths of a degree, counter-clockwise: left strips read upwards, right strips downwards.
int EscapementFor(DWORD style)
{
    if (style & TAB_STRIP_LEFT)
        return 900;
    if (style & TAB_STRIP_RIGHT)
        return -900;
    return 0;
}

// A DC that measures in the active font while a layout runs.
class MeasureScope {
public:
    MeasureScope(CWnd* window, CFont& font, CDC*& slot) : m_slot(slot)
    {
        // Scopes nest: an inner one finds the slot taken and does nothing, so a whole layout runs
        // on the outermost scope's DC.
        if (slot)
            return;
        if (window->m_hWnd)
            m_dc.Attach(::GetDC(window->m_hWnd));
        else
            m_dc.Attach(::CreateScreenIC());
        // Remembered because a window's DC must be released, while the screen's information
        // context must be deleted.
        m_window = window->m_hWnd;
        if (font.m_hObject)
            m_old = m_dc.SelectObject(&font);
        slot = &m_dc;
        m_owner = true;
    }
    ~MeasureScope()
    {
        if (!m_owner)
            return;
        // The font goes back out before the DC does, as a font still selected into a DC cannot be
        // deleted properly.
        if (m_old)
            m_dc.SelectObject(m_old);
        // Cleared so that the next scope opens a DC of its own instead of using this one.
        m_slot = nullptr;
        HDC dc = m_dc.Detach();
        if (m_window)
            ::ReleaseDC(m_window, dc);
        else
            ::DeleteDC(dc);
    }
    MeasureScope(const MeasureScope&) = delete;
    MeasureScope& operator=(const MeasureScope&) = delete;

private:
    CDC*& m_slot;
    CDC m_dc;
    CFont* m_old = nullptr;
    HWND m_window = nullptr;
    bool m_owner = false;
};

}  // namespace

SEC3DTabControl::~SEC3DTabControl()
{
    // Done here rather than left to a base destructor, while the object is still a SEC3DTabControl
    // and its own OnDestroy can run.
    if (m_hWnd)
        DestroyWindow();
}

SEC3DTabControl::Strip SEC3DTabControl::LayoutStrip(DWORD style)
{
    // The order decides when several orientation bits are set: below wins over above, left over
    // right.
    if (style & TAB_STRIP_BELOW)
        return Strip::Below;
    if (style & TAB_STRIP_ABOVE)
        return Strip::Above;
    if (style & TAB_STRIP_LEFT)
        return Strip::Left;
    if (style & TAB_STRIP_RIGHT)
        return Strip::Right;
    return Strip::Below;
}

SEC3DTabControl::Strip SEC3DTabControl::TabStrip(DWORD style)
{
    // Differs from LayoutStrip when bits are combined: with left and right both set this gives
    // Right, LayoutStrip Left. With one bit or none the two agree.
    if (style & TAB_STRIP_ABOVE)
        return Strip::Above;
    if (style & TAB_STRIP_RIGHT)
        return Strip::Right;
    if (style & TAB_STRIP_LEFT)
        return Strip::Left;
    return Strip::Below;
}

COLORREF SEC3DTabControl::FlatBackground()
{
    WORD hue = 0, lightness = 0, saturation = 0;
    SECRGBToHLS(::GetSysColor(COLOR_BTNHIGHLIGHT), hue, lightness, saturation);
    // A white highlight stays white, since at lightness 240 saturation has no effect; a darker
    // grey turns bluish because greys carry hue 160.
    return SECHLSToRGB(hue, lightness, static_cast<WORD>(std::min(saturation + 100, 240)));
}

bool SEC3DTabControl::ParentHasTabStop() const
{
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    return parent && (parent->GetStyle() & WS_TABSTOP);
}

void SEC3DTabControl::Initialize(DWORD style)
{
    // Lets the function run again, for the Create calls below need empty objects. The tool tip is
    // made once there is a window, and kept if it exists.
    ReleaseGdiObjects();
    CreateFonts(style);
    m_darkPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_activeDarkPen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_shadowPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    m_highlightPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    m_normalTextColour = ::GetSysColor(COLOR_BTNTEXT);
    m_activeTextColour = ::GetSysColor(COLOR_BTNTEXT);
    if (m_hWnd && !m_toolTip.m_hWnd && m_toolTip.Create(this))
        m_toolTip.Activate(TRUE);
}

// The static_casts in InsertTab and AddTab hold only for records of this type.
std::unique_ptr<SECTab> SEC3DTabControl::CreateNewTab() { return std::make_unique<SEC3DTab>(); }

void SEC3DTabControl::ReleaseGdiObjects()
{
    m_normalFont.DeleteObject();
    m_activeFont.DeleteObject();
    m_darkPen.DeleteObject();
    m_activeDarkPen.DeleteObject();
    m_shadowPen.DeleteObject();
    m_highlightPen.DeleteObject();
}

void SEC3DTabControl::CreateFonts(DWORD style)
{
    m_normalFont.DeleteObject();
    m_activeFont.DeleteObject();
    LOGFONT lf{};
    lf.lfHeight = 15;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = FF_SWISS;
    std::strcpy(lf.lfFaceName, "Arial Narrow");
    if (style & TAB_FLAT) {
        std::strcpy(lf.lfFaceName, "Tahoma");
        // At 96 dots per inch this gives 96 x 85 / 720 = 11; the minus sign asks for character
        // height rather than cell height.
        HDC screen = ::CreateScreenIC();
        // 8.5 points; the screen maps device and logical units one to one.
        lf.lfHeight = -std::abs(::GetDeviceCaps(screen, LOGPIXELSY) * 85 / 720);
        ::DeleteDC(screen);
    }
    lf.lfEscapement = EscapementFor(style);
    m_normalFont.CreateFontIndirect(&lf);
    // The active font is heavier, 600 against 400, except in the flat style, where both fonts are
    // alike.
    if (!(style & TAB_FLAT))
        lf.lfWeight += 200;
    m_activeFont.CreateFontIndirect(&lf);
    // Makes the widths cached in the tabs stale.
    ++m_fontGeneration;
}

void SEC3DTabControl::SetShownLabel(SEC3DTab& tab, const CString& label) { tab.m_label = label; }

int SEC3DTabControl::MeasureLabel(int index, bool full)
{
    SEC3DTab& tab = GetTab3D(index);
    const CString& text = full ? tab.m_fullLabel : tab.m_label;
    // One cached width per tab, valid for one text and one font generation. Measuring the full
    // label replaces the entry of a differing shown label, and the reverse.
    if (tab.m_measuredFont == m_fontGeneration && tab.m_measuredLabel == text)
        return tab.m_measuredWidth;
    // Normal tabs are measured in the active font too, so activating a tab does not change its
    // label's width.
    MeasureScope scope(this, m_activeFont, m_measureDc);
    tab.m_measuredLabel = text;
    tab.m_measuredWidth = text.IsEmpty() ? 0 : m_measureDc->GetTextExtent(text).cx;
    tab.m_measuredFont = m_fontGeneration;
    return tab.m_measuredWidth;
}

void SEC3DTabControl::MeasureTabs(bool full, int& total, int& minimum)
{
    total = 0;
    // Must match ComputeTabRect: a 40 pixel label takes 25 + 40 + 6 = 71 with an icon and 52
    // without. The label is counted even while labels are hidden.
    for (int i = 0; i < GetTabCount(); ++i)
        total += (GetTab3D(i).m_icon ? 25 : 6) + MeasureLabel(i, full) + 6;
    minimum = 19 * GetTabCount();
}

int SEC3DTabControl::FindWidestLabel()
{
    int widest = 0;
    // Below any real width, so an empty label can win as well. Ties keep the lower index, and a
    // control without tabs returns 0.
    int widestWidth = -1;
    for (int i = 0; i < GetTabCount(); ++i)
        if (const int w = MeasureLabel(i, false); w > widestWidth) {
            widest = i;
            widestWidth = w;
        }
    return widest;
}

void SEC3DTabControl::RecalcLayout()
{
    // Without a window there is no client area to fit into; OnSize lays out again later.
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const DWORD style = TabStyle();
    const Strip strip = LayoutStrip(style);
    const bool vertical = IsVertical(strip);
    // Held open for the whole pass, so the measuring calls below share one DC.
    MeasureScope scope(this, m_activeFont, m_measureDc);

    int total = 0, minimum = 0;
    MeasureTabs(true, total, minimum);
    const int available = vertical ? client.Height() : client.Width();
    // With shortening on, labels are cut to fit; with it off, they are shown in full or not at
    // all.
    if (m_shortenLabels)
        FitLabels(total, minimum, available);
    else
        m_labelsShown = total + 12 < available;

    int x = 0, y = 0;
    if (vertical) {
        y = client.top + m_verticalMargin;
        // The tabs lie against the edge that faces the pages: the right one for a left strip, the
        // left one for a right strip.
        x = strip == Strip::Left ? client.right - m_tabWidth - 3 : client.left + 2;
    } else {
        x = client.left + m_horizontalMargin;
        y = strip == Strip::Below ? client.top + 2 : client.bottom - m_tabHeight - 3;
    }
    for (int i = 0; i < GetTabCount(); ++i) {
        const int length = ComputeTabRect(i, x, y, style);
        (vertical ? y : x) += length;
    }

    // Growth comes after all tabs are placed, so the neighbours do not move. The active tab
    // extends 3 pixels over them and outwards, while its page side stays put.
    if (!m_hasActive || !IsValidTab(m_activeIndex) || (style & (TAB_NO_ACTIVE_GROWTH | TAB_FLAT)))
        return;
    CRect& r = GetTab3D(m_activeIndex).m_rect;
    switch (strip) {
    case Strip::Below: r.InflateRect(3, 0, 3, 3); break;
    case Strip::Above: r.InflateRect(3, 3, 3, 0); break;
    case Strip::Left: r.InflateRect(3, 3, 0, 3); break;
    case Strip::Right: r.InflateRect(0, 3, 3, 3); break;
    }
}

int SEC3DTabControl::ComputeTabRect(int index, int x, int y, DWORD style)
{
    SEC3DTab& tab = GetTab3D(index);
    int length = tab.m_icon ? 25 : 6;
    if (m_labelsShown)
        length += MeasureLabel(index, false) + 6;
    const bool vertical = IsVertical(LayoutStrip(style));
    const int depth = vertical ? m_tabWidth : m_tabHeight;
    // Width means length along the strip and height means depth across it, for vertical strips
    // too.
    tab.m_width = length;
    tab.m_height = depth;
    tab.m_rect = vertical ? CRect(x, y, x + depth, y + length) : CRect(x, y, x + length, y + depth);
    return length;
}

void SEC3DTabControl::ShortenOneStep(SEC3DTab& tab)
{
    CString shown = tab.m_label;
    if (shown == tab.m_fullLabel) {
        const int n = CharCount(shown);
        // Four characters go and three dots come, so "Document" becomes "Docu..." and on the next
        // step "Doc...". "abc" goes straight to "...". A label that already starts with dots loses
        // three.
        shown = FirstChars(shown, shown.Left(3) == kEllipsis ? n - 3 : std::max(n - 4, 0));
    } else {
        const int at = shown.GetLength() - kEllipsis.GetLength();
        if (at > 0 && shown.Mid(at) == kEllipsis)
            shown = shown.Left(at);
        shown = WithoutLastChar(shown);
    }
    // Judged by the full label, so one of two characters never gets dots longer than itself.
    if (CharCount(tab.m_fullLabel) >= 3)
        shown += kEllipsis;
    tab.m_shortened = TRUE;
    SetShownLabel(tab, shown);
}

void SEC3DTabControl::FitLabels(int fullLength, int minimumLength, int available)
{
    // Any tab adds at least 12, so zero means no tabs; the code below needs at least one.
    if (fullLength == 0)
        return;
    MeasureScope scope(this, m_activeFont, m_measureDc);
    // Trial: would every label as "..." fit?
    for (int i = 0; i < GetTabCount(); ++i) {
        SEC3DTab& tab = GetTab3D(i);
        const bool dots = CharCount(tab.m_fullLabel) >= 3;
        SetShownLabel(tab, dots ? kEllipsis : tab.m_fullLabel);
        tab.m_shortened = dots;
    }
    int total = 0, minimum = 0;
    MeasureTabs(false, total, minimum);
    // If the dots fit, the full labels come back and are cut only as far as needed. If not, the
    // tabs keep their dots and the second loop cuts those.
    bool canShorten = available >= total + 12;
    if (canShorten) {
        for (int i = 0; i < GetTabCount(); ++i) {
            SEC3DTab& tab = GetTab3D(i);
            SetShownLabel(tab, tab.m_fullLabel);
            tab.m_shortened = FALSE;
        }
        total = fullLength;
    }
    // Five tabs have a minimum of 95: at 95 pixels the labels are hidden, at 96 they may show.
    m_labelsShown = available > minimumLength;
    if (available <= 0)
        return;

    // Only the cut label changes width: the widths and the total follow it.
    std::vector<int> widths(static_cast<size_t>(GetTabCount()));
    for (int i = 0; i < GetTabCount(); ++i)
        widths[static_cast<size_t>(i)] = MeasureLabel(i, false);
    // The widest shown label; ties go to the lower index.
    auto widest = [&] { return static_cast<int>(std::max_element(widths.begin(), widths.end()) - widths.begin()); };
    auto cut = [&](int index, const std::function<void(SEC3DTab&)>& change) {
        change(GetTab3D(index));
        const int width = MeasureLabel(index, false);
        total += width - widths[static_cast<size_t>(index)];
        widths[static_cast<size_t>(index)] = width;
    };

    // Shorten the widest label step by step; stop once it is "..." or too short to cut.
    while (total + 12 > available && canShorten) {
        const int index = widest();
        canShorten = Shortenable(GetTab3D(index).m_label);
        if (canShorten)
            cut(index, [this](SEC3DTab& tab) { ShortenOneStep(tab); });
    }
    // Still too long: the widest label loses characters until the labels fit or are empty.
    bool marked = false;
    while (total + 12 > available && m_labelsShown && !canShorten) {
        if (!marked) {
            for (int i = 0; i < GetTabCount(); ++i)
                GetTab3D(i).m_shortened = TRUE;
            marked = true;
        }
        // The last tab decides: once its label is empty, labels are hidden and the loop ends after
        // this pass. Ties cut the lower index first, so among equal labels the last empties last.
        m_labelsShown = !GetTab3D(GetTabCount() - 1).m_label.IsEmpty();
        const int index = widest();
        // If even the widest label is empty, the total cannot shrink further.
        if (GetTab3D(index).m_label.IsEmpty())
            break;
        cut(index, [this](SEC3DTab& tab) { SetShownLabel(tab, WithoutLastChar(tab.m_label)); });
    }
}

// The 3 pixel growth has to move to the new active tab.
void SEC3DTabControl::OnActivateTab(int) { RecalcLayout(); }

SECTab* SEC3DTabControl::InsertTab(int index, LPCTSTR label, void* client, INT_PTR extra1, INT_PTR extra2)
{
    // An index below 0 inserts at the front, one past the end appends.
    index = std::clamp(index, 0, GetTabCount());
    auto* tab = static_cast<SEC3DTab*>(InsertRecord(index, label, client, extra1, extra2));
    // Set before RecalcLayout, which measures and shortens from the full label.
    tab->m_fullLabel = label;
    RecalcLayout();
    InvalidateTabsFrom(index);
    return tab;
}

SECTab* SEC3DTabControl::AddTab(LPCTSTR label, void* client, INT_PTR extra1, INT_PTR extra2)
{
    auto* tab = static_cast<SEC3DTab*>(InsertRecord(GetTabCount(), label, client, extra1, extra2));
    tab->m_fullLabel = label;
    RecalcLayout();
    InvalidateTab(GetTabCount() - 1);
    return tab;
}

void SEC3DTabControl::SetTabIcon(int index, LPCTSTR resourceName, int, int)
{
    // Icons come in their stored size; the control draws them 16 by 16.
    SetTabIcon(index, ::LoadIcon(AfxGetResourceHandle(), resourceName));
}

void SEC3DTabControl::SetTabIcon(int index, UINT resourceId, int cx, int cy)
{
    SetTabIcon(index, MAKEINTRESOURCE(resourceId), cx, cy);
}

void SEC3DTabControl::SetTabIcon(int index, HICON icon)
{
    if (!IsValidTab(index))
        return;
    // The handle is kept as given and ReleaseGdiObjects does not destroy it. An icon lengthens the
    // tab from 6 to 25, so the tabs after it move.
    GetTab3D(index).m_icon = icon;
    RecalcLayout();
    InvalidateTabsFrom(index);
}

void SEC3DTabControl::RenameTab(int index, LPCTSTR label)
{
    if (!IsValidTab(index))
        return;
    SEC3DTab& tab = GetTab3D(index);
    tab.m_fullLabel = label;
    // Asked for before and after the layout, so that both the old and the new places of the tabs
    // are repainted.
    InvalidateTabsFrom(index);
    SetShownLabel(tab, label);
    tab.m_shortened = FALSE;
    RecalcLayout();
    InvalidateTabsFrom(index);
}

void SEC3DTabControl::InvalidateTab(int index)
{
    if (!m_hWnd || !IsValidTab(index))
        return;
    CRect r = GetTab3D(index).m_rect;
    // A RECT leaves out its right and bottom edges; one more pixel takes in lines drawn on them.
    r.right += 1;
    r.bottom += 1;
    InvalidateRect(&r, FALSE);
}

void SEC3DTabControl::EnableTab(int index, BOOL enable)
{
    if (!IsValidTab(index))
        return;
    SEC3DTab& tab = GetTab3D(index);
    // Compared as truth values, as a BOOL may be any non-zero number. Nothing is laid out again,
    // because size does not depend on the enabled state.
    if ((tab.m_enabled != FALSE) == (enable != FALSE))
        return;
    tab.m_enabled = enable ? TRUE : FALSE;
    InvalidateTab(index);
}

BOOL SEC3DTabControl::IsTabEnabled(int index) const { return IsValidTab(index) && GetTab3D(index).m_enabled; }

BOOL SEC3DTabControl::ModifyTabStyle(DWORD remove, DWORD add, UINT flags)
{
    const BOOL result = ModifyStyle(remove, add, flags);
    if (add & TAB_ORIENTATIONS) {
        // TabStyle is read after ModifyStyle, so the new fonts are turned for the new side. This
        // replaces fonts set through SetTabFont.
        CreateFonts(TabStyle());
        RecalcLayout();
    }
    return result;
}

BOOL SEC3DTabControl::SetTabFont(CFont* font, int which, BOOL redraw)
{
    if (!font || !font->m_hObject || (which != 0 && which != 1))
        return FALSE;
    CFont& target = which == 0 ? m_normalFont : m_activeFont;
    // The control builds its own font from the description, so the caller keeps the one passed in.
    // The old description is saved for a failed creation.
    LOGFONT wanted{};
    LOGFONT old{};
    if (!font->GetLogFont(&wanted) || !target.m_hObject || !target.GetLogFont(&old))
        return FALSE;
    // The caller's text direction is overridden by that of the strip.
    wanted.lfEscapement = EscapementFor(TabStyle());
    target.DeleteObject();
    if (!target.CreateFontIndirect(&wanted)) {
        target.CreateFontIndirect(&old);
        return FALSE;
    }
    ++m_fontGeneration;
    RecalcLayout();
    if (redraw) {
        if (which == 1)
            InvalidateTab(m_activeIndex);
        else if (m_hWnd)
            Invalidate();
    }
    return TRUE;
}

void SEC3DTabControl::SetLabelShortening(BOOL on)
{
    m_shortenLabels = on;
    for (int i = 0; i < GetTabCount(); ++i) {
        SEC3DTab& tab = GetTab3D(i);
        // With shortening off, RecalcLayout does not touch the labels, so cut ones would stay cut
        // without this reset.
        SetShownLabel(tab, tab.m_fullLabel);
        tab.m_shortened = FALSE;
    }
    RecalcLayout();
    if (m_hWnd)
        Invalidate();
}

void SEC3DTabControl::GetTabRect(int index, RECT& rect) const { rect = GetTab3D(index).m_rect; }

BOOL SEC3DTabControl::HitTestTab(int index, CPoint point) const
{
    // A disabled tab is not hit. Where the grown active tab overlaps a neighbour, one point can
    // hit both indexes.
    return IsValidTab(index) && GetTab3D(index).m_rect.PtInRect(point) && GetTab3D(index).m_enabled;
}

void SEC3DTabControl::OnSize(UINT type, int cx, int cy)
{
    RecalcLayout();
    SECTabControlBase::OnSize(type, cx, cy);
}

void SEC3DTabControl::OnSysColorChange()
{
    // The two dark pens are fixed black and need no renewal.
    m_normalTextColour = ::GetSysColor(COLOR_BTNTEXT);
    m_activeTextColour = ::GetSysColor(COLOR_BTNTEXT);
    m_highlightPen.DeleteObject();
    m_shadowPen.DeleteObject();
    m_highlightPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    m_shadowPen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    SECTabControlBase::OnSysColorChange();
}

void SEC3DTabControl::OnDestroy()
{
    if (m_toolTip.m_hWnd)
        m_toolTip.DestroyWindow();
    // Forgets the last tab hit, so that a tool tip created later does not start from an old index.
    m_lastToolHit = -1;
    SECTabControlBase::OnDestroy();
}
