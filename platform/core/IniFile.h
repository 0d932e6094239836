#pragma once
// INI files: "[section]" lines followed by "key=value" lines. Names are found without case;
// values are bytes, returned as they stand (quotes around a whole value are dropped). Lines that
// are neither (comments, stray text) are ignored when reading and kept when writing. Every write
// replaces the file atomically.
//
// A file name without a folder names a file in the per-user configuration folder.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Types.h"

namespace qvx {

class IniFile {
public:
    // Parses text; a UTF-8 byte-order mark at the start is skipped.
    explicit IniFile(std::string_view text = {});

    // False (errno set) when the file exists but cannot be read; a missing file reads as empty.
    bool Load(const std::string& path);
    // Writes the whole text through the atomic writer.
    bool Save(const std::string& path) const;

    std::vector<std::string> SectionNames() const;
    // Keys of the first section of that name, in file order.
    std::vector<std::string> KeyNames(std::string_view section) const;
    // False when the section or key is missing.
    bool Value(std::string_view section, std::string_view key, std::string& value) const;
    // The key and value of each pair of the first section of that name, in file order, the values as
    // Value gives them.
    std::vector<std::pair<std::string, std::string>> Pairs(std::string_view section) const;

    // False, changing nothing, for names or values that would break the line structure.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    // The section's pairs become exactly these (the section is added when missing); false, changing
    // nothing, when a pair would break the line structure.
    bool ReplaceSection(std::string_view section, const std::vector<std::pair<std::string, std::string>>& pairs);
    void DeleteKey(std::string_view section, std::string_view key);
    void DeleteSection(std::string_view section);

    std::string Text() const;

    // Where a file name given to the profile functions lives.
    static std::string ResolvePath(std::string_view fileName);

private:
    struct Line {
        std::string text;
        enum Kind { Other, Section, Pair } kind = Other;
        std::string name;  // section or key name, trimmed
        std::string value; // for pairs, trimmed
    };
    static Line Parse(std::string text);
    static bool ValidNames(std::string_view section, std::string_view key, std::string_view value);
    // Index range [first, last) of the lines of the first section with that name; first is the
    // header. Both npos when missing.
    std::pair<size_t, size_t> FindSection(std::string_view section) const;

    std::vector<Line> mLines;
    std::string mNewline = "\n";
};

} // namespace qvx

// The class-library profile functions over qvx::IniFile. Lists (a null section or key) come back
// as zero-ended names followed by one more zero; a list cut short by the buffer answers size - 2,
// a value cut short size - 1.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);
DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName);
// The section's pairs as "key=value" texts in the list form above.
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName);
// A null key deletes the section, a null value the key.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// Replaces the section's contents with "key=value" texts in the list form above; a null list deletes
// the section. An entry without '=' or one that would break the line structure: FALSE, nothing written.
BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR pairs, LPCSTR fileName);
