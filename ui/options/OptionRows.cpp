/*
 * Turns a page's row descriptions into a dialog template script and moves row values between
 * preferences, memory and controls. For the template, rows are measured first, which decides
 * between one and two columns, and then emitted with their positions. At run time LoadRow fills a
 * value from the preferences, ExchangeRow passes it to or from the screen, and StoreRow writes it
 * back through the setters. The row's kind selects both the control emitted and the exchange used,
 * so a new kind needs a case in RowHeight, EmitRow and ExchangeRow.
 */
#include "ui/options/OptionRows.h"

#include "platform/mfc/Dialog.h"
#include "ui/options/OptionResources.h"

#include <algorithm>
#include <vector>

namespace qvx::options {

namespace {

constexpr int kMargin = 4;
constexpr int kGap = 6;
constexpr int kLineHeight = 8;
constexpr int kCharWidth = 5; // dialog units of an average character, rounded up

// Cuts at each bar and keeps empty parts: "A|B" gives two items, "A|" gives "A" and an empty one,
// and an empty string gives one empty item. Only null gives none.
std::vector<std::string> SplitItems(const char* items)
{
    std::vector<std::string> parts;
    if (items == nullptr)
        return parts;
    std::string all(items);
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = all.find('|', start);
        parts.push_back(all.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            return parts;
        start = bar + 1;
    }
}

// Doubles inner quotes, which is how a resource script writes a quote inside a string; null
// becomes an empty string.
std::string Quoted(const char* text)
{
    std::string out = "\"";
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c)
        out += *c == '"' ? std::string("\"\"") : std::string(1, *c);
    return out + "\"";
}

// Lines a caption needs in a given width.
int LinesFor(const char* text, int width)
{
    // At least one character per line, so a very narrow width cannot lead to a division by zero
    // below.
    const int perLine = std::max(1, width / kCharWidth);
    const int length = text != nullptr ? static_cast<int>(std::char_traits<char>::length(text)) : 0;
    // Rounds up: a width of 512 holds 102 characters per line, so 102 characters need one line and
    // 103 need two. An empty caption still counts as one line.
    return std::max(1, (length + perLine - 1) / perLine);
}

// A check box's caption beside its 12-unit box: longer ones wrap.
int CheckLines(const OptionRow& row, int width)
{
    return LinesFor(row.caption, width - 12);
}

// The label beside a field: one line 12 high, or as many lines as its caption needs in the label's
// three fifths of the row.
int FieldLabelHeight(const OptionRow& row, int width)
{
    const int lines = LinesFor(row.caption, width * 3 / 5);
    return lines == 1 ? 12 : lines * kLineHeight;
}

// Height in dialog units without the gap between rows, which the caller adds. It depends on the
// width because captions wrap, so it must be given the same width as EmitRow.
int RowHeight(const OptionRow& row, int width)
{
    switch (row.kind) {
    case RowKind::Check:
        return CheckLines(row, width) == 1 ? 10 : CheckLines(row, width) * kLineHeight + 2;
    case RowKind::Label:
        return LinesFor(row.caption, width) * kLineHeight + 2;
    case RowKind::Radio:
        // A captioned group of three buttons takes 10 + 3 * 10 = 40 units; without a caption it
        // takes 30.
        return (row.caption != nullptr && row.caption[0] != '\0' ? kLineHeight + 2 : 0) +
               10 * static_cast<int>(SplitItems(row.items).size());
    case RowKind::Combo:
    case RowKind::Int:
    case RowKind::Text:
    case RowKind::Slider:
    case RowKind::Well:
        // A one-line label gives 12 + 2 = 14, the height of a plain field; a three-line label
        // gives 24 + 2 = 26 and pushes the next row down.
        return std::max(14, FieldLabelHeight(row, width) + 2);
    case RowKind::Button:
        return 14;
    case RowKind::Memo:
        return 120;
    case RowKind::List:
        return 60;
    }
    return 10;
}

std::string Number(int n) { return std::to_string(n); }

void EmitRow(std::string& out, const OptionRow& row, int x, int y, int width)
{
    const std::string hidden = row.hidden ? " | NOT WS_VISIBLE" : "";
    const std::string pos = ", " + Number(x) + ", " + Number(y) + ", ";
    // In a column 512 wide the label gets 307 units and the field the remaining 203 after a gap of
    // 2.
    const int labelWidth = width * 3 / 5;
    const int fieldX = x + labelWidth + 2;
    const int fieldWidth = width - labelWidth - 2;
    switch (row.kind) {
    case RowKind::Check:
        out += "    AUTOCHECKBOX " + Quoted(row.caption) + ", " + Number(row.id) + pos + Number(width) + ", " +
               Number(RowHeight(row, width)) + ", WS_TABSTOP" + (CheckLines(row, width) > 1 ? " | BS_MULTILINE" : "") +
               hidden + "\n";
        return;
    case RowKind::Label:
        out += "    LTEXT " + Quoted(row.caption) + ", " + Number(row.id) + pos + Number(width) + ", " +
               Number(RowHeight(row, width)) + (row.hidden ? ", NOT WS_VISIBLE" : "") + "\n";
        return;
    case RowKind::Radio: {
        int top = y;
        if (row.caption != nullptr && row.caption[0] != '\0') {
            out += "    LTEXT " + Quoted(row.caption) + ", -1" + pos + Number(width) + ", 8\n";
            top += kLineHeight + 2;
        }
        const auto captions = SplitItems(row.items);
        for (std::size_t i = 0; i < captions.size(); ++i) {
            // The first button carries the row's own id and the others take theirs from radioIds,
            // which therefore needs one entry fewer than there are items.
            const int id = i == 0 ? row.id : row.radioIds[i - 1];
            // Only the first button has WS_GROUP, so those after it belong to its group; DDX_Radio
            // starts from that first button and counts through the group.
            out += "    AUTORADIOBUTTON " + Quoted(captions[i].c_str()) + ", " + Number(id) + ", " + Number(x + 6) +
                   ", " + Number(top + 10 * static_cast<int>(i)) + ", " + Number(width - 6) + ", 10" +
                   (i == 0 ? ", WS_GROUP | WS_TABSTOP" : "") + "\n";
        }
        return;
    }
    case RowKind::Combo:
    case RowKind::Int:
    case RowKind::Text:
    case RowKind::Slider:
        out += "    LTEXT " + Quoted(row.caption) + ", -1" + pos + Number(labelWidth) + ", " +
               Number(FieldLabelHeight(row, width)) + (row.hidden ? ", NOT WS_VISIBLE" : "") + "\n";
        if (row.kind == RowKind::Combo)
            out += "    COMBOBOX " + Number(row.id) + ", " + Number(fieldX) + ", " + Number(y) + ", " +
                   Number(fieldWidth) + ", 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP" + hidden + "\n";
        else if (row.kind == RowKind::Slider)
            out += "    CONTROL \"\", " + Number(row.id) + ", \"msctls_trackbar32\", WS_TABSTOP | WS_GROUP" + hidden +
                   ", " + Number(fieldX) + ", " + Number(y) + ", " + Number(fieldWidth) + ", 14\n";
        else
            out += "    EDITTEXT " + Number(row.id) + ", " + Number(fieldX) + ", " + Number(y) + ", " +
                   Number(fieldWidth) + ", 12, ES_AUTOHSCROLL | WS_GROUP" + hidden + "\n";
        return;
    case RowKind::Button:
        out += "    PUSHBUTTON " + Quoted(row.caption) + ", " + Number(row.id) + pos + Number(std::min(width, 80)) +
               ", 14, WS_GROUP" + hidden + "\n";
        return;
    case RowKind::Well:
        out += "    LTEXT " + Quoted(row.caption) + ", -1" + pos + Number(labelWidth) + ", " +
               Number(FieldLabelHeight(row, width)) +
               (row.hidden ? ", NOT WS_VISIBLE" : "") + "\n";
        out += "    CONTROL \"\", " + Number(row.id) + ", \"Button\", BS_OWNERDRAW | WS_TABSTOP | WS_GROUP" + hidden +
               ", " + Number(fieldX) + ", " + Number(y) + ", 40, 14\n";
        return;
    case RowKind::Memo:
        out += "    EDITTEXT " + Number(row.id) + pos + Number(width) + ", " + Number(RowHeight(row, width)) +
               ", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_GROUP" + hidden + "\n";
        return;
    case RowKind::List:
        out += "    LISTBOX " + Number(row.id) + pos + Number(width) + ", " + Number(RowHeight(row, width)) +
               ", LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP" + hidden + "\n";
        return;
    }
}

} // namespace

std::string PageTemplateScript(unsigned templateId, std::span<const OptionRow> rows)
{
    const int pageWidth = kPageAreaWidth;
    const int pageHeight = kPageAreaHeight;
    int total = 0;
    // Measures the visible rows as if in one full-width column, with 2 units between rows.
    for (const OptionRow& row : rows)
        if (!row.hidden)
            total += RowHeight(row, pageWidth - 2 * kMargin) + 2;
    // The limit is 236 - 8 = 228 units: fourteen one-line fields of 14 + 2 take 224 and stay in
    // one column, while fifteen take 240 and give two columns of 253.
    const bool twoColumns = total > pageHeight - 2 * kMargin;
    const int columnWidth = twoColumns ? (pageWidth - 2 * kMargin - kGap) / 2 : pageWidth - 2 * kMargin;

    std::string out = Number(static_cast<int>(templateId)) + " DIALOG 0, 0, " + Number(pageWidth) + ", " +
                      Number(pageHeight) + "\nSTYLE WS_CHILD | DS_CONTROL\nFONT 8, \"MS Sans Serif\"\nBEGIN\n";
    int column = 0;
    int y = kMargin;
    for (const OptionRow& row : rows) {
        if (row.hidden) {
            // Hidden rows take no space in the layout but still get their controls, so code can
            // find them by id and show them.
            EmitRow(out, row, 0, 0, columnWidth);
            continue;
        }
        // Measured again at the final column width, since captions wrap sooner in a narrow column.
        const int height = RowHeight(row, columnWidth) + 2;
        // Moves to the second column before a row that would cross the bottom margin: with 16
        // units per row, the fifteenth would run from 228 to 244, past 232, so it starts again at
        // y = 4 with x = 4 + 253 + 6 = 263.
        if (twoColumns && column == 0 && y + height > pageHeight - kMargin) {
            column = 1;
            y = kMargin;
        }
        EmitRow(out, row, kMargin + column * (columnWidth + kGap), y, columnWidth);
        y += height;
    }
    return out + "END\n";
}

// A row without a bound member leaves that part of the value alone, so what the page put there
// itself survives.
void LoadRow(const OptionRow& row, const CWZPreferences& prefs, RowValue& value)
{
    if (row.intMember != nullptr)
        value.number = prefs.*row.intMember;
    if (row.textMember != nullptr)
        value.text = prefs.*row.textMember;
}

// Calls a setter only when the value differs from the stored one. A row with a member but no
// setter is loaded and not written back.
void StoreRow(const OptionRow& row, CWZPreferences& prefs, const RowValue& value)
{
    if (row.intMember != nullptr && row.intSetter != nullptr && prefs.*row.intMember != value.number)
        (prefs.*row.intSetter)(value.number);
    if (row.textMember != nullptr && row.textSetter != nullptr && prefs.*row.textMember != value.text)
        (prefs.*row.textSetter)(value.text);
}

// With save set it reads the control into the value, otherwise it fills the control from it. False
// means the control is absent or its input was refused, and the value is then unchanged.
bool ExchangeRow(CWnd& page, const OptionRow& row, RowValue& value, bool save)
{
    if (page.GetDlgItem(row.id) == nullptr)
        return false;
    CDataExchange dx(&page, save ? TRUE : FALSE);
    // Works on a copy because the number is read before its range is checked: with a range of 0 to
    // 20, an entered 25 lands in the copy, the check throws, and the caller keeps the old value.
    RowValue edited = value;
    try {
        switch (row.kind) {
        case RowKind::Check:
            DDX_Check(&dx, row.id, edited.number);
            break;
        case RowKind::Radio:
            DDX_Radio(&dx, row.id, edited.number);
            break;
        case RowKind::Combo:
            DDX_CBIndex(&dx, row.id, edited.number);
            break;
        case RowKind::Int:
            DDX_Text(&dx, row.id, edited.number);
            DDV_MinMaxInt(&dx, edited.number, row.min, row.max);
            break;
        case RowKind::Text:
        case RowKind::Memo:
            DDX_Text(&dx, row.id, edited.text);
            break;
        case RowKind::Slider:
            DDX_Slider(&dx, row.id, edited.number);
            break;
        case RowKind::Label:
        case RowKind::Button:
        case RowKind::List:
        case RowKind::Well:
            // These kinds have no value to exchange here, so an existing control is enough for
            // success.
            return true;
        }
    } catch (CUserException* e) {
        // MFC throws its exceptions by pointer, and the handler that ends one must delete it.
        e->Delete();
        return false;
    }
    value = edited;
    return true;
}

} // namespace qvx::options
