#pragma once
// Edits the heights and colours of one contour line's vertices in a profile graph: distance along
// the line across, height up. A vertex marker is dragged, or picked with the arrow keys and moved
// with Up and Down; its height can be typed and its colour chosen. The window remembers where it was,
// its height range and whether either end of the range is locked.

#include "platform/mfc/Dialog.h"
#include "ui/dialogs/ContourProfileGraph.h"
#include "uikit/controls/WZWellButton.h"

#include <vector>

class CDocInfo;
class WZPolygon;

class CContourLineProfileDlg : public CDialog {
public:
    explicit CContourLineProfileDlg(WZPolygon* polygon, CWnd* parent = nullptr);

    int SelectedVertex() const { return mSelected; }
    const qvx::ui::ContourHeightRange& Range() const { return mRange; }
    const qvx::ui::ContourPlot& Plot() const { return mPlot; }
    // Where vertex i's marker was last painted (its tip), in client pixels.
    POINT MarkerAt(int i) const;
    int MarkerCount() const { return static_cast<int>(mMarkers.size()); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnHeightChanged();
    afx_msg void OnHeightLeft();
    afx_msg void OnMin() { AskLimit(false); }
    afx_msg void OnMax() { AskLimit(true); }
    afx_msg void OnDark();
    afx_msg LRESULT OnColour(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool Metric() const;
    double OffsetZ() const;
    std::vector<double> Heights() const;
    double LineLength() const;
    void LoadRange();
    void RestorePlacement();
    void LayOut();
    void Recompute();
    void DrawGraph(CDC& dc, const RECT& area);
    void DrawProfile(CDC& dc, const RECT& area);
    void ShowSelected();
    void SetSelectedHeight(double height);
    void ApplyTypedHeight();
    void AskLimit(bool maximum);
    void ShowLocks();
    void Select(int vertex);
    void Changed();
    void VertexChanged(const CRect& before);
    bool KeepsScale() const;
    CRect AroundVertex(int i) const;
    int HitMarker(CPoint point) const;
    bool HandleKey(UINT key);

    WZPolygon* mPolygon;
    CDocInfo* mDoc;
    WZWellButton mWell;
    int mSelected = 0;
    std::vector<POINT> mMarkers;
    bool mHover = false;
    qvx::ui::ContourHeightRange mRange;
    qvx::ui::ContourPlot mPlot;
    CRect mFrame;
    int mLabelWidth = 0;
    bool mHeightChanged = false;
    bool mTracking = false;
    bool mDark = false;
    bool mDragging = false;
    bool mFilling = false;
};
