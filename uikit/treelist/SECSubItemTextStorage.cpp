/*
 * Keeps a growing list of column texts per item key and shifts these lists when columns are
 * inserted, deleted or moved. A list may be shorter than the number of columns, so reads beyond
 * its end give an empty text and the shifting methods leave alone a list too short to be affected.
 */
#include "uikit/treelist/SECSubItemTextStorage.h"

#include <string_view>

#include "uikit/treelist/ListText.h"

BOOL SECSubItemTextStorage::SetText(Key item, int column, const CString& text)
{
    if (column < 1)
        return FALSE;
    // Indexing creates an empty list for a new key, so HasItem answers true from here until
    // RemoveItem.
    std::vector<CString>& texts = m_texts[item];
    if (texts.size() < static_cast<size_t>(column))
        texts.resize(static_cast<size_t>(column));
    texts[static_cast<size_t>(column - 1)] = text;
    return TRUE;
}

CString SECSubItemTextStorage::GetText(Key item, int column) const
{
    const auto it = m_texts.find(item);
    if (it == m_texts.end() || column < 1 || static_cast<size_t>(column) > it->second.size())
        return CString();
    return it->second[static_cast<size_t>(column - 1)];
}

BOOL SECSubItemTextStorage::GetText(Key item, int column, char* buffer, int capacity) const
{
    const auto it = m_texts.find(item);
    const bool found = it != m_texts.end() && column >= 1 && static_cast<size_t>(column) <= it->second.size();
    const CString text = found ? it->second[static_cast<size_t>(column - 1)] : CString();
    treelist::CopyText(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())), buffer, capacity);
    return found;
}

BOOL SECSubItemTextStorage::RemoveItem(Key item)
{
    return m_texts.erase(item) != 0;
}

// Moving column 1 to 3 in [A, B, C] erases A and inserts it at index 2: [B, C, A]. With only [A]
// stored, the emptied list is first padded to two empty texts, and A follows them.
void SECSubItemTextStorage::MoveIn(std::vector<CString>& texts, int from, int to)
{
    const size_t f = static_cast<size_t>(from - 1);
    const size_t t = static_cast<size_t>(to - 1);
    if (f < texts.size()) {
        CString moved = texts[f];
        texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(f));
        if (t > texts.size())
            texts.resize(t);
        texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(t), moved);
    } else if (t < texts.size()) {
        // The moved column has no stored text, yet those from the target on still shift by one.
        texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(t), CString());
    }
}

BOOL SECSubItemTextStorage::MoveText(Key item, int from, int to)
{
    const auto it = m_texts.find(item);
    if (it == m_texts.end() || from < 1 || to < 1)
        return FALSE;
    MoveIn(it->second, from, to);
    return TRUE;
}

void SECSubItemTextStorage::InsertColumn(int column)
{
    if (column < 1)
        return;
    for (auto& [key, texts] : m_texts)
        if (static_cast<size_t>(column - 1) <= texts.size())
            texts.insert(texts.begin() + (column - 1), CString());
}

void SECSubItemTextStorage::DeleteColumn(int column)
{
    if (column < 1)
        return;
    for (auto& [key, texts] : m_texts)
        if (static_cast<size_t>(column - 1) < texts.size())
            texts.erase(texts.begin() + (column - 1));
}

void SECSubItemTextStorage::MoveTextAll(int from, int to)
{
    if (from < 1 || to < 1)
        return;
    for (auto& [key, texts] : m_texts)
        MoveIn(texts, from, to);
}
