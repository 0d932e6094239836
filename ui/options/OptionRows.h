#pragma once
// One description per options page: the controls in screen order, each with its caption and, for the
// plain ones, the preference it shows and stores. The page's template is laid out from it, and the
// generic load and apply steps of every page read it, so a plain option is written down only once.

#include "platform/core/CString.h"
#include "preferences/CWZPreferences.h"

#include <initializer_list>
#include <span>
#include <string>

class CDataExchange;

class CWnd;

namespace qvx::options {

enum class RowKind {
    Check,   // check box, 0 or 1
    Radio,   // radio group; the value is the index of the chosen button
    Combo,   // drop-down list; the value is the index of the chosen item
    Int,     // edit field with a whole number between min and max
    Text,    // edit field with text
    Slider,  // track bar from min to max
    Label,   // static text
    Button,  // push button
    Memo,    // multi-line edit field with text
    List,    // list box; the page fills and reads it
    Well,    // owner-drawn colour button; the page makes it a colour well
};

using IntMember = int CWZPreferences::*;
using IntSetter = void (CWZPreferences::*)(int);
using TextMember = CString CWZPreferences::*;
using TextSetter = void (CWZPreferences::*)(LPCTSTR);

inline constexpr int kMaxRadios = 11;

struct OptionRow {
    RowKind kind;
    int id;
    const char* caption;
    // Radio captions and combo items, separated by '|'.
    const char* items = nullptr;
    // Radio buttons' ids after the first.
    int radioIds[kMaxRadios - 1] = {};
    int min = 0;
    int max = 0;
    // Plain rows: the preference. Rows without one are handled by their page.
    IntMember intMember = nullptr;
    IntSetter intSetter = nullptr;
    TextMember textMember = nullptr;
    TextSetter textSetter = nullptr;
    bool hidden = false;
};

// The values of one page's rows while the page is open.
struct RowValue {
    int number = 0;
    CString text;
};

// Row builders, so a page's table reads as its controls.
constexpr OptionRow Check(int id, const char* caption, IntMember member = nullptr, IntSetter setter = nullptr,
                          bool hidden = false)
{
    OptionRow row{RowKind::Check, id, caption};
    row.intMember = member;
    row.intSetter = setter;
    row.hidden = hidden;
    return row;
}

constexpr OptionRow Radio(int id, const char* caption, const char* items, std::initializer_list<int> others,
                          IntMember member = nullptr, IntSetter setter = nullptr)
{
    OptionRow row{RowKind::Radio, id, caption, items};
    int i = 0;
    for (int other : others)
        row.radioIds[i++] = other;
    row.intMember = member;
    row.intSetter = setter;
    return row;
}

constexpr OptionRow Combo(int id, const char* caption, const char* items, IntMember member, IntSetter setter)
{
    OptionRow row{RowKind::Combo, id, caption, items};
    row.intMember = member;
    row.intSetter = setter;
    return row;
}

constexpr OptionRow Number(int id, const char* caption, int min, int max, IntMember member = nullptr,
                           IntSetter setter = nullptr, bool hidden = false)
{
    OptionRow row{RowKind::Int, id, caption};
    row.min = min;
    row.max = max;
    row.intMember = member;
    row.intSetter = setter;
    row.hidden = hidden;
    return row;
}

constexpr OptionRow Text(int id, const char* caption, TextMember member = nullptr, TextSetter setter = nullptr,
                         bool hidden = false)
{
    OptionRow row{RowKind::Text, id, caption};
    row.textMember = member;
    row.textSetter = setter;
    row.hidden = hidden;
    return row;
}

constexpr OptionRow Slider(int id, const char* caption, int min, int max, IntMember member = nullptr,
                           IntSetter setter = nullptr)
{
    OptionRow row{RowKind::Slider, id, caption};
    row.min = min;
    row.max = max;
    row.intMember = member;
    row.intSetter = setter;
    return row;
}

constexpr OptionRow Label(int id, const char* caption, bool hidden = false)
{
    OptionRow row{RowKind::Label, id, caption};
    row.hidden = hidden;
    return row;
}

constexpr OptionRow Memo(int id, const char* caption) { return OptionRow{RowKind::Memo, id, caption}; }

constexpr OptionRow ListBox(int id, const char* caption) { return OptionRow{RowKind::List, id, caption}; }

constexpr OptionRow Well(int id, const char* caption) { return OptionRow{RowKind::Well, id, caption}; }

constexpr OptionRow Button(int id, const char* caption)
{
    return OptionRow{RowKind::Button, id, caption};
}

// The dialog template of a page: a frameless child of the page area's size, rows top to bottom in one
// or two columns.
std::string PageTemplateScript(unsigned templateId, std::span<const OptionRow> rows);

// The preference of a plain row into its value.
void LoadRow(const OptionRow& row, const CWZPreferences& prefs, RowValue& value);
// The value of a plain row into its preference, only when it differs.
void StoreRow(const OptionRow& row, CWZPreferences& prefs, const RowValue& value);
// Exchanges one row's control and value; a value the row refuses leaves the value as it was and
// returns false after telling the user.
bool ExchangeRow(CWnd& page, const OptionRow& row, RowValue& value, bool save);

} // namespace qvx::options
