#pragma once
// The layer manager: every layer with its visibility, status, object count and track lengths; layers
// shown, hidden, moved and activated; layer sets applied, updated, made and removed; the list
// exported as comma-separated values. Changes take effect at once; Apply only redraws.

#include "platform/core/Profile.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/ImageList.h"
#include "ui/layers/CExtListCtrl.h"
#include "ui/layers/DialogPlacement.h"
#include "ui/layers/LayerBallastPage.h"

#include <functional>

class CDocInfo;
class CLayerList;
class WZLayer;

class CLayerEnableDlg : public CDialog {
public:
    // profile: where placement and column widths are kept (none in some tests).
    CLayerEnableDlg(CDocInfo& doc, const CAppProfile* profile);

    // The file the export writes; without one the user is asked through the file dialog.
    void SetExportPath(const CString& path) { mExportPath = path; }
    // The document's title, which names the proposed export file.
    void SetDocumentTitle(const CString& title) { mTitle = title; }
    // Redraws the document's views when a change is applied; none in tests.
    void SetRedraw(std::function<void()> redraw) { mRedraw = std::move(redraw); }
    // Edits the ballast textures of the layers' sheets; none in tests.
    void SetTextureEditor(qvx::ui::LayerTextureEditor editor) { mTextures = std::move(editor); }

    CExtListCtrl& List() { return mList; }
    bool HasPendingChanges() const { return mPending; }
    // A layer sheet changed clearance checks: the caller checks the plan again on OK.
    bool ClearancesChanged() const { return mClearancesChanged; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnContextMenu(CWnd* window, CPoint screen);
    DECLARE_MESSAGE_MAP()

private:
    void CreateStateImages();
    void InsertColumns();
    void FillList();
    void RefreshList(int row);
    void FillSetCombos(const CString& shown);
    void UpdateButtons();
    void LoadOptions();
    void StoreOptions();
    void PlaceWindow();
    void LayoutControls(int cx, int cy);

    WZLayer* RowLayer(int row) const;
    int SelectedRow() const;
    void SelectRow(int row);
    void ToggleVisibility(int row);
    void SetPending();

    void OnApplySet();
    void OnUpdateSet();
    void OnNewSet();
    void OnRemoveSet();
    void OnMoveUp();
    void OnMoveDown();
    void OnExport();
    void OnApply();
    // The row menu's commands, on the layer of the row it was opened for.
    void ShowLayerMenu(CPoint screen);
    bool OnLayerMenuCommand(int id);
    void ActivateLayer(WZLayer& layer);
    void RemoveLayer(WZLayer& layer);
    void AddLayer();
    void EditLayer(int row);
    CLayerList* FindSet(const CString& name) const;
    CLayerList* ComboSet(CComboBox& combo) const;

    CDocInfo& mDoc;
    const CAppProfile* mProfile;
    qvx::ui::DialogPlacement mPlacement;
    CExtListCtrl mList;
    CComboBox mSets;
    CComboBox mUpdates;
    CImageList mStateImages;
    CString mExportPath;
    CString mTitle;
    std::function<void()> mRedraw;
    qvx::ui::LayerTextureEditor mTextures;
    int mMenuRow = -1;
    bool mPending = false;
    bool mClearancesChanged = false;
    bool mInitialised = false;
    CSize mMargins;
};
