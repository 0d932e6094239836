/*
 * Shows tips from a text file one at a time and paints them by hand on the dialog's white panel.
 * OnInitDialog counts the tips and then loads the starting one; Next and Previous go through Step,
 * which changes the text and invalidates only the rectangle it occupies. OnPaint recognises that
 * rectangle and repaints the text alone, otherwise it redraws the whole panel first. PaintText
 * records the rectangle, so the short path works only after a first full paint.
 */
#include "uikit/controls/SECTipOfDay.h"

#include "platform/mfc/WinApp.h"
#include "platform/user/Cursor.h"
#include "uikit/controls/TipOfDayResources.h"
#include "uikit/controls/TipsFile.h"

IMPLEMENT_DYNAMIC(SECTipOfDay, CDialog)

BEGIN_MESSAGE_MAP(SECTipOfDay, CDialog)
    ON_WM_PAINT()
    ON_COMMAND(SECTipOfDay::kIdOk, OnOK)
    ON_COMMAND(SECTipOfDay::kIdNext, OnNext)
    ON_COMMAND(SECTipOfDay::kIdPrevious, OnPrevious)
    ON_COMMAND(SECTipOfDay::kIdHelp, OnHelpButton)
    ON_BN_CLICKED(SECTipOfDay::kIdShowAtStartup, OnShowAtStartup)
END_MESSAGE_MAP()

namespace {

// A font made for one paint when the owner supplied none.
struct PaintFont {
    // font may point at made inside this same object, so the object must stay where it was built
    // and outlive its selection into a DC; both painters put the old font back before it goes.
    PaintFont(CFont* supplied, int height, int weight) : font(supplied)
    {
        if (font)
            return;
        made.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial");
        font = &made;
    }
    CFont made;
    CFont* font;
};

}  // namespace

SECTipOfDay::SECTipOfDay(LPCTSTR fileName, int startTip, BOOL showAtStartup, CWnd* parent)
    : CDialog(uikit::kTipOfDayDialog, parent),
      m_showAtStartup(showAtStartup),
      m_currentTip(startTip),
      m_fileName(fileName ? fileName : ""),
      m_iconId(uikit::kTipOfDayIcon)
{
    // The heading comes from these resources, so they must be registered before the string is
    // loaded.
    uikit::LoadTipOfDayResources();
    m_heading.LoadString(uikit::kTipOfDayHeading);
}

BOOL SECTipOfDay::CreateModeless() { return Create(uikit::kTipOfDayDialog, nullptr); }

BOOL SECTipOfDay::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckDlgButton(kIdShowAtStartup, m_showAtStartup ? BST_CHECKED : BST_UNCHECKED);
    CountTips();
    if (m_tipCount == -1)
        m_tipText.Format("WARNING: Could not find: \"%s\"...", m_fileName.GetString());
    else
        ShowTip(m_currentTip);
    CenterWindow();
    return TRUE;
}

void SECTipOfDay::CountTips() { m_tipCount = uikit::CountTips(m_fileName.GetString()); }

void SECTipOfDay::ShowTip(int n)
{
    if (m_tipCount == -1)
        return;
    // Numbers wrap at both ends: with 5 tips, Next from 5 asks for 6 and gets 1, and Previous from
    // 1 asks for 0 and gets 5.
    if (n <= 0)
        n = m_tipCount;
    if (n > m_tipCount)
        n = 1;
    std::string tip;
    // A failed read leaves the current number and text as they were.
    if (!uikit::ReadTip(m_fileName.GetString(), n, tip))
        return;
    m_currentTip = n;
    m_tipText = tip.c_str();
}

void SECTipOfDay::OnNext() { Step(1); }

void SECTipOfDay::OnPrevious() { Step(-1); }

void SECTipOfDay::Step(int delta)
{
    ShowTip(m_currentTip + delta);
    // No erase is asked for because OnPaint fills the rectangle with white itself.
    InvalidateRect(&m_textRect, FALSE);
}

CRect SECTipOfDay::PanelRect() const
{
    CRect panel;
    GetDlgItem(kIdPanel)->GetWindowRect(&panel);
    ScreenToClient(&panel);
    // Together the two steps take 5 off the left, right and bottom and 15 off the top: (10,
    // 10)-(210, 150) becomes (15, 25)-(205, 145).
    panel.DeflateRect(5, 10);
    panel.OffsetRect(0, 5);
    return panel;
}

void SECTipOfDay::OnPaint()
{
    CPaintDC dc(this);
    const CRect panel = PanelRect();
    if (CRect(dc.m_ps.rcPaint) == m_textRect)
        dc.FillSolidRect(&m_textRect, RGB(255, 255, 255));
    else
        PaintPanel(dc, panel);
    PaintText(dc, panel);
}

void SECTipOfDay::PaintPanel(CDC& dc, const CRect& panel)
{
    CBrush black;
    black.CreateSolidBrush(RGB(0, 0, 0));
    dc.FillSolidRect(&panel, RGB(255, 255, 255));
    dc.FrameRect(&panel, &black);
    if (HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(m_iconId)))
        ::DrawIcon(dc.m_hDC, panel.left + 10, panel.top + 10, icon);
    PaintFont font(m_headingFont, 19, FW_BOLD);
    CFont* old = dc.SelectObject(font.font);
    const int mode = dc.SetBkMode(TRANSPARENT);
    CRect heading(panel.left + 50, panel.top + 26, panel.right - 10, panel.bottom - 10);
    dc.DrawText(m_heading, &heading, DT_WORDBREAK);
    dc.SetBkMode(mode);
    dc.SelectObject(old);
}

void SECTipOfDay::PaintText(CDC& dc, const CRect& panel)
{
    m_textRect.SetRect(panel.left + 10, panel.top + 56, panel.right - 10, panel.bottom - 10);
    PaintFont font(m_bodyFont, 17, FW_NORMAL);
    CFont* old = dc.SelectObject(font.font);
    const int mode = dc.SetBkMode(TRANSPARENT);
    CRect text = m_textRect;
    dc.DrawText(m_tipText, &text, DT_WORDBREAK);
    dc.SetBkMode(mode);
    dc.SelectObject(old);
}
