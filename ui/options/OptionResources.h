#pragma once
// Templates and texts of the Options dialog and its pages.

namespace qvx::options {

constexpr unsigned kOptionsTemplate = 600;
constexpr unsigned kSettingsTemplate = 7158;
constexpr int kPageAreaId = 606;
constexpr int kPageListId = 607;
// The page area in dialog units; every page's template has this size.
constexpr int kPageAreaX = 86;
constexpr int kPageAreaY = 6;
constexpr int kPageAreaWidth = 520;
constexpr int kPageAreaHeight = 236;

constexpr unsigned kChangeLibraryTitle = 5158;
constexpr unsigned kSectionalLibraryTitle = 5290;
constexpr unsigned kNo3DYet = 5404;
constexpr unsigned kDeviceLimits = 5405;
constexpr unsigned kBadMruCount = 5565;
constexpr unsigned kSettingsFor = 5159;
constexpr unsigned kNearTooClose = 5483;
constexpr unsigned kFarTooClose = 5488;
constexpr unsigned kSaveChangedSettings = 5080;
constexpr unsigned kSaveChangedRecord = 5293;
constexpr unsigned kDeleteRecordQuestion = 5294;
constexpr unsigned kNewCutAndFillName = 5382;
constexpr unsigned kEnterLockPassword = 5569;
constexpr unsigned kRepeatLockPassword = 5570;
constexpr unsigned kPasswordsDiffer = 5571;
constexpr unsigned kWrongPassword = 5572;
constexpr unsigned kEnterFreezePassword = 5573;
constexpr unsigned kRepeatFreezePassword = 5574;
constexpr unsigned kEmptyPassword = 5577;

// Loads them into the window system; later calls do nothing.
void LoadOptionResources();

} // namespace qvx::options
