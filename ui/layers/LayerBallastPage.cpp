/*
 * Edits a layer's ballast and roadbed settings and draws a scaled cross-section of them.
 * OnInitDialog copies the layer into the page's members and mSection; from then on typed lengths
 * and switch clicks update mSection and repaint the drawing, which LayoutBallastSection computes
 * from mSection alone. OnOK writes switches, colours and edited lengths back to the layer.
 * SetLayer has to come before the page is shown, as OnInitDialog reads the layer it stores.
 */
#include "ui/layers/LayerBallastPage.h"

#include "objects/DocumentModel.h"
#include "objects/WZLayer.h"
#include "objects/WZTextureRef.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/DC.h"
#include "ui/layers/LayerDialogResources.h"

#include <algorithm>
#include <cmath>
#include <utility>

IMPLEMENT_DYNAMIC(CLayerBallastPage, CPropertyPage)

namespace {

using namespace qvx::ui::ballastpage;

// The eight lengths in page order: the two ballasts' inner width, outer width and height, then the
// roadbed's width and height.
double WZLayer::* const kLayerLengths[8] = {&WZLayer::mBallastInnerWidth, &WZLayer::mBallastOuterWidth,
    &WZLayer::mBallastHeight, &WZLayer::mLowerBallastInnerWidth, &WZLayer::mLowerBallastOuterWidth,
    &WZLayer::mLowerBallastHeight, &WZLayer::mRoadbedWidth, &WZLayer::mRoadbedHeight};
// Runs in the same order as kLayerLengths, and both are indexed together with kLengthEdits,
// mLengthText and mEdited. Moving an entry in just one of them would store a length in the wrong
// field.
double qvx::ui::BallastSection::* const kSectionLengths[8] = {&qvx::ui::BallastSection::innerWidth,
    &qvx::ui::BallastSection::outerWidth, &qvx::ui::BallastSection::height,
    &qvx::ui::BallastSection::lowerInnerWidth, &qvx::ui::BallastSection::lowerOuterWidth,
    &qvx::ui::BallastSection::lowerHeight, &qvx::ui::BallastSection::roadbedWidth,
    &qvx::ui::BallastSection::roadbedHeight};

// The second ballast's switch belongs to this group, so it is greyed with the first ballast but
// keeps its check mark.
constexpr int kUpperControls[] = {kInnerWidth, kOuterWidth, kHeight, kInnerWidthLabel, kOuterWidthLabel, kHeightLabel,
    kBallastColour, kBallastTexture, kSecondBallast};
constexpr int kLowerControls[] = {kLowerInnerWidth, kLowerOuterWidth, kLowerHeight, kLowerInnerWidthLabel,
    kLowerOuterWidthLabel, kLowerHeightLabel, kLowerBallastColour, kLowerBallastTexture};
constexpr int kRoadbedControls[] = {kRoadbedWidth, kRoadbedHeight, kRoadbedWidthLabel, kRoadbedHeightLabel,
    kRoadbedColour};

LONG Pixel(double v)
{
    return static_cast<LONG>(std::lround(v));
}

} // namespace

namespace qvx::ui {

// One scale serves both directions, the smaller of what the width and the height allow. In an area
// 200 wide and 75 high, with a widest length of 10 and heights adding up to 6, the width allows
// 0.9 * 180 / 10 = 16.2 and the height 60 / 6 = 10, so 10 is used. Parts that are switched off
// still count, so a switch doesn't change the scale. The 0.1 keeps the divisor above zero when
// every width is zero.
std::vector<BallastShape> LayoutBallastSection(const BallastSection& s, const RECT& area)
{
    // Typed lengths may be negative; the drawing takes them as nothing.
    const auto len = [](double v) { return std::isfinite(v) ? std::max(v, 0.0) : 0.0; };
    const double width = area.right - area.left;
    const double available = (area.bottom - area.top) - 15.0;
    const double widest = std::max({len(s.innerWidth), len(s.outerWidth), len(s.lowerInnerWidth),
        len(s.lowerOuterWidth), len(s.roadbedWidth), 0.1});
    const double total = len(s.height) + len(s.lowerHeight) + len(s.roadbedHeight);
    double scale = 0.9 * (width - 2.0 * width / 20.0) / widest;
    if (total > 0.0)
        scale = std::min(scale, available / total);
    scale = std::max(scale, 0.0);
    const double middle = area.left + width / 2.0;
    double y = area.top + 6.0 + (s.roadbed ? 0.0 : std::max(available, 0.0) / 8.0);

    std::vector<BallastShape> shapes;
    // Adds one part centred on the middle line and moves y to its lower edge, where the next part
    // begins, so the calls must run from top to bottom. With middle 100 and scale 10, a top of 8
    // and a bottom of 12 give x from 60 to 140 above and from 40 to 160 below.
    const auto add = [&](BallastShape::Part part, double top, double bottom, double height) {
        BallastShape shape;
        shape.part = part;
        const double t = len(top) * scale / 2.0;
        const double b = len(bottom) * scale / 2.0;
        const double lower = y + len(height) * scale;
        shape.corners[0] = {Pixel(middle - t), Pixel(y)};
        shape.corners[1] = {Pixel(middle + t), Pixel(y)};
        shape.corners[2] = {Pixel(middle + b), Pixel(lower)};
        shape.corners[3] = {Pixel(middle - b), Pixel(lower)};
        y = lower;
        shapes.push_back(shape);
    };
    // A second ballast is drawn only under a first one, even if its own switch is still checked.
    const bool lowerBallast = s.ballast && s.secondBallast;
    if (s.ballast)
        add(BallastShape::Part::kBallast, s.innerWidth, s.outerWidth, s.height);
    if (lowerBallast)
        add(BallastShape::Part::kLowerBallast, s.lowerInnerWidth, s.lowerOuterWidth, s.lowerHeight);
    if (s.roadbed)
        add(BallastShape::Part::kRoadbed, s.roadbedWidth, s.roadbedWidth, s.roadbedHeight);
    // Only the lowest part present can carry the bottom line; with no parts there is nothing to
    // mark.
    if (!shapes.empty())
        shapes.back().bottomLine = s.bottomSurface;
    return shapes;
}

} // namespace qvx::ui

BEGIN_MESSAGE_MAP(CLayerBallastPage, CPropertyPage)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CLayerBallastPage::CLayerBallastPage() : CPropertyPage(qvx::ui::kLayerBallastTemplate)
{
    qvx::ui::LoadLayerDialogResources();
}

void CLayerBallastPage::SetLayer(WZLayer& layer, qvx::ui::LayerTextureEditor textureEditor)
{
    mLayer = &layer;
    mDoc = layer.mDocument;
    mTextureEditor = std::move(textureEditor);
}

BOOL CLayerBallastPage::OnInitDialog()
{
    // These members must be filled before the base class's OnInitDialog, whose data exchange
    // copies them into the controls. SwitchChanged comes after it because it reads the check boxes
    // themselves.
    if (mLayer != nullptr) {
        mBallast = mLayer->mBallast != 0;
        mSecondBallast = mLayer->mSecondBallast != 0;
        mRoadbed = mLayer->mRoadbed != 0;
        mBottomSurface = mLayer->mBottomSurface != 0;
        for (int i = 0; i < 8; ++i) {
            const double value = mLayer->*kLayerLengths[i];
            mSection.*kSectionLengths[i] = value;
            if (mDoc != nullptr)
                mLengthText[i] = mDoc->FormatLength(value);
        }
    }
    const std::pair<WZWellButton*, int> wells[] = {
        {&mBallastColour, kBallastColour}, {&mLowerBallastColour, kLowerBallastColour}, {&mRoadbedColour, kRoadbedColour}};
    for (const auto& [well, id] : wells) {
        well->SubclassDlgItem(id, this);
        well->SetPopupOption(TRUE);
        well->SetUsePalette(FALSE);
    }
    if (mLayer != nullptr) {
        mBallastColour.SetColor(mLayer->mBallastColor);
        mLowerBallastColour.SetColor(mLayer->mLowerBallastColor);
        mRoadbedColour.SetColor(mLayer->mRoadbedColor);
    }
    CPropertyPage::OnInitDialog();
    SwitchChanged();
    std::fill(std::begin(mEdited), std::end(mEdited), false);
    // Until now LengthEdited ignored the change notices sent while the edits were being filled;
    // otherwise rounded display text would count as typed input.
    mReady = true;
    return TRUE;
}

void CLayerBallastPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, kBallast, mBallast);
    DDX_Check(pDX, kSecondBallast, mSecondBallast);
    DDX_Check(pDX, kRoadbed, mRoadbed);
    DDX_Check(pDX, kBottomSurface, mBottomSurface);
    for (int i = 0; i < 8; ++i)
        DDX_Text(pDX, kLengthEdits[i], mLengthText[i]);
}

BOOL CLayerBallastPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == EN_CHANGE) {
        for (int i = 0; i < 8; ++i) {
            if (kLengthEdits[i] == id) {
                LengthEdited(i);
                return TRUE;
            }
        }
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kBallast:
        case kSecondBallast:
        case kRoadbed:
        case kBottomSurface:
            SwitchChanged();
            return TRUE;
        case kBallastTexture:
            EditTexture(false);
            return TRUE;
        case kLowerBallastTexture:
            EditTexture(true);
            return TRUE;
        default:
            break;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// Each typed length counts at once, for the drawing and for OK; a text the document cannot read
// leaves the value it had.
void CLayerBallastPage::LengthEdited(int index)
{
    // Without a document no text can be read as a length, so the layer's lengths then stay
    // untouched.
    if (!mReady || mDoc == nullptr)
        return;
    CString text;
    GetDlgItemText(kLengthEdits[index], text);
    double value = 0.0;
    if (!mDoc->ParseLength(text, value))
        return;
    mSection.*kSectionLengths[index] = value;
    mEdited[index] = true;
    // The background is erased as well, since a smaller new section would leave parts of the old
    // one visible.
    const RECT area = PreviewArea();
    InvalidateRect(&area, TRUE);
}

void CLayerBallastPage::SwitchChanged()
{
    // Read from the buttons, because mBallast and its companions change only at a data exchange;
    // an automatic check box has already toggled when its click arrives.
    mSection.ballast = IsDlgButtonChecked(kBallast) == BST_CHECKED;
    mSection.secondBallast = IsDlgButtonChecked(kSecondBallast) == BST_CHECKED;
    mSection.roadbed = IsDlgButtonChecked(kRoadbed) == BST_CHECKED;
    mSection.bottomSurface = IsDlgButtonChecked(kBottomSurface) == BST_CHECKED;
    UpdateEnabling();
    const RECT area = PreviewArea();
    InvalidateRect(&area, TRUE);
}

void CLayerBallastPage::UpdateEnabling()
{
    const auto enable = [this](const auto& ids, bool on) {
        for (int id : ids) {
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(on ? TRUE : FALSE);
        }
    };
    enable(kUpperControls, mSection.ballast);
    enable(kLowerControls, mSection.ballast && mSection.secondBallast);
    enable(kRoadbedControls, mSection.roadbed);
    // Has to follow the group calls, which would otherwise enable the texture buttons again.
    if (!mTextureEditor) {
        for (int id : {kBallastTexture, kLowerBallastTexture})
            GetDlgItem(id)->EnableWindow(FALSE);
    }
}

void CLayerBallastPage::EditTexture(bool lower)
{
    if (mLayer == nullptr || !mTextureEditor)
        return;
    // The editor gets the layer's own texture slot by reference, so a change made there doesn't
    // wait for OnOK.
    mTextureEditor(lower ? "Lower ballast texture" : "Ballast texture",
        lower ? mLayer->mLowerBallastTexture : mLayer->mBallastTexture, this);
}

RECT CLayerBallastPage::PreviewArea() const
{
    CRect client;
    GetClientRect(&client);
    CRect box;
    GetDlgItem(kBallast)->GetWindowRect(&box);
    ScreenToClient(&box);
    // The drawing ends two pixels above the first check box; the max keeps its height from going
    // negative when that box is near the top.
    client.bottom = std::max(client.top, box.top - 2);
    return client;
}

void CLayerBallastPage::OnPaint()
{
    CPaintDC dc(this);
    // Indexed by BallastShape::Part, so the order must match that enumeration.
    const COLORREF colours[] = {mBallastColour.GetColor(), mLowerBallastColour.GetColor(), mRoadbedColour.GetColor()};
    CPen outline(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&outline);
    for (const qvx::ui::BallastShape& shape : qvx::ui::LayoutBallastSection(mSection, PreviewArea())) {
        CBrush fill(colours[static_cast<int>(shape.part)]);
        CBrush* oldBrush = dc.SelectObject(&fill);
        dc.SelectStockObject(NULL_PEN);
        dc.Polygon(shape.corners, 4);
        dc.SelectObject(&outline);
        const POINT* c = shape.corners;
        // Starts at the bottom left and goes over the top to the bottom right, so four points
        // leave the base open and the fifth closes it.
        const POINT edge[] = {c[3], c[0], c[1], c[2], c[3]};
        dc.Polyline(edge, shape.bottomLine ? 5 : 4);
        // The brush is destroyed at the end of each pass and must not be selected in the device
        // context by then.
        dc.SelectObject(oldBrush);
    }
    dc.SelectObject(oldPen);
}

void CLayerBallastPage::OnOK()
{
    if (mLayer == nullptr)
        return;
    // Switches come from the members filled by the data exchange, which must have run by now,
    // while lengths come from mSection.
    mLayer->mBallast = mBallast != 0;
    mLayer->mSecondBallast = mSecondBallast != 0;
    mLayer->mRoadbed = mRoadbed != 0;
    mLayer->mBottomSurface = mBottomSurface != 0;
    mLayer->mBallastColor = mBallastColour.GetColor();
    mLayer->mLowerBallastColor = mLowerBallastColour.GetColor();
    mLayer->mRoadbedColor = mRoadbedColour.GetColor();
    // Untouched lengths keep every digit, however few the text showed.
    for (int i = 0; i < 8; ++i) {
        if (mEdited[i])
            mLayer->*kLayerLengths[i] = mSection.*kSectionLengths[i];
    }
    if (mDoc != nullptr)
        mDoc->MarkModified();
    CPropertyPage::OnOK();
}
