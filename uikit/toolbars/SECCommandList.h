#pragma once
// Every command of the program with a name and a description, gathered from the frame's menus, its
// initial accelerator table and the string table, for the shortcut dialog.

#include "platform/core/CArray.h"
#include "platform/core/CString.h"
#include "platform/user/Menu.h"

struct SECCommand {
    UINT m_nID = 0;
    CString m_strName;
    CString m_strDescription;
};

class SECCommandList : public CArray<SECCommand, SECCommand&> {
public:
    // With build: rules "no key without modifier, none with Shift alone" (Ctrl added), then Build.
    explicit SECCommandList(BOOL build = FALSE);

    virtual void SetHotKeyRules(WORD invalidCombinations, WORD replacementModifiers);
    virtual void RemoveAllCommands() { RemoveAll(); }
    // One command per (id, name string id, description string id); 0 string ids leave the texts to
    // LoadNamesAndDescriptions.
    virtual BOOL AddCommands(const UINT* triples, int count);
    virtual BOOL IsExcludedCommand(UINT id) const;
    virtual BOOL LoadNamesAndDescriptions();
    virtual BOOL NamesFromMenus();
    virtual BOOL DescriptionsFromStrings();
    virtual void Build();
    virtual int FindCommand(UINT id) const;
    virtual BOOL CollectCommands();
    virtual void NamesFromMenu(HMENU menu, const CString& prefix);
    virtual void CollectFromMenu(HMENU menu);
    virtual void CollectFromAccelerators();
    // Cuts at "...", then at "(&", then at a tab, and drops the first '&'.
    virtual void StripMenuText(CString& text) const;

    WORD GetInvalidCombinations() const { return m_wInvalidComb; }
    WORD GetReplacementModifiers() const { return m_wModifiers; }

private:
    void AddIfNew(UINT id);

    WORD m_wInvalidComb = 0;
    WORD m_wModifiers = 0;
};
