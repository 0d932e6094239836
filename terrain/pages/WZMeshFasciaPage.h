#pragma once
// The "Mesh" page of a mesh's property sheet: counts, shading and colouring switches, the smoothing
// after conforming and the fascia. The values travel through MeshFasciaModel.

#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "terrain/pages/MeshFasciaModel.h"
#include "uikit/controls/WZWellButton.h"

#include <optional>

class WZMeshFasciaPage : public CPropertyPage {
    DECLARE_DYNAMIC(WZMeshFasciaPage)
public:
    static constexpr unsigned kTemplate = 3386;

    WZMeshFasciaPage();
    WZMeshFasciaPage(WZMesh& mesh, IDocumentModel* doc);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnTypicalChanged();
    afx_msg void OnMinimumChanged();
    afx_msg void OnBaseChanged();
    afx_msg void OnSetAllHeights();
    afx_msg void OnSmoothAfterConform();
    DECLARE_MESSAGE_MAP()

private:
    void EnableSmoothing();

    CSliderCtrl mSlider;
    WZWellButton mWell;
    std::optional<MeshFasciaModel> mModel;
    bool mApplied = false;
};
