/*
 * Keeps an editable copy of the main frame's accelerators and moves it between the frame, a file
 * and the menus. Constructing a table copies what the frame uses now and, the first time,
 * remembers that handle as a window property, from which ResetToDefaults copies later. Edits,
 * resets and loads change only the array. Apply must follow to build a new accelerator table,
 * install it in the frame and rewrite the menu texts.
 */
#include "uikit/toolbars/SECShortcutTable.h"

#include "platform/core/MessageBox.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/WinApp.h"
#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/toolbars/ArchiveFiles.h"
#include "uikit/toolbars/SECShortcutKeys.h"
#include "uikit/toolbars/ShortcutResources.h"

namespace {

// The initial table is kept with the frame itself, so every table of that frame finds it.
constexpr char kInitialTableProperty[] = "SECShortcutTable.Initial";

} // namespace

CFrameWnd* SECGetMainFrame()
{
    return dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

HMENU SECGetFrameDefaultMenu()
{
    CFrameWnd* frame = SECGetMainFrame();
    if (frame == nullptr)
        return nullptr;
    if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(frame); mdi != nullptr && mdi->HasMenuBar()) {
        // A null result does not end the search; it goes on to the tests below and finally to the
        // default menu.
        if (HMENU menu = mdi->GetMenuForID(mdi->m_nCurMenuID))
            return menu;
    }
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(frame); sdi != nullptr && sdi->HasMenuBar())
        return sdi->m_hMenuBarMenu;
    return frame->m_hMenuDefault;
}

std::vector<HMENU> SECGetSharedMenus()
{
    std::vector<HMENU> menus;
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return menus;
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos != nullptr;) {
        auto* multi = dynamic_cast<CMultiDocTemplate*>(app->GetNextDocTemplate(pos));
        if (multi != nullptr && multi->m_hMenuShared != nullptr)
            menus.push_back(multi->m_hMenuShared);
    }
    return menus;
}

HACCEL SECGetInitialAccelTable(CFrameWnd* frame)
{
    if (frame == nullptr || frame->m_hWnd == nullptr)
        return nullptr;
    return static_cast<HACCEL>(::GetProp(frame->m_hWnd, kInitialTableProperty));
}

SECShortcutTable::SECShortcutTable()
{
    ReadFromFrame();
}

void SECShortcutTable::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD_PTR>(GetSize()));
        // The zero byte fills the place of the padding in ACCEL, giving 1 + 1 + 2 + 2 = 6 bytes.
        // Reading has to consume it too, or the key and command would be shifted.
        for (const ACCEL& entry : *this)
            ar << entry.fVirt << static_cast<BYTE>(0) << entry.key << entry.cmd;
        return;
    }
    const DWORD_PTR count = ar.ReadCount();
    std::vector<ACCEL> entries;
    // Grows with what is read: a huge count ends at the end of the data.
    for (DWORD_PTR i = 0; i < count; ++i) {
        ACCEL entry{};
        BYTE padding = 0;
        ar >> entry.fVirt >> padding >> entry.key >> entry.cmd;
        entries.push_back(entry);
    }
    // The old entries are dropped only after the whole archive has been read, so an exception in
    // the loop above leaves the table as it was.
    RemoveAll();
    for (ACCEL& entry : entries)
        Add(entry);
}

void SECShortcutTable::ReadFile(CArchive& ar)
{
    DWORD magic = 0;
    WORD version = 0;
    ar >> magic >> version;
    // Both values are checked before any entry is read, so a foreign file cannot alter the array.
    if (magic != kShortcutMagic || version != kShortcutVersion)
        AfxThrowArchiveException(CArchiveException::badClass);
    Serialize(ar);
}

CString SECShortcutTable::GetFileName() const
{
    if (!m_strFileName.IsEmpty())
        return m_strFileName;
    return uikit::ConfigFilePath(kShortcutFileName).c_str();
}

BOOL SECShortcutTable::Load()
{
    std::string error;
    bool missing = false;
    if (uikit::LoadArchiveFile(static_cast<const char*>(GetFileName()), [this](CArchive& ar) { ReadFile(ar); }, error,
                               &missing))
        return TRUE;
    if (!missing)
        ResetToDefaults();
    return FALSE;
}

BOOL SECShortcutTable::Save(std::string* error)
{
    std::string reason;
    const bool saved = uikit::SaveArchiveFile(static_cast<const char*>(GetFileName()), [this](CArchive& ar) {
        ar << kShortcutMagic << kShortcutVersion;
        Serialize(ar);
    }, reason);
    if (saved)
        return TRUE;
    if (error != nullptr)
        *error = reason;
    else
        AfxMessageBox(reason.c_str(), MB_OK | MB_ICONWARNING);
    return FALSE;
}

void SECShortcutTable::CopyFrom(HACCEL table)
{
    RemoveAll();
    // With no buffer the function only returns the entry count; the second call fills a vector of
    // that size. A null or empty table leaves the array empty.
    const int count = table != nullptr ? ::CopyAcceleratorTable(table, nullptr, 0) : 0;
    if (count <= 0)
        return;
    std::vector<ACCEL> entries(static_cast<size_t>(count));
    ::CopyAcceleratorTable(table, entries.data(), count);
    for (ACCEL& entry : entries)
        Add(entry);
}

BOOL SECShortcutTable::ReadFromFrame()
{
    CFrameWnd* frame = SECGetMainFrame();
    if (frame == nullptr || frame->m_hAccelTable == nullptr) {
        RemoveAll();
        return FALSE;
    }
    // Only the first read records the handle. Later the frame may use a table built by Apply, and
    // recording that one would turn edited shortcuts into the defaults.
    if (SECGetInitialAccelTable(frame) == nullptr)
        ::SetProp(frame->m_hWnd, kInitialTableProperty, frame->m_hAccelTable);
    CopyFrom(frame->m_hAccelTable);
    return TRUE;
}

void SECShortcutTable::ResetToDefaults()
{
    // If no initial table was recorded, CopyFrom receives null and the array ends up empty.
    CopyFrom(SECGetInitialAccelTable(SECGetMainFrame()));
}

void SECShortcutTable::SetShortcut(DWORD hotKey, UINT commandId)
{
    ACCEL entry = SECHotKeyToAccel(hotKey);
    entry.cmd = static_cast<WORD>(commandId);
    // The search is by combination, not by command. A taken combination gets the new command in
    // place, while other combinations of the same command stay, so a command can gather several.
    for (ACCEL& existing : *this) {
        if (SECSameKey(existing, entry)) {
            existing = entry; // a combination is never assigned twice
            return;
        }
    }
    Add(entry);
}

BOOL SECShortcutTable::Apply()
{
    CFrameWnd* frame = SECGetMainFrame();
    if (frame == nullptr)
        return FALSE;
    // An emptied table leaves the frame without shortcuts.
    HACCEL table = nullptr;
    if (GetSize() > 0) {
        std::vector<ACCEL> entries(begin(), end());
        // The new table is created before the old one is released, so a failure here leaves the
        // frame with its working shortcuts.
        table = ::CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
        if (table == nullptr)
            return FALSE;
    }
    // The initial table is spared because the window property still refers to it and
    // ResetToDefaults copies from it. Any other table is destroyed, since its handle is replaced
    // on the next line.
    if (frame->m_hAccelTable != nullptr && frame->m_hAccelTable != SECGetInitialAccelTable(frame))
        ::DestroyAcceleratorTable(frame->m_hAccelTable);
    frame->m_hAccelTable = table;
    UpdateMenus();
    return TRUE;
}

BOOL SECShortcutTable::UpdateMenus()
{
    if (HMENU menu = SECGetFrameDefaultMenu())
        UpdateMenu(menu, TRUE);
    for (HMENU shared : SECGetSharedMenus())
        UpdateMenu(shared, TRUE);
    return TRUE;
}

void SECShortcutTable::FormatMenuText(CString& itemText, const CString& shortcutText, BOOL topLevel)
{
    // An earlier shortcut is cut off before the new one is added, so repeated updates do not pile
    // up: "Save\tCtrl+S" with "F2" becomes "Save\tF2", and with an empty shortcut just "Save".
    // Top-level items lose the tab part and get nothing in its place.
    const int tab = itemText.Find('\t');
    if (tab >= 0)
        itemText = itemText.Left(tab);
    if (!shortcutText.IsEmpty() && !topLevel)
        itemText += "\t" + shortcutText;
}

void SECShortcutTable::UpdateMenu(HMENU menu, BOOL topLevel)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        CString text;
        // Items without text, such as separators, are left alone, since the change at the end of
        // the loop would make them strings. A submenu under such an item is not visited either.
        if (!SECGetMenuItemText(menu, static_cast<UINT>(i), text, TRUE))
            continue;
        // A popup has no command id to match, so only its contents are updated and its own text
        // stays.
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            UpdateMenu(sub, FALSE);
            continue;
        }
        const UINT id = ::GetMenuItemID(menu, i);
        CString shortcut;
        // The first matching entry in table order supplies the text; further combinations of the
        // same command are not shown.
        for (const ACCEL& entry : *this) {
            if (entry.cmd != id)
                continue;
            if (entry.fVirt & FVIRTKEY) {
                SECHotKeyToText(SECAccelToHotKey(entry), shortcut);
            } else {
                // A character entry has no virtual key to name, so the character itself is shown,
                // after a prefix when Alt is needed.
                if (entry.fVirt & FALT)
                    shortcut = uikit::LoadShortcutString(uikit::kStrAltPrefix);
                shortcut += static_cast<char>(entry.key);
            }
            break;
        }
        // This runs for an empty shortcut as well, which is how a removed combination disappears
        // from the menu.
        FormatMenuText(text, shortcut, topLevel);
        ::ModifyMenu(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, id, text);
    }
}
