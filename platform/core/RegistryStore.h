#pragma once
// The registry's keys and values in memory, and their text form on disk.
//
// The file is line based: a versioned first line, one "key" line per key (full path with its root,
// last-write time, class), the key's "value" lines after it, and "end" as the last line, so that a
// cut-off file is recognised. Strings are quoted with \\ \" \n \r \t and \xHH escapes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Types.h"

namespace qvx::registry {

// Limits that every value read from a file or passed by a caller must keep.
inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;
inline constexpr size_t kMaxClassLength = 255;
inline constexpr size_t kMaxDepth = 512;
inline constexpr size_t kMaxValueSize = 16u * 1024 * 1024;
inline constexpr size_t kMaxFileSize = 256u * 1024 * 1024;

// Root keys by the low bits of their predefined handle value (0x80000000 + index).
inline constexpr int kRootCount = 7;
const char* RootName(int root); // null for an index without a root

// ASCII case folding: key and value names compare without case.
std::string Fold(std::string_view name);

struct Value {
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

class Key {
public:
    explicit Key(std::string name) : mName(std::move(name)) {}

    const std::string& Name() const { return mName; }
    std::string className;
    std::int64_t lastWrite = 0; // nanoseconds since the Unix epoch

    Key* FindSubkey(std::string_view name) const;
    Key* AddSubkey(std::string_view name); // returns the existing one when there is one
    bool RemoveSubkey(std::string_view name);
    const std::map<std::string, std::unique_ptr<Key>>& Subkeys() const { return mSubkeys; }

    const Value* FindValue(std::string_view name) const;
    // Returns false when the value already held exactly this type and data.
    bool SetValue(std::string_view name, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::string_view name);
    const std::vector<Value>& Values() const { return mValues; }

private:
    std::string mName;
    std::map<std::string, std::unique_ptr<Key>> mSubkeys; // by folded name: enumerated in name order
    std::vector<Value> mValues;                            // in the order they were first set
    std::unordered_map<std::string, size_t> mValueIndex;   // folded name -> index in mValues
};

struct Tree {
    Tree();
    std::unique_ptr<Key> roots[kRootCount];
};

std::string Format(const Tree& tree);

struct ParseError {
    size_t line = 0;
    std::string reason;
};

// Fills tree from text; on failure returns false, fills error and leaves tree unspecified.
bool Parse(std::string_view text, Tree& tree, ParseError& error);

} // namespace qvx::registry
