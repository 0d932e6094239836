/*
 * Lists the groups, turnouts and sprites of a library and keeps that list in a text file beside
 * it. IndexedLibraryParts ties the steps together: it derives the index path and reads the index
 * if that is current; otherwise it opens the library, lists its parts and writes a new index.
 * Listing collects candidates in list order and then takes them out in passes, so the order of the
 * passes decides the order of the result. FormatIndex and ParseIndex are two directions of the
 * same three-line record and have to change together.
 */
#include "partlib/LibraryIndex.h"

#include "document/CDocInfo.h"
#include "document/Library.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "platform/core/AtomicFile.h"
#include "track/turnout/WZTurnout.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qvx::partlib {

namespace {

// Upper bound on what ReadIndexFile loads into memory; a larger index counts as unreadable, so the
// library itself is read instead.
constexpr std::size_t kMaxIndexBytes = 64 * 1024 * 1024;

// A turnout is listed by its record's name: the object's own name is its kind word for every turnout.
CString NameOf(const WZObject& part)
{
    if (const auto* turnout = dynamic_cast<const WZTurnout*>(&part)) {
        // A turnout with an empty record name falls through to GetName below.
        if (!turnout->GetData().name.IsEmpty())
            return turnout->GetData().name;
    }
    CString name;
    part.GetName(name);
    return name;
}

// 1 line or 2 circle when the group's only track member is of that kind, else 0.
int SingleTrackKind(const WZGroup& group)
{
    // The count is tested first, so a group with two track objects gives 0 even when the first of
    // them is a line.
    if (group.CountTrackObjects() != 1)
        return 0;
    const WZObject* member = group.FindFirstTrackObject();
    return member != nullptr ? member->GetKind() : 0;
}

LibraryIndexEntry EntryOf(const WZObject& part, const CString& libraryPath, int icon)
{
    LibraryIndexEntry entry;
    entry.mLibraryPath = libraryPath;
    entry.mObjectNumber = part.GetNumber();
    entry.mKind = part.GetKind();
    // Other parts keep the entry's default of 9, just outside the types 0 to 8 that
    // ListLibraryParts looks for.
    if (const auto* turnout = dynamic_cast<const WZTurnout*>(&part))
        entry.mTurnoutType = turnout->GetType();
    entry.mName = NameOf(part);
    entry.mIcon = icon;
    return entry;
}

// Takes the collected parts that pass the test, in list order.
template <class Test>
void TakeParts(std::vector<const WZObject*>& collected, std::vector<LibraryIndexEntry>& out, const CString& path,
               Test test)
{
    for (auto it = collected.begin(); it != collected.end();) {
        const int icon = test(**it);
        // Only a negative result means "not taken": 0 is a valid icon, that of turnout type 0.
        if (icon < 0) {
            ++it;
            continue;
        }
        out.push_back(EntryOf(**it, path, icon));
        // Removing the part keeps a later, wider pass from listing it twice. erase returns the
        // following position, so this branch must not step the iterator itself.
        it = collected.erase(it);
    }
}

bool ParseFirstLine(const std::string& line, LibraryIndexEntry& entry)
{
    int icon = 0, number = 0, kind = 0, type = 0;
    char tail = 0;
    // The trailing %c catches anything after the fourth number: "10,3,5,9" converts 4 items and
    // passes, "10,3,5,9x" converts 5 and "10,3,5" only 3, and both fail. The entry is untouched on
    // failure.
    if (std::sscanf(line.c_str(), "%d,%d,%d,%d%c", &icon, &number, &kind, &type, &tail) != 4)
        return false;
    entry.mIcon = icon;
    entry.mObjectNumber = number;
    entry.mKind = kind;
    entry.mTurnoutType = type;
    return true;
}

} // namespace

std::vector<LibraryIndexEntry> ListLibraryParts(CDocInfo& library, const CString& libraryPath)
{
    std::vector<const WZObject*> collected;
    const CObList* list = library.mCurrentList;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(list->GetNext(pos));
        const int kind = object != nullptr ? object->GetKind() : 0;
        if (kind == kKindGroup || kind == kKindTurnout || kind == kKindSprite)
            collected.push_back(object);
    }
    std::vector<LibraryIndexEntry> out;
    // These two passes must come before the general group pass below, which accepts any group and
    // would give single tracks the wrong icon and place.
    for (const int trackKind : {kKindLine, kKindCircle}) {
        TakeParts(collected, out, libraryPath, [trackKind](const WZObject& part) {
            const auto* group = dynamic_cast<const WZGroup*>(&part);
            if (group == nullptr || SingleTrackKind(*group) != trackKind)
                return -1;
            return trackKind == kKindLine ? int(kIconStraight) : int(kIconCurve);
        });
    }
    // The type serves as the icon too, so type 3 gets icon 3. One pass per type sorts turnouts by
    // type and keeps list order within a type.
    for (int type = 0; type <= 8; ++type) {
        TakeParts(collected, out, libraryPath, [type](const WZObject& part) {
            const auto* turnout = dynamic_cast<const WZTurnout*>(&part);
            return turnout != nullptr && turnout->GetType() == type ? type : -1;
        });
    }
    TakeParts(collected, out, libraryPath, [](const WZObject& part) {
        const auto* group = dynamic_cast<const WZGroup*>(&part);
        if (group == nullptr)
            return -1;
        // Track is asked first, so a group that answers yes to both questions gets the track icon.
        if (group->IsTrack())
            return int(kIconTrackGroup);
        return group->IsRollingStock() ? int(kIconRollingStock) : int(kIconGroup);
    });
    // Sprites are gathered apart so that sorting them leaves the order of the earlier passes
    // alone.
    std::vector<LibraryIndexEntry> sprites;
    TakeParts(collected, sprites, libraryPath,
              [](const WZObject& part) { return part.GetKind() == kKindSprite ? int(kIconSprite) : -1; });
    std::stable_sort(sprites.begin(), sprites.end(), [](const LibraryIndexEntry& a, const LibraryIndexEntry& b) {
        // Compares bytes, not words of a language: "Zoo" comes before "ant". Sprites of equal name
        // stay in list order because the sort is stable.
        return std::strcmp(a.mName.GetString(), b.mName.GetString()) < 0;
    });
    out.insert(out.end(), sprites.begin(), sprites.end());
    return out;
}

CString IndexPathFor(const CString& libraryPath)
{
    if (libraryPath.GetLength() < 3)
        return libraryPath + "qvl";
    // The dot is among the characters kept: "yard.abc" becomes "yard.qvl".
    return libraryPath.Left(libraryPath.GetLength() - 3) + "qvl";
}

std::string FormatIndex(const std::vector<LibraryIndexEntry>& entries)
{
    std::string text;
    for (const LibraryIndexEntry& entry : entries) {
        // Four ints of at most 11 characters, three commas and the terminator need 48 bytes, so
        // the line is not cut.
        char first[64];
        std::snprintf(first, sizeof first, "%d,%d,%d,%d", entry.mIcon, entry.mObjectNumber, entry.mKind,
                      entry.mTurnoutType);
        text += first;
        text += "\r\n";
        text += entry.mLibraryPath.GetString();
        text += "\r\n";
        text += entry.mName.GetString();
        text += "\r\n";
    }
    return text;
}

bool ParseIndex(const std::string& text, std::vector<LibraryIndexEntry>& entries)
{
    std::istringstream in(text);
    std::string lines[3];
    auto next = [&in](std::string& line) {
        if (!std::getline(in, line))
            return false;
        // getline drops only the LF; without this the CR would end up in the path and name, and
        // would fail the first line's %c test.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    };
    // Running out of text here is the normal end, so an empty text is a valid index with no
    // entries; running out inside a record is a failure.
    while (next(lines[0])) {
        if (!next(lines[1]) || !next(lines[2]))
            return false;
        LibraryIndexEntry entry;
        if (!ParseFirstLine(lines[0], entry))
            return false;
        entry.mLibraryPath = lines[1].c_str();
        entry.mName = lines[2].c_str();
        entries.push_back(entry);
    }
    return true;
}

bool WriteIndexFile(const CString& indexPath, const std::vector<LibraryIndexEntry>& entries)
{
    std::string error;
    return WriteFileAtomically(indexPath.GetString(), FormatIndex(entries), error);
}

bool ReadIndexFile(const CString& indexPath, std::vector<LibraryIndexEntry>& entries)
{
    std::error_code failed;
    const std::filesystem::path path(indexPath.GetString());
    // When file_size fails it returns the largest value of its type, which also exceeds the limit,
    // so one comparison covers both cases.
    if (!std::filesystem::is_regular_file(path, failed) || std::filesystem::file_size(path, failed) > kMaxIndexBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    return ParseIndex(text.str(), entries);
}

bool IndexIsCurrent(const CString& libraryPath, const CString& indexPath, IndexUse use)
{
    if (use == IndexUse::Never)
        return false;
    std::error_code failed;
    const auto library = std::filesystem::last_write_time(libraryPath.GetString(), failed);
    if (failed)
        return false;
    const auto index = std::filesystem::last_write_time(indexPath.GetString(), failed);
    if (failed)
        return false;
    // With equal times, as when both files are written within one tick of the file system's clock,
    // NotOlder accepts the index and StrictlyNewer rejects it.
    return use == IndexUse::StrictlyNewer ? index > library : index >= library;
}

std::vector<LibraryIndexEntry> IndexedLibraryParts(const CString& libraryPath, IndexUse use)
{
    const CString indexPath = IndexPathFor(libraryPath);
    std::vector<LibraryIndexEntry> entries;
    if (IndexIsCurrent(libraryPath, indexPath, use) && ReadIndexFile(indexPath, entries)) {
        for (LibraryIndexEntry& entry : entries)
            entry.mLibraryPath = libraryPath;
        return entries;
    }
    // A failed ParseIndex may leave the records it had already read; they must not mix with the
    // fresh list or be returned if the library won't open.
    entries.clear();
    std::error_code ignored;
    // Removed before the library is opened, so that a failed open or write does not leave the
    // rejected index behind. A missing file is no error here.
    std::filesystem::remove(indexPath.GetString(), ignored);
    CLibrary library;
    if (!library.Open(libraryPath))
        return entries;
    entries = ListLibraryParts(library.Doc(), libraryPath);
    // The result is ignored because the list is already complete; a failed write only means the
    // library has to be read again next time.
    WriteIndexFile(indexPath, entries);
    return entries;
}

} // namespace qvx::partlib
