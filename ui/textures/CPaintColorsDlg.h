#pragma once
// Picks an object colour by name from a paint maker's range: the palette files of the paint-colour
// folder, their colours as a list of names and as swatches (the first 320 of them).

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "ui/textures/PaletteFile.h"

#include <vector>

class CWZPreferences;

// Registers the dialog's template; its constructor does so too.
void LoadPaintColorsResources();

class CPaintColorsDlg : public CDialog {
public:
    static constexpr int kSwatchRows = 16;
    static constexpr int kSwatchColumns = 20;
    static constexpr int kSwatchSize = 16;
    static constexpr int kSwatchPitch = 24;
    static constexpr int kMaxPalettes = 64;

    // prefs: the folder, and where the chosen palette's name is kept; none shows no colours.
    CPaintColorsDlg(CWZPreferences* prefs, COLORREF initial);

    // After OK: the chosen colour, or the initial one when there is none.
    COLORREF GetColour() const;
    // The swatch rectangle of colour i in client coordinates; empty beyond the swatches.
    CRect SwatchRect(int i) const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void ListPalettes();
    void OpenPalette(const CString& name);
    void MakeCurrent(int i);
    void ShowRgb();
    int SwatchAt(CPoint point) const;

    CWZPreferences* mPrefs;
    COLORREF mInitial;
    CComboBox mTypes;
    CComboBox mNames;
    std::vector<qvx::ui::PaintColour> mColours;
    int mCurrent = -1;
    CPoint mSwatchOrigin;
    CRect mSample;
    bool mLaidOut = false;
};
