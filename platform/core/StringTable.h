#pragma once
// The process-wide string table: string resources by id. Each folder registers its own strings
// at start-up; CString::LoadString reads them. Safe to use from any thread.

#include "platform/core/CString.h"

#include <initializer_list>
#include <utility>

class StringTable {
public:
    // Adds or replaces one entry.
    static void Set(UINT nID, const CString& text);
    // Adds or replaces several entries.
    static void Set(std::initializer_list<std::pair<UINT, const char*>> entries);
    // The text of an id; FALSE and rText unchanged when the id is unknown.
    static BOOL Lookup(UINT nID, CString& rText);
    static BOOL Contains(UINT nID);
    static void Remove(UINT nID);
};
