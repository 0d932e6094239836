#pragma once
// The templates of the object sheet's shared pages, registered once before a page is first made.

#include "platform/core/Afx.h"

namespace qvx::ui {

constexpr UINT kGroupPageTemplate = 3173;
constexpr UINT kAppearancePageTemplate = 3175;
constexpr UINT kLineStylePageTemplate = 3186;
constexpr UINT kCutAndFillPageTemplate = 3392;
constexpr UINT kRollingStockPageTemplate = 3358;
constexpr UINT kElevationPageTemplate = 323;
constexpr UINT kTexturePageTemplate = 3411;
constexpr UINT kMathPageTemplate = 7038;
constexpr UINT kDimensionPageTemplate = 3398;
constexpr UINT kCutAndFillSelectTemplate = 3401;
constexpr UINT kSpritePageTemplate = 3417;

void LoadPropertyResources();

} // namespace qvx::ui
