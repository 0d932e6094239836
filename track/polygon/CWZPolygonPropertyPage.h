#pragma once
// The "Polygon" page: the vertices listed for reading, the polygon's type and colour blending. A
// selected row flashes a marker at its vertex in the plan.

#include "platform/mfc/Controls.h"
#include "platform/mfc/ListCtrl.h"
#include "platform/mfc/PropertySheet.h"
#include "track/polygon/PolygonPageModel.h"

#include <optional>

class IDocumentModel;
class WZPolygon;

class CWZPolygonPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZPolygonPropertyPage)
public:
    // The marker's colour at a selected vertex.
    static constexpr COLORREF kMarkerColour = RGB(0, 255, 255);

    CWZPolygonPropertyPage();
    CWZPolygonPropertyPage(WZPolygon& polygon, IDocumentModel* doc);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnBlendingClicked();
    afx_msg void OnRowChanged(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void FillRows();

    CListCtrl mRows;
    CComboBox mTypes;
    std::optional<PolygonPageModel> mModel;
    IDocumentModel* mDoc = nullptr;
};
