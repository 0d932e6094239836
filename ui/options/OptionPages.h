#pragma once
// The pages of the Options dialog. Each is a frameless child dialog that reads the preferences when its
// window is made and stores them when the dialog's OK sends it the apply message. Plain options are
// rows of the page's description (OptionRows.h); a page writes code only for what differs.

#include "platform/mfc/Dialog.h"
#include "ui/options/OptionRows.h"

#include <memory>
#include <span>
#include <vector>

class CDocInfo;
class COptionsDlg;

namespace qvx::options {

// The apply message the dialog's OK sends to each page with a window.
constexpr UINT kPageApply = 0x8004;

} // namespace qvx::options

class COptionPage : public CDialog {
public:
    COptionPage(UINT templateId, std::span<const qvx::options::OptionRow> rows, COptionsDlg* parent);

    UINT TemplateId() const { return mTemplateId; }
    COptionsDlg* Sheet() const { return mSheet; }
    CDocInfo* Document() const;
    // The edited value of the row with this control; rows must exist.
    qvx::options::RowValue& Value(int id);
    const qvx::options::OptionRow* Row(int id) const;

    // Stores the page; false when the page refused its values and stored nothing.
    bool Apply();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // Values the rows do not bind, before the controls are filled.
    virtual void LoadSpecial(const CWZPreferences&) {}
    // After the controls are filled: enabling and showing.
    virtual void AfterLoad() {}
    // Checks before storing; false stores nothing of the page.
    virtual bool AcceptApply(CWZPreferences&) { return true; }
    // Values the rows do not bind; taken[i] tells whether row i was read from the screen.
    virtual void StoreSpecial(CWZPreferences&, const std::vector<bool>& taken) {}
    bool Taken(const std::vector<bool>& taken, int id) const;
    void ShowItem(int id, bool show);
    void EnableItem(int id, bool enable);
    afx_msg LRESULT OnPageApply(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    UINT mTemplateId;
    std::span<const qvx::options::OptionRow> mRows;
    std::vector<qvx::options::RowValue> mValues;
    qvx::options::RowValue mNoValue; // what Value answers for an id the page lacks
    COptionsDlg* mSheet;
};

namespace qvx::options {

struct PageInfo {
    const char* caption;
    UINT templateId;
    std::span<const OptionRow> (*rows)();
    std::unique_ptr<COptionPage> (*make)(COptionsDlg*);
};

// The pages in list order.
std::span<const PageInfo> OptionPageTable();
// The position of the Environment page, the one page of "Change library".
constexpr int kEnvironmentPage = 4;

} // namespace qvx::options
