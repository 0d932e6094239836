#pragma once
// The base of the File Settings pages. A page lays out its controls from rows (OptionRows.h) and
// binds plain controls to document values once, in Load; the base fills the controls, reads them
// back on OK and stores each bound value that differs, so a page writes code only for the rest.
// Lengths are bound as text in the document's units and parsed only when the user changed them,
// so untouched values keep their exact stored bits.

#include "platform/mfc/Dialog.h"
#include "ui/options/OptionRows.h"

#include <memory>
#include <span>
#include <variant>
#include <vector>

class CDocInfo;
class CSettingsDlg;
struct QvxSettingsValues;

class CSettingsPage : public CDialog {
public:
    CSettingsPage(UINT templateId, std::span<const qvx::options::OptionRow> rows, CSettingsDlg* parent);

    UINT TemplateId() const { return mTemplateId; }
    CDocInfo& Doc() const;
    // The edited value of the row with this control.
    qvx::options::RowValue& Value(int id);

    // Stores the page; false when the page refused a value (what it stored before stays stored).
    bool Apply();

protected:
    // A switch of the document's switch bytes.
    struct SwitchBit {
        int byte;
        int bit;
    };
    // A bit of a byte or word the document keeps.
    struct FlagBit {
        BYTE* flags;
        BYTE mask;
    };
    using Target = std::variant<bool*, int*, DWORD*, BYTE*, CString*, SwitchBit, FlagBit>;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg LRESULT OnPageApply(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

protected:
    // Binds a check box, radio group, number or text field to a document value; inverted check boxes
    // show the opposite of the value.
    void Bind(int id, Target target, bool inverted = false);
    // Binds a field to a length in metres shown in the document's units.
    void BindLength(int id, double* metres);
    // Document to values: bindings and anything else the page shows.
    virtual void Load(CDocInfo& doc) = 0;
    // After the controls are filled: enabling and showing.
    virtual void AfterLoad() {}
    // Values to document for what the bindings do not cover, before the bindings are stored; false
    // stores nothing more of the page. changed tells whether a bound value differed.
    virtual bool StoreSpecial(CDocInfo&) { return true; }
    virtual void AfterStore(CDocInfo&, bool changed) {}

    // The text of a field differs from what the page showed.
    bool Edited(int id) const;
    // Parses a length field when it was edited; false when it was not or does not parse.
    bool ParsedLength(int id, double& metres) const;
    void ShowItem(int id, bool show);
    void EnableItem(int id, bool enable);
    // Tells the user and puts the focus on the field.
    void Refuse(int id, const CString& message);
    CSettingsDlg* Sheet() const { return mSheet; }

private:
    struct Binding {
        int id;
        Target target;
        bool inverted;
        double* metres = nullptr;
    };
    int BoundNumber(const Binding& binding) const;
    bool StoreBinding(const Binding& binding);
    const qvx::options::OptionRow* Row(int id) const;

    UINT mTemplateId;
    std::span<const qvx::options::OptionRow> mRows;
    std::vector<qvx::options::RowValue> mValues;
    std::vector<CString> mShown;
    std::vector<Binding> mBindings;
    qvx::options::RowValue mNoValue;
    CSettingsDlg* mSheet;
};

namespace qvx::options {

struct SettingsPageInfo {
    const char* caption;
    UINT templateId;
    std::span<const OptionRow> (*rows)();
    std::unique_ptr<CSettingsPage> (*make)(CSettingsDlg*);
};

// The pages of File Settings in list order.
std::span<const SettingsPageInfo> SettingsPageTable();

} // namespace qvx::options
