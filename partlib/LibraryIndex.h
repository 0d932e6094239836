#pragma once
// The parts of a library as the library trees list them, and the index file beside a library
// ("<name>.qvl") that keeps that list so a library need not be read again while the index is current.
// The index holds three CR LF lines per part: "icon,number,kind,turnout type", the library path and
// the part's name.

#include "platform/core/CString.h"

#include <string>
#include <vector>

class CDocInfo;

namespace qvx::partlib {

struct LibraryIndexEntry {
    CString mLibraryPath;
    int mObjectNumber = 0;
    int mKind = 0;
    int mTurnoutType = 9; // 9 for every part that is not a turnout
    CString mName;
    int mIcon = 23;
};

enum LibraryIcon {
    kIconSprite = 9,
    kIconStraight = 10,
    kIconCurve = 11,
    kIconTrackGroup = 12,
    kIconMarkedTurnout = 13, // + the turnout type
    kIconGroup = 23,
    kIconRollingStock = 24,
};

// The library's parts in tree order: single-line sections, single-circle sections, turnouts by type,
// other groups, then sprites by name. Other objects are not parts.
std::vector<LibraryIndexEntry> ListLibraryParts(CDocInfo& library, const CString& libraryPath);

// "<library without its last three characters>qvl".
CString IndexPathFor(const CString& libraryPath);
// The index text of the entries.
std::string FormatIndex(const std::vector<LibraryIndexEntry>& entries);
// False (entries as far as read) when an entry is cut short or its first line is not four numbers.
bool ParseIndex(const std::string& text, std::vector<LibraryIndexEntry>& entries);
// Writes the index atomically; false when it cannot be written.
bool WriteIndexFile(const CString& indexPath, const std::vector<LibraryIndexEntry>& entries);
bool ReadIndexFile(const CString& indexPath, std::vector<LibraryIndexEntry>& entries);
// When a library's index may stand in for reading the library.
enum class IndexUse {
    NotOlder,      // the index is as new as the library or newer
    StrictlyNewer, // the index was written after the library
    Never,         // every library is read again
};
// The index exists and is not older (or, strictly, is newer) than its library.
bool IndexIsCurrent(const CString& libraryPath, const CString& indexPath, IndexUse use = IndexUse::NotOlder);
// The parts of the library at the path: from its index while that is current and whole, else by
// reading the library and writing a new index. Every entry names this library, whatever path an
// index holds, so a copied or crafted index cannot point the library's commands at another file.
// Empty for a library that cannot be read.
std::vector<LibraryIndexEntry> IndexedLibraryParts(const CString& libraryPath, IndexUse use = IndexUse::NotOlder);

} // namespace qvx::partlib
