/*
 * Keeps one process-wide map from string id to text behind a reader-writer lock: lookups share it,
 * changes take it alone.
 */
#include "platform/core/StringTable.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace {

struct Table {
    std::shared_mutex mutex;
    std::unordered_map<UINT, CString> entries;
};

Table& TheTable()
{
    // Built on first use, so a static initialiser in another source file can register strings
    // whatever the initialisation order.
    static Table table;
    return table;
}

} // namespace

void StringTable::Set(UINT nID, const CString& text)
{
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    table.entries[nID] = text;
}

void StringTable::Set(std::initializer_list<std::pair<UINT, const char*>> entries)
{
    Table& table = TheTable();
    // Held across the loop, so other threads see all of the list or none; a repeated id keeps its
    // last text.
    std::unique_lock lock(table.mutex);
    for (const auto& [id, text] : entries)
        table.entries[id] = text;
}

BOOL StringTable::Lookup(UINT nID, CString& rText)
{
    Table& table = TheTable();
    std::shared_lock lock(table.mutex);
    auto it = table.entries.find(nID);
    if (it == table.entries.end())
        return FALSE;
    rText = it->second;
    return TRUE;
}

BOOL StringTable::Contains(UINT nID)
{
    Table& table = TheTable();
    std::shared_lock lock(table.mutex);
    return table.entries.count(nID) != 0 ? TRUE : FALSE;
}

void StringTable::Remove(UINT nID)
{
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    table.entries.erase(nID);
}
