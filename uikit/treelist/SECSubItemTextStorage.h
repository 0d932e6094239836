#pragma once
// Texts of a tree's further columns, kept per item so that collapsed and hidden items keep them.
// Element k of an item's texts is column k + 1; column 0 is the label, kept in the item.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/CString.h"

class SECSubItemTextStorage {
public:
    using Key = std::uintptr_t;

    virtual ~SECSubItemTextStorage() = default;

    BOOL SetText(Key item, int column, const CString& text);
    // Copies the text into `buffer` (terminated, whole characters); FALSE and an empty text when none.
    BOOL GetText(Key item, int column, char* buffer, int capacity) const;
    // The whole text; empty when none is stored.
    CString GetText(Key item, int column) const;
    BOOL RemoveItem(Key item);
    BOOL MoveText(Key item, int from, int to);
    void InsertColumn(int column);
    void DeleteColumn(int column);
    void MoveTextAll(int from, int to);
    bool HasItem(Key item) const { return m_texts.count(item) != 0; }

private:
    static void MoveIn(std::vector<CString>& texts, int from, int to);
    std::unordered_map<Key, std::vector<CString>> m_texts;
};
