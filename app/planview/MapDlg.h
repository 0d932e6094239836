#pragma once
// The overview map ("Document Map", dialog 180): the whole drawing of one document scaled to fit a
// small resizable window, with the plan view's visible area outlined. Layers left out of the map
// are not drawn there. The window deletes itself once destroyed.

#include "foundation/WZVector3.h"
#include "platform/mfc/Dialog.h"

class CDC;
class CDocInfo;

// Messages the map answers (posted; none carries a result).
inline constexpr UINT kMsgMapViewMoved = 0x8844;
inline constexpr UINT kMsgMapObjectChanged = 0x8845;
inline constexpr UINT kMsgMapAreaChanged = 0x8846;
inline constexpr UINT kMsgMapRedrawAll = 0x8847;

// The plan view's visible area on the map.
struct MapViewRect {
    CRect rect;
    CPoint centre;
    bool crossLines = false; // small on the map: lines through its centre show where it is
};
// The visible model area (metres on the plan's axes) in map pixels at scale pixels per metre.
MapViewRect ComputeMapViewRect(const WZVector3& visibleMin, const WZVector3& visibleMax, double scale,
                               const CRect& map);
// The map's pixels per metre for the drawing's extents in a map of that size; never zero or infinite.
double MapScale(const WZVector3& extents, const CRect& map);

class CMapDlg : public CDialog {
public:
    explicit CMapDlg(CDocInfo* doc);
    // Opens the map for the document (modeless, owned by itself); null when it could not be made.
    static CMapDlg* Open(CDocInfo* doc, CWnd* parent);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    // Paints the map into a DC: frame, plan of the included layers, view rectangle.
    void DrawMap(CDC& dc);
    const CRect& MapRect() const { return mMapRect; }
    const MapViewRect& ViewRect() const { return mView; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnViewMoved(WPARAM, LPARAM);
    afx_msg LRESULT OnRedrawAll(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void LayOut();
    void DrawViewRect(CDC& dc);
    void Close();

    CDocInfo* mDoc;
    CRect mMapRect;
    double mScale = 1.0;
    MapViewRect mView;
    bool mInitialised = false;
};
