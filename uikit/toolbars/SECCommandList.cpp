/*
 * Builds the command list in two passes: first the ids, then their texts. Ids come from the frame
 * menu, the accelerator table and the shared menus, each added once unless excluded. Names are
 * then taken from menu paths, and the string table fills the names and descriptions still empty.
 * Collection has to come first, because the naming pass only looks up commands already in the
 * list.
 */
#include "uikit/toolbars/SECCommandList.h"

#include <vector>

#include "platform/user/HotKey.h"
#include "uikit/toolbars/SECShortcutKeys.h"
#include "uikit/toolbars/SECShortcutTable.h"

SECCommandList::SECCommandList(BOOL build)
{
    if (!build)
        return;
    // Virtual calls in a constructor run this class's versions, so overrides in a derived class
    // take no part in this build.
    SetHotKeyRules(HKCOMB_NONE | HKCOMB_S, HOTKEYF_CONTROL);
    Build();
}

void SECCommandList::SetHotKeyRules(WORD invalidCombinations, WORD replacementModifiers)
{
    m_wInvalidComb = invalidCombinations;
    m_wModifiers = replacementModifiers;
}

BOOL SECCommandList::AddCommands(const UINT* triples, int count)
{
    if (triples == nullptr && count > 0)
        return FALSE;
    for (int i = 0; i < count; ++i) {
        SECCommand command;
        // Entry i takes three values, so entry 2 reads elements 6, 7 and 8. Unlike AddIfNew, this
        // checks neither duplicates nor exclusions.
        command.m_nID = triples[3 * i];
        if (triples[3 * i + 1] != 0)
            command.m_strName.LoadString(triples[3 * i + 1]);
        if (triples[3 * i + 2] != 0)
            command.m_strDescription.LoadString(triples[3 * i + 2]);
        Add(command);
    }
    return LoadNamesAndDescriptions();
}

BOOL SECCommandList::IsExcludedCommand(UINT id) const
{
    // Both ends of each range are included: 0xE11F is excluded, 0xE120 is not.
    return (id >= 0xE110 && id <= 0xE11F) || id == 0xE150 || id == 0xE151 || (id >= 0xFF00 && id <= 0xFFFF);
}

BOOL SECCommandList::LoadNamesAndDescriptions()
{
    // Menus go first: both steps fill only empty names, so a menu path wins over the short name in
    // the string table.
    NamesFromMenus();
    DescriptionsFromStrings();
    return TRUE;
}

BOOL SECCommandList::NamesFromMenus()
{
    if (HMENU menu = SECGetFrameDefaultMenu())
        NamesFromMenu(menu, "");
    for (HMENU shared : SECGetSharedMenus())
        NamesFromMenu(shared, "");
    return TRUE;
}

BOOL SECCommandList::DescriptionsFromStrings()
{
    for (SECCommand& command : *this) {
        CString whole;
        if (!whole.LoadString(command.m_nID))
            continue;
        // A string such as "Open a file\nOpen" gives the description "Open a file" and the name
        // "Open"; without a newline it is all description.
        const int newline = whole.Find('\n');
        const CString prompt = newline < 0 ? whole : whole.Left(newline);
        const CString shortName = newline < 0 ? CString() : whole.Mid(newline + 1);
        if (command.m_strDescription.IsEmpty() && !prompt.IsEmpty())
            command.m_strDescription = prompt;
        if (command.m_strName.IsEmpty() && !shortName.IsEmpty())
            command.m_strName = shortName;
    }
    return TRUE;
}

void SECCommandList::Build()
{
    RemoveAllCommands();
    CollectCommands();
    LoadNamesAndDescriptions();
}

int SECCommandList::FindCommand(UINT id) const
{
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (GetAt(i).m_nID == id)
            return static_cast<int>(i);
    }
    return -1;
}

BOOL SECCommandList::CollectCommands()
{
    if (HMENU menu = SECGetFrameDefaultMenu())
        CollectFromMenu(menu);
    CollectFromAccelerators();
    for (HMENU shared : SECGetSharedMenus())
        CollectFromMenu(shared);
    return TRUE;
}

void SECCommandList::AddIfNew(UINT id)
{
    // Menu separators report id 0 and are dropped here.
    if (id == 0 || IsExcludedCommand(id) || FindCommand(id) >= 0)
        return;
    SECCommand command;
    command.m_nID = id;
    Add(command);
}

void SECCommandList::CollectFromMenu(HMENU menu)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i))
            CollectFromMenu(sub);
        else
            AddIfNew(::GetMenuItemID(menu, i));
    }
}

void SECCommandList::CollectFromAccelerators()
{
    HACCEL table = SECGetInitialAccelTable(SECGetMainFrame());
    // Called with a null buffer, CopyAcceleratorTable only returns the number of entries, which
    // sizes the vector.
    const int count = table != nullptr ? ::CopyAcceleratorTable(table, nullptr, 0) : 0;
    if (count <= 0)
        return;
    std::vector<ACCEL> entries(static_cast<size_t>(count));
    ::CopyAcceleratorTable(table, entries.data(), count);
    for (const ACCEL& entry : entries)
        AddIfNew(entry.cmd);
}

void SECCommandList::StripMenuText(CString& text) const
{
    // Each cut works on what the previous one left: "&Save As...\tF12" becomes "&Save As", and
    // then "Save As" below.
    for (const char* cut : {"...", "(&", "\t"}) {
        const int at = text.Find(cut);
        if (at >= 0)
            text = text.Left(at);
    }
    const int amp = text.Find('&');
    if (amp >= 0)
        text = text.Left(amp) + text.Mid(amp + 1);
}

void SECCommandList::NamesFromMenu(HMENU menu, const CString& prefix)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        CString text;
        if (!SECGetMenuItemText(menu, static_cast<UINT>(i), text, TRUE))
            continue;
        StripMenuText(text);
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            // Submenu titles build up the path, so Open under File is named "File:Open".
            NamesFromMenu(sub, prefix + text + ":");
            continue;
        }
        const int index = FindCommand(::GetMenuItemID(menu, i));
        // The first name found stays, so a command in both the frame menu and a shared one keeps
        // the frame's path.
        if (index >= 0 && GetAt(index).m_strName.IsEmpty())
            GetAt(index).m_strName = prefix + text;
    }
}
