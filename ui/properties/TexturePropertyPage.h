#pragma once
// The "Texture" page of the sheets of objects that can carry a texture: texturing on or off, a
// texture from the document's list, how it is laid on the surface (scale, automatic scale to the
// object's extent, repeat, colour replacement, alpha, cylindrical projection). On OK it writes the
// object's texture reference, making or deleting it.

#include "objects/WZTextureRef.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "ui/layers/LayerBallastPage.h"

#include <memory>

class CDocInfo;
class WZObject;
class WZTexture;

namespace qvx::ui {

// The scale slider's position for a plane whose (a, b, c) has this length (kept within 0.01..1000).
int TextureSliderPosition(const double plane[4]);
// The length a slider position gives plane S: 10^((500 - position) / 100) / 100.
double TextureScaleOfSlider(int position);
// Gives a plane's (a, b, c) the length, keeping its direction.
void SetPlaneLength(double plane[4], double length);
double PlaneLength(const double plane[4]);

// The automatic scales: to the object's extent in x, in y, or both.
enum class AutoScale { kX, kY, kXY };
// Lays the texture once across the extent ex by ey; false, changing nothing, on an extent the axis
// needs that is below 1e-7.
bool AutoScaleTexture(AutoScale axis, double ex, double ey, const WZTexture& texture, WZTextureRef& ref);

// The texture sheet for the ballast textures of the document's layer sheets: the texture page alone,
// under the caption, on the slot.
LayerTextureEditor LayerTextureSheet(CDocInfo* doc);

} // namespace qvx::ui

class CWZTexturePropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZTexturePropertyPage)
public:
    static constexpr int kUseTexture = 3060;
    static constexpr int kChange = 3061;
    static constexpr int kName = 3174;
    static constexpr int kScale = 2585;
    static constexpr int kReplaceColour = 3066;
    static constexpr int kRepeat = 3068;
    static constexpr int kUseAlpha = 3070;
    static constexpr int kCylindrical = 3071;
    static constexpr int kAutoScaleX = 3073;
    static constexpr int kAutoScaleY = 3072;
    static constexpr int kAutoScaleXY = 3075;
    static constexpr int kMaxHeight = 2684;
    static constexpr int kMaxWidth = 3670;
    static constexpr int kHeightText = 2848;
    static constexpr int kWidthText = 2725;
    static constexpr int kExport = 3604;

    // slot: where the object keeps its texture reference; the page may replace or clear it.
    CWZTexturePropertyPage(CDocInfo* doc, WZObject* object, std::unique_ptr<WZTextureRef>* slot);

    // The texture list's choice, as the list dialog returns it (tests choose without the dialog).
    void ChooseTexture(WZTexture* texture);
    const WZTextureRef& Working() const { return mWorking; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateEnabling();
    void PickTexture();
    void RunAutoScale(qvx::ui::AutoScale axis);
    void ShowSliderFromPlanes();
    void ExportTexture();
    void PlaceOrigin(WZTextureRef& ref) const;

    CDocInfo* mDoc;
    WZObject* mObject;
    std::unique_ptr<WZTextureRef>* mSlot;
    WZTextureRef mWorking;
    WZTexture* mChosen = nullptr;
    CSliderCtrl mSlider;
    int mUseTexture = 0;
    CString mName;
    int mReplaceColour = 0;
    int mRepeat = 0;
    int mUseAlpha = 0;
    int mCylindrical = 0;
    int mMaxHeight = 0;
    int mMaxWidth = 0;
    CString mHeightText;
    CString mWidthText;
    bool mPlanesEdited = false;
};
