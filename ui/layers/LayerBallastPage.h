#pragma once
// The "Ballast and Roadbed" page of a layer's sheet: whether track of the layer gets ballast, a second
// ballast under it, roadbed and a bottom surface, with their widths, heights, colours and textures,
// and a cross-section drawn from them above the switches.

#include "platform/mfc/PropertySheet.h"
#include "uikit/controls/WZWellButton.h"

#include <functional>
#include <memory>
#include <vector>

class IDocumentModel;
class WZLayer;
class WZTextureRef;

namespace qvx::ui {

// Edits a texture slot in its own sheet under the caption; the sheet's result. The texture pages live
// above the layer pages, so whoever opens the layer sheet hands this in.
using LayerTextureEditor = std::function<INT_PTR(const CString& caption, std::unique_ptr<WZTextureRef>& slot, CWnd* parent)>;

// What the cross-section shows.
struct BallastSection {
    bool ballast = false;
    bool secondBallast = false;
    bool roadbed = false;
    bool bottomSurface = false;
    double innerWidth = 0.0;
    double outerWidth = 0.0;
    double height = 0.0;
    double lowerInnerWidth = 0.0;
    double lowerOuterWidth = 0.0;
    double lowerHeight = 0.0;
    double roadbedWidth = 0.0;
    double roadbedHeight = 0.0;
};

// One drawn shape: its corners clockwise from the top left (a trapezoid or a rectangle); the bottom
// edge (last corner back to the first's side) is drawn only when `bottomLine` is set.
struct BallastShape {
    enum class Part { kBallast, kLowerBallast, kRoadbed };
    Part part = Part::kBallast;
    POINT corners[4] = {};
    bool bottomLine = false;
};

// The shapes of the section laid into the area, top down.
std::vector<BallastShape> LayoutBallastSection(const BallastSection& section, const RECT& area);

} // namespace qvx::ui

class CLayerBallastPage : public CPropertyPage {
    DECLARE_DYNAMIC(CLayerBallastPage)
public:
    CLayerBallastPage();

    // Set before the sheet is shown; the editor may be empty (the texture buttons are then disabled).
    void SetLayer(WZLayer& layer, qvx::ui::LayerTextureEditor textureEditor);
    const qvx::ui::BallastSection& Section() const { return mSection; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void LengthEdited(int index);
    void SwitchChanged();
    void UpdateEnabling();
    void EditTexture(bool lower);
    RECT PreviewArea() const;

    WZLayer* mLayer = nullptr;
    IDocumentModel* mDoc = nullptr;
    qvx::ui::LayerTextureEditor mTextureEditor;
    qvx::ui::BallastSection mSection;
    int mBallast = 0;
    int mSecondBallast = 0;
    int mRoadbed = 0;
    int mBottomSurface = 0;
    CString mLengthText[8];
    bool mEdited[8] = {};
    // Filling the edits is no edit.
    bool mReady = false;
    WZWellButton mBallastColour;
    WZWellButton mLowerBallastColour;
    WZWellButton mRoadbedColour;
};
