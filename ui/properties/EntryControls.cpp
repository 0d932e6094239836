/*
 * Walks the fixed id list and switches each control the page has, skipping absent ones.
 */
#include "ui/properties/EntryControls.h"

#include "platform/mfc/Wnd.h"

namespace qvx {

void EnableEntryControls(CWnd& page, int count)
{
    for (const int id : kEntryControlIds) {
        if (CWnd* control = page.GetDlgItem(id))
            control->EnableWindow(count > 0);
    }
}

} // namespace qvx
