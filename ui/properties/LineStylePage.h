#pragma once
// The "Line styles" page of lines, arcs, helices, clothoids and spirals: the marker at each end, the
// markers' automatic scaling, the plan line style and a multi-line's count, width and height. Each
// marker row and a sample show what is chosen. Values are written on OK; the scaling and the
// lengths only when the user touched them, so an untouched page leaves the object as it was.

#include "platform/mfc/PropertySheet.h"

class CDC;
class CDocInfo;
class WZLine;
class WZObject;

class CLineStylePage : public CPropertyPage {
    DECLARE_DYNAMIC(CLineStylePage)
public:
    CLineStylePage() = default;
    CLineStylePage(CDocInfo* doc, WZObject* object);

    // Filled in for a double or triple line that has no width (1/120 m), so its lines stand apart.
    static constexpr double kMultiLineWidth = 0.008333333333333333;
    static constexpr int kEndStyles = 8;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void ReadControls();
    void ParseTyped(int id, double& metres);
    void OnLinesChanged();
    void DrawSample(CDC& dc, WZLine& line, int penWidth);
    CRect ItemRect(int id);

    CDocInfo* mDoc = nullptr;
    WZObject* mObject = nullptr;
    int mStartStyle = 0;
    int mEndStyle = 0;
    int mStartAutoScale = BST_UNCHECKED;
    int mEndAutoScale = BST_UNCHECKED;
    int mStyle = 0;
    int mLineCount = 0;
    double mWidth = 0.0;
    bool mStartClicked = false;
    bool mEndClicked = false;
    bool mWidthEdited = false;
    bool mReady = false;
};
