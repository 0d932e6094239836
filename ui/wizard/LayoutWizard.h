#pragma once
// The Layout Wizard's sheet and its seven pages. Each page's Back and Next answer the template of
// the page to go to; the pages share one LayoutWizardState and change the running document directly.

#include "platform/mfc/PropertySheet.h"
#include "ui/wizard/LayoutWizardState.h"

class CDocInfo;

namespace qvx::wizard {

enum : UINT {
    kSelectLayoutTemplate = 383,
    kFinishTemplate = 384,
    kModuleTemplate = 385,
    kRoomTemplate = 387,
    kRoomLayoutTemplate = 389,
    kDimensionsTemplate = 391,
    kLayersTemplate = 393,
};

// Control ids of the pages.
enum : int {
    kLayoutList = 3422,
    kFirstRoomShape = 3424, // 3424, 3428, 3431, 3434: square, rectangle, L-shaped, alcove
    kWallLength = 3426,
    kApplyWall = 3433,
    kFirstUnitRadio = 2532, // ten radios in unit-code order
    kDenominator = 2543,
    kModuleTypeList = 3459,
    kModuleLengthList = 3436,
    kSummaryText = 3438,
};

// Check box of each module track (in ModuleTrack order).
int TrackControlId(int track);

// Builds the sheet, runs it modally and applies Finish or undoes everything on Cancel.
void RunNewLayoutWizard(CDocInfo& doc, CWnd* parent);

// The pages, reachable for tests that walk the wizard without a modal loop.
class CLayoutWizardSheet : public CPropertySheet {
public:
    CLayoutWizardSheet(LayoutWizardState& state, CWnd* parent);
    ~CLayoutWizardSheet() override;
    CLayoutWizardSheet(const CLayoutWizardSheet&) = delete;
    CLayoutWizardSheet& operator=(const CLayoutWizardSheet&) = delete;

private:
    struct Pages;
    Pages* mPages;
};

// Loads the wizard's templates and texts into the window system; later calls do nothing.
void LoadWizardResources();

} // namespace qvx::wizard
