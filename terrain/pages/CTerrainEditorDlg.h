#pragma once
// "Mesh Editor": the small window beside the 3D view while the user edits a mesh's heights. It shows
// the mesh's lowest, highest and pointed-at elevations, sets the shape, vertical range and spread of
// the edits, undoes the last height change and edits the colour-by-height scale on a strip of
// draggable markers. "Mesh Editor Help" explains it. The values live in TerrainEditorModel.

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "terrain/pages/TerrainEditorModel.h"

class CDocInfo;
class WZMesh;

// What the editor asks of the 3D view that opened it.
class ITerrainEditorView {
public:
    virtual ~ITerrainEditorView() = default;
    // The mesh's colours or heights changed: the scene is rebuilt and the view redrawn.
    virtual void SceneChanged() = 0;
    // The copy of the mesh taken before the last height change; null when there is none.
    virtual const WZMesh* UndoCopy() const = 0;
    // The editor's window is gone; the view forgets it.
    virtual void EditorClosed() = 0;
};

// Registers the templates of the editor and its help; their constructors do so too.
void LoadTerrainEditorResources();

class CTerrainEditorHelp : public CDialog {
public:
    static constexpr UINT kTemplate = 407;
    explicit CTerrainEditorHelp(CWnd* parent = nullptr);
};

class CTerrainEditorDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 3381;
    static constexpr int kEditElevation = 3015;
    static constexpr int kHighest = 3018;
    static constexpr int kLowest = 3020;
    static constexpr int kVerticalRange = 2984;
    static constexpr int kApplyRange = 2985;
    static constexpr int kSpread = 2986;
    static constexpr int kUndo = 2988;
    static constexpr int kHelp = 2994;
    static constexpr UINT kDeleteMarker = 34510;
    static constexpr UINT kAddMarker = 34511;
    static constexpr UINT kMarkerMenus = 7062;

    // mesh: the mesh under edit; view: told of changes, may be null.
    CTerrainEditorDlg(CDocInfo& doc, WZMesh* mesh, ITerrainEditorView* view);
    // The modeless window from the template; the editor deletes itself when the window goes.
    BOOL Create(CWnd* parent);

    TerrainEditorModel& Model() { return mModel; }
    void ShowPointElevation(double z);
    void ShowElevationRange(double z);
    void EnableEditing(bool on);
    // The spread slider's position and range, which smoothing in the Smooth shape reads.
    void SpreadSlider(int& position, int& low, int& high) const;
    void AddMarkerAt(CPoint point);
    void DeleteSelectedMarker();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    void RestorePlacement();
    void StorePlacement();
    void ApplyVerticalRange();
    void Undo();
    void ShowMarkerMenu(CPoint point);
    void ChangedScene();
    void ForgetMarkers();

    TerrainEditorModel mModel;
    ITerrainEditorView* mView;
    CSliderCtrl mSlider;
    CPoint mRightPress;
    bool mInitialised = false;
    bool mFilling = false;
};
