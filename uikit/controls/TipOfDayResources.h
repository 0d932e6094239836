#pragma once
// The tip-of-the-day dialog's resources: its dialog, heading string and icon.

namespace uikit {

enum : unsigned {
    kTipOfDayDialog = 20500,
    kTipOfDayIcon = 20515,
    kTipOfDayHeading = 20663,
};

// Registers the resources unless they are there already; false when the script is refused.
bool LoadTipOfDayResources();

}  // namespace uikit
