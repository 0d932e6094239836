/*
 * Carries a tunnel opening's height, face and slope to editable fields with SetUp and back with
 * Ok, which needs the height text SetUp remembered.
 */
#include "scenery/tunnel/TunnelPage.h"

#include "objects/DocumentModel.h"
#include "scenery/tunnel/WZTunnelOpening.h"

#include <algorithm>

void TunnelPage::SetUp()
{
    height = mDoc.FormatLength(mTunnel.GetHeight());
    mShownHeight = height;
    covered = mTunnel.IsCovered();
    terrainColour = mTunnel.UsesTerrainColor();
    face = mTunnel.GetFaceColor();
    slider = kSliderMiddle - mTunnel.GetSlope();
}

bool TunnelPage::RecutWarningShown() const
{
    return kSliderMiddle - slider != mTunnel.GetSlope() || covered != mTunnel.IsCovered();
}

void TunnelPage::Ok()
{
    // The height as shown is rounded: only an edited one is read back.
    double metres = 0.0;
    if (height != mShownHeight && mDoc.ParseLength(height, metres))
        mTunnel.SetHeight(metres);
    mTunnel.SetCovered(covered);
    mTunnel.SetUsesTerrainColor(terrainColour);
    mTunnel.SetFaceColor(face);
    // The slider runs against the slope: position 130 stores -30, and the ends 0 and 200 store 100
    // and -100.
    mTunnel.SetSlope(kSliderMiddle - std::clamp(slider, 0, 2 * kSliderMiddle));
}
