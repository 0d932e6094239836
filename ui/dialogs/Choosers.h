#pragma once
// Small choosers and questions: a common drawing scale for the page set-up, whether a paste keeps its
// several layers, whether a terrain change starts from the mesh's saved original, the distance to the
// target for target statistics, the partner of a turnout read from a part library.

#include "partlib/BdfReader.h"
#include "platform/core/CObList.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/ListCtrl.h"

#include <span>

class CDocInfo;

namespace qvx::ui {

struct CommonScale {
    const char* text;
    double factor;  // 0 for "Custom"
};
// The scales offered, ending in "Custom".
std::span<const CommonScale> CommonScales(bool metric);
// The item whose factor equals the scale exactly, else the last one ("Custom").
int CommonScaleIndex(std::span<const CommonScale> scales, double scale);

} // namespace qvx::ui

class CCommonScaleDlg : public CDialog {
public:
    // scale: read at the start, written on OK unless "Custom" is chosen.
    CCommonScaleDlg(double* scale, bool metric, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    double* mScale;
    std::span<const qvx::ui::CommonScale> mScales;
    CListCtrl mList;
};

class CMultiLayerGroupDlg : public CDialog {
public:
    explicit CMultiLayerGroupDlg(CWnd* parent = nullptr);

    int mAlwaysAllow = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // "Yes": the check box goes to the preferences.
    void OnOK() override;
};

// "Saved original": Yes or No (the default). Its "Do not save original Meshes" box goes into the
// document as soon as it is clicked, whatever the answer.
class CSavedOriginalDlg : public CDialog {
public:
    explicit CSavedOriginalDlg(CDocInfo* doc, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CDocInfo* mDoc;
};

class CTargetGroupDlg : public CDialog {
public:
    explicit CTargetGroupDlg(CDocInfo* doc, CWnd* parent = nullptr);

    CString mDistance;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    // Yards in the imperial unit modes, else the document's own lengths.
    bool InYards() const;
    CDocInfo* mDoc;
};

// Picks one turnout of the candidates; on OK with a choice the caller's list holds only it. As the
// definition-file reader's chooser it lists the candidates' names and answers the chosen index.
class CChooseTurnoutDlg : public CDialog, public qvx::partlib::ITurnoutChooser {
public:
    explicit CChooseTurnoutDlg(CWnd* parent = nullptr);

    int ChoosePairedTurnout(const CString& turnout, const std::vector<CString>& candidates) override;

    CString mTurnoutName;
    CObList* mCandidates = nullptr;
    // Without candidate objects: the names listed and the row chosen on OK (-1 none).
    std::vector<CString> mCandidateNames;
    int mChosenName = -1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnDoubleClick();
    DECLARE_MESSAGE_MAP()

private:
    CListBox mList;
};
