#pragma once
// Resource and control ids of the shell's dialogs and texts.

#include "platform/core/Types.h"

namespace appid {
// About box
constexpr UINT kAboutDialog = 100;
constexpr int kAboutVersion = 2784;
constexpr int kAboutSiteLink = 3683;
constexpr int kAboutPicture = 3685;
constexpr int kAboutNotice = 3727;
constexpr UINT kCreditsDialog = 7258;
constexpr int kCreditsList = 3728;
constexpr UINT kAboutPictures[] = {7091, 7187, 7188, 7191, 7192, 7193};

// Start-up wizard: the five options in value order, the check box, the line explaining what happens
// without it, and the picture
constexpr UINT kWizardDialog = 396;
constexpr int kWizardOptionIds[] = {2881, 2882, 2883, 2884, 2887};
constexpr int kWizardShowAtStart = 2880;
constexpr int kWizardExplanation = 2968;
constexpr int kWizardPictureItem = 2885;
constexpr UINT kWizardPicture = 395;

// New-version dialog
constexpr UINT kNewVersionDialog = 438;
constexpr int kBetaNotes = 3098;
constexpr int kReleaseVersion = 3155;
constexpr int kBetaVersion = 3157;
constexpr int kReleaseLabel = 3159;
constexpr int kBetaLabel = 3161;
constexpr int kInstalledVersion = 3163;
constexpr int kNewerHeader = 3164;
constexpr int kReleaseDate = 3166;
constexpr int kBetaDate = 3167;
constexpr int kReleaseNotes = 3749;
constexpr int kVisitBeta = 217;

// Splash screen
constexpr UINT kSplashDialog = 7032;

// Texts
constexpr UINT kViewAreaLimited = 3606;
constexpr UINT kNeverSaved = 5036;
constexpr UINT kRevertQuestion = 5037;
constexpr UINT kBlankText = 5443;
constexpr UINT kCheckFailed = 5475;
constexpr UINT kCurrentVersion = 5477;
constexpr UINT kCheckingForUpdates = 5478;
constexpr UINT kInstalledVersionText = 5496;
constexpr UINT kNoViewer = 5501;
constexpr UINT kTutorialMissing = 5502;
constexpr UINT kHelpFileMissing = 5598;
constexpr UINT kWebLinkRefused = 5599;
constexpr UINT kTexturesMissing = 5635;
} // namespace appid
