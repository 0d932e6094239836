/*
 * Runs a settings page from its row table: document values go into one RowValue per row, from
 * there into the controls, and back again on Apply. mRows, mValues and mShown run in parallel, so
 * one index means the same row in each. Load must fill the values before OnInitDialog passes them
 * to the controls. Apply reads the controls, lets StoreSpecial adjust or refuse, stores the
 * bindings in the order they were made and ends with AfterStore.
 */
#include "ui/options/SettingsPage.h"

#include "document/CDocInfo.h"
#include "ui/options/CSettingsDlg.h"
#include "ui/options/OptionPages.h"

using namespace qvx::options;

BEGIN_MESSAGE_MAP(CSettingsPage, CDialog)
ON_MESSAGE(qvx::options::kPageApply, OnPageApply)
END_MESSAGE_MAP()

namespace {

// Joins several lambdas into one callable with an overload for each, so std::visit picks the
// branch by the type the Target holds.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Older compilers deduce no template arguments for aggregates without it.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

} // namespace

CSettingsPage::CSettingsPage(UINT templateId, std::span<const OptionRow> rows, CSettingsDlg* parent)
    : CDialog(templateId, parent),
      mTemplateId(templateId),
      mRows(rows),
      mValues(rows.size()),
      mShown(rows.size()),
      mSheet(parent)
{
    // Zero is a real choice in these two kinds, so they start at -1, which StoreBinding takes as
    // nothing chosen.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == RowKind::Radio || rows[i].kind == RowKind::Combo)
            mValues[i].number = -1;
}

CDocInfo& CSettingsPage::Doc() const { return mSheet->Document(); }

const OptionRow* CSettingsPage::Row(int id) const
{
    for (const OptionRow& row : mRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

RowValue& CSettingsPage::Value(int id)
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].id == id)
            return mValues[i];
    // An id without a row gets a scratch value, cleared on each miss so nothing written to it
    // carries over to the next.
    mNoValue = RowValue();
    return mNoValue;
}

// A pointer target is kept and written during Apply, so what it points to must stay valid while
// the page is open.
void CSettingsPage::Bind(int id, Target target, bool inverted)
{
    mBindings.push_back(Binding{id, target, inverted});
    const Binding& binding = mBindings.back();
    const OptionRow* row = Row(id);
    if (row != nullptr && (row->kind == RowKind::Text || row->kind == RowKind::Memo)) {
        if (CString* const* text = std::get_if<CString*>(&target))
            Value(id).text = **text;
        return;
    }
    const int number = BoundNumber(binding);
    Value(id).number = inverted ? !number : number;
}

void CSettingsPage::BindLength(int id, double* metres)
{
    // The null int pointer only fills the target; StoreBinding checks metres first and does not
    // get to it.
    mBindings.push_back(Binding{id, static_cast<int*>(nullptr), false, metres});
    Value(id).text = Doc().FormatLength(*metres);
}

int CSettingsPage::BoundNumber(const Binding& binding) const
{
    const CDocInfo& doc = Doc();
    return std::visit(Overloaded{
                          [](bool* v) { return *v ? 1 : 0; },
                          [](int* v) { return v != nullptr ? *v : 0; },
                          [](DWORD* v) { return static_cast<int>(*v); },
                          [](BYTE* v) { return static_cast<int>(*v); },
                          [](CString*) { return 0; },
                          [&doc](SwitchBit s) { return doc.Switch(s.byte, s.bit) ? 1 : 0; },
                          [](FlagBit f) { return (*f.flags & f.mask) != 0 ? 1 : 0; },
                      },
        binding.target);
}

bool CSettingsPage::StoreBinding(const Binding& binding)
{
    RowValue& value = Value(binding.id);
    // Text that was not edited fails in ParsedLength, so a length shown rounded is not written
    // back rounded.
    if (binding.metres != nullptr) {
        double metres = 0.0;
        if (!ParsedLength(binding.id, metres) || metres == *binding.metres)
            return false;
        *binding.metres = metres;
        return true;
    }
    if (CString* const* text = std::get_if<CString*>(&binding.target)) {
        if (**text == value.text)
            return false;
        **text = value.text;
        return true;
    }
    if (value.number < 0)
        return false; // a radio group with nothing chosen keeps its value
    // Undoes the inversion before comparing: an inverted box ticked as 1 gives 0, which is
    // compared with the raw document value.
    const int number = binding.inverted ? !value.number : value.number;
    if (number == BoundNumber(binding))
        return false;
    CDocInfo& doc = Doc();
    std::visit(Overloaded{
                   [number](bool* v) { *v = number != 0; },
                   [number](int* v) { *v = number; },
                   [number](DWORD* v) { *v = static_cast<DWORD>(number); },
                   [number](BYTE* v) { *v = static_cast<BYTE>(number); },
                   [](CString*) {},
                   [&doc, number](SwitchBit s) { doc.SetSwitch(s.byte, s.bit, number != 0); },
                   [number](FlagBit f) {
                       *f.flags = static_cast<BYTE>(number != 0 ? (*f.flags | f.mask) : (*f.flags & ~f.mask));
                   },
               },
        binding.target);
    return true;
}

BOOL CSettingsPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    Load(Doc());
    for (std::size_t i = 0; i < mRows.size(); ++i) {
        const OptionRow& row = mRows[i];
        // The range must be set before ExchangeRow sets the position, since a track bar holds its
        // position within its range.
        if (row.kind == RowKind::Slider)
            SendDlgItemMessage(row.id, TBM_SETRANGE, TRUE, MAKELPARAM(row.min, row.max));
        if (row.kind == RowKind::Combo && row.items != nullptr) {
            CString all(row.items);
            // Running until start equals the length keeps an empty last item. For "A|B" the bar at
            // 1 gives "A", then the missing bar is taken as 3 and gives "B".
            for (int start = 0; start <= all.GetLength();) {
                int bar = all.Find('|', start);
                if (bar < 0)
                    bar = all.GetLength();
                SendDlgItemMessage(row.id, CB_ADDSTRING, 0,
                    reinterpret_cast<LPARAM>(all.Mid(start, bar - start).GetString()));
                start = bar + 1;
            }
        }
        ExchangeRow(*this, row, mValues[i], false);
        mShown[i] = mValues[i].text;
    }
    AfterLoad();
    return TRUE;
}

bool CSettingsPage::Edited(int id) const
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].id == id)
            return mValues[i].text != mShown[i];
    return false;
}

bool CSettingsPage::ParsedLength(int id, double& metres) const
{
    if (!Edited(id))
        return false;
    for (std::size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].id == id)
            return Doc().ParseLength(mValues[i].text, metres);
    return false;
}

bool CSettingsPage::Apply()
{
    if (m_hWnd == nullptr)
        return false;
    for (std::size_t i = 0; i < mRows.size(); ++i)
        ExchangeRow(*this, mRows[i], mValues[i], true);
    CDocInfo& doc = Doc();
    if (!StoreSpecial(doc))
        return false;
    bool changed = false;
    // StoreBinding stands left of the || so that it still runs once changed is true.
    for (const Binding& binding : mBindings)
        changed = StoreBinding(binding) || changed;
    AfterStore(doc, changed);
    return true;
}

LRESULT CSettingsPage::OnPageApply(WPARAM, LPARAM) { return Apply() ? 1 : 0; }

void CSettingsPage::ShowItem(int id, bool show)
{
    if (CWnd* item = GetDlgItem(id))
        item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CSettingsPage::EnableItem(int id, bool enable)
{
    if (CWnd* item = GetDlgItem(id))
        item->EnableWindow(enable ? TRUE : FALSE);
}

void CSettingsPage::Refuse(int id, const CString& message)
{
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* item = GetDlgItem(id))
        GotoDlgCtrl(item);
}

void CSettingsPage::OnOK()
{
    // CDialog's own OnOK would end just this child page, so the request goes to the sheet instead.
    if (mSheet != nullptr)
        mSheet->OnOK();
}

void CSettingsPage::OnCancel()
{
    if (mSheet != nullptr)
        mSheet->OnCancel();
}
