#pragma once
// The dialogs of DWG/DXF import and export: the drawing units ("DXF/DWG Scaling") and the track
// layers ("DXF / DWG Track Layer Setup"), and the choices they make for an import or export.

#include "formats/dwg/DxfChoices.h"
#include "formats/dwg/DxfUnits.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

class CDocInfo;

// Registers the templates of both dialogs; their constructors do so too.
void LoadDxfDialogResources();

class CDXFScalingFactorDlg : public CDialog {
public:
    // import: the units the file was made in; else the units it is written in.
    explicit CDXFScalingFactorDlg(bool import, CWnd* parent = nullptr);
    // After IDOK: the unit chosen (also kept as the preference DxfDefaultLayer).
    int Unit() const { return mUnit; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    bool mImport;
    int mUnit = qvx::kDxfDefaultUnit;
};

class CDXFTrackLayerDlg : public CDialog {
public:
    explicit CDXFTrackLayerDlg(CDocInfo& doc, CWnd* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CDocInfo& mDoc;
    CListBox mList;
};

namespace qvx::ui {

// The program's answers: the two dialogs, run modally.
class DxfDialogChoices : public IDxfChoices {
public:
    std::optional<int> ChooseUnit(bool import) override;
    void ChooseTrackLayers(CDocInfo& doc) override;
};

} // namespace qvx::ui
