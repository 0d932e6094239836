#pragma once
// The "Data" page of a water: its corners, the grid's rows and columns, the rain and the boundary.
// The page's logic is WaterPage's; this is its window, which changes the water only on OK.

#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "scenery/water/WaterPage.h"

#include <memory>

class IDocumentModel;
class WZWater;

class CWZWaterPropertiesPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZWaterPropertiesPage)
public:
    static constexpr UINT kTemplate = 7274;

    CWZWaterPropertiesPage();
    CWZWaterPropertiesPage(WZWater& water, IDocumentModel& doc);
    ~CWZWaterPropertiesPage() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    IDocumentModel* mDoc = nullptr;
    std::unique_ptr<WaterPage> mLogic;
    CComboBox mBoundary;
};

// Registers the page's dialog template with the window system; later calls do nothing.
void LoadWaterPageResources();
