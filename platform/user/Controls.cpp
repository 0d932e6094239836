// Registration of the standard control classes.

#include "platform/user/CommonControls.h"
#include "platform/user/ControlImpl.h"
#include "platform/user/Cursor.h"
#include "platform/user/HotKey.h"
#include "platform/user/ListView.h"
#include "platform/user/TreeView.h"

namespace user::detail {
// Registers the window classes behind the standard controls, so that windows can be created from
// their class names. RegisterControlClasses does its work once: it lets the MDI client register
// itself, then walks a table that pairs each class name with its window procedure, class style and
// cursor, and registers one class per row. A further control of this kind needs only a new row.
void registerMdiClient();
}

namespace user {

void RegisterControlClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before anything is registered, so a nested or repeated call returns at once instead of
    // registering the classes twice.
    done = true;
    detail::registerMdiClient();
    struct Entry {
        LPCSTR name;
        WNDPROC proc;
        UINT style;
        LPCSTR cursor;
    };
    const Entry entries[] = {
        {WC_BUTTON, detail::ButtonProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW},
        {WC_STATIC, detail::StaticProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW},
        {WC_EDIT, detail::EditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM},
        {WC_LISTBOX, detail::ListBoxProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW},
        {WC_COMBOBOX, detail::ComboBoxProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW},
        {WC_SCROLLBAR, detail::ScrollBarProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW},
        {TRACKBAR_CLASS, detail::TrackBarProc, CS_DBLCLKS, IDC_ARROW},
        {PROGRESS_CLASS, detail::ProgressProc, 0, IDC_ARROW},
        {TOOLTIPS_CLASS, detail::ToolTipProc, CS_SAVEBITS, IDC_ARROW},
        {TOOLBARCLASSNAME, detail::ToolBarProc, CS_DBLCLKS, IDC_ARROW},
        {STATUSCLASSNAME, detail::StatusBarProc, CS_DBLCLKS, IDC_ARROW},
        {WC_TABCONTROL, detail::TabProc, CS_DBLCLKS, IDC_ARROW},
        {WC_HEADER, detail::HeaderProc, CS_DBLCLKS, IDC_ARROW},
        {WC_LISTVIEW, detail::ListViewProc, CS_DBLCLKS, IDC_ARROW},
        {WC_TREEVIEW, detail::TreeViewProc, CS_DBLCLKS, IDC_ARROW},
        {HOTKEY_CLASS, detail::HotKeyProc, 0, IDC_IBEAM},
    };
    for (const Entry& e : entries) {
        // Zeroed afresh for each row, so the fields not set below, such as the background brush,
        // stay null.
        WNDCLASS wc{};
        wc.style = e.style;
        wc.lpfnWndProc = e.proc;
        // The null instance selects the standard cursors, which the table names by id.
        wc.hCursor = LoadCursor(nullptr, e.cursor);
        wc.lpszClassName = e.name;
        RegisterClass(&wc);
    }
}

}  // namespace user
