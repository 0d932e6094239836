#pragma once
// The Colors page: twenty colour slots, each a painted swatch beside its label and a "Change color"
// button. The slots are stored together on OK; then every open document redraws.

#include "ui/options/OptionPages.h"

#include <array>

class CFormColors : public COptionPage {
public:
    static constexpr UINT kTemplate = 468;
    static constexpr int kSlots = 20;
    static constexpr int kSwatchWidth = 25;
    static constexpr int kSwatchHeight = 20;
    static constexpr int kLeftX = 65;
    static constexpr int kRightX = 310;
    static constexpr int kTopY = 45;
    static constexpr int kRowStep = 26;

    explicit CFormColors(COptionsDlg* parent);
    static std::span<const qvx::options::OptionRow> TemplateRows();

    COLORREF SlotColor(int slot) const { return mColors[static_cast<std::size_t>(slot)]; }
    // The swatch of a slot in page client pixels; empty for the slot that is not shown.
    static CRect SwatchRect(int slot);
    // The slot whose button has this id, or -1.
    static int SlotOfButton(int id);

protected:
    void LoadSpecial(const CWZPreferences& prefs) override;
    void AfterLoad() override;
    void StoreSpecial(CWZPreferences& prefs, const std::vector<bool>& taken) override;
    afx_msg void OnPaint();
    afx_msg void OnChangeColor(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    std::array<COLORREF, kSlots> mColors{};
    std::array<COLORREF, 16> mCustomColors{};
};
