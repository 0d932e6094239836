#pragma once
// The pattern pickers of the Appearance page: six picture buttons, one click chooses and closes; Esc
// cancels. "Hatch pattern" shows the six hatch styles, "Bitmap pattern" the six bitmap fills.

#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/Dialog.h"

#include <array>

class CFillPatternDlg : public CDialog {
public:
    static constexpr int kPatterns = 6;
    // The result after IDOK: the pattern index 0..5.
    int mPattern = 0;

protected:
    CFillPatternDlg(UINT templateId, const std::array<int, kPatterns>& buttons, CWnd* parent);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Fills a button's picture with pattern i.
    virtual void PaintPattern(CDC& dc, const RECT& area, int pattern) = 0;

private:
    std::array<int, kPatterns> mButtons;
    std::array<CBitmap, kPatterns> mPictures;
};

// The hatch styles, from horizontal to diagonal cross; it opens with its own first pattern.
class CFillHatchDlg : public CFillPatternDlg {
public:
    static constexpr UINT kTemplate = 337;
    explicit CFillHatchDlg(CWnd* parent = nullptr);

protected:
    void PaintPattern(CDC& dc, const RECT& area, int pattern) override;
};

// The bitmap fills; the keyboard focus starts on the current pattern (mPattern before DoModal).
class CFillBitmapDlg : public CFillPatternDlg {
public:
    static constexpr UINT kTemplate = 3187;
    explicit CFillBitmapDlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void PaintPattern(CDC& dc, const RECT& area, int pattern) override;
};

namespace qvx::ui {
// Registers both templates (once).
void LoadFillPatternResources();
} // namespace qvx::ui
