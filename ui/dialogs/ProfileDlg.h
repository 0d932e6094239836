#pragma once
// The height profile of the document's track path. Pointing at the profile line shows the station
// and elevation under the mouse, a dotted cursor line, and a marker point on the path in the plan at
// that station; the marker is the dialog's own and leaves the document when the dialog closes, with
// no undo step. The window remembers its placement.

#include "platform/mfc/Dialog.h"
#include "ui/dialogs/TrackProfileGraph.h"

#include <memory>
#include <vector>

class CDocInfo;
class WZObject;
class WZPoint;

class CProfileDlg : public CDialog {
public:
    explicit CProfileDlg(CDocInfo* doc, CWnd* parent = nullptr);
    ~CProfileDlg() override;

    const qvx::ui::TrackProfileGraph& Graph() const { return mGraph; }
    bool MarkerShown() const { return mMarkerShown; }
    const WZPoint* Marker() const { return mMarker.get(); }
    int CursorX() const { return mCursorX; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void CollectPath();
    void Recompute();
    void LayOut();
    void HideMarker();
    void ShowMarkerAt(int piece, double t);
    void DrawCursor(CDC& dc) const;

    CDocInfo* mDoc;
    std::vector<WZObject*> mPieces;
    std::vector<bool> mReversed;
    std::vector<qvx::ui::ProfilePiece> mProfile;
    qvx::ui::TrackProfileGraph mGraph;
    CRect mFrame;
    std::unique_ptr<WZPoint> mMarker;
    bool mMarkerShown = false;
    bool mTracking = false;
    int mCursorX = -1;
};
