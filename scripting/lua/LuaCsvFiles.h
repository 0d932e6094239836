#pragma once
// The CSV files a document's scripts opened. A handle is good only while it is in the document's
// list, so a stale or forged one reads nothing; the list is bounded and closed with the manager.

#include "foundation/TextHelpers.h"

#include <memory>
#include <string>
#include <vector>

class LuaCsvFiles {
public:
    static constexpr std::size_t kMostOpen = 16;

    struct File {
        TextFile reader;
    };

    // The opened file, or null when it does not open or too many are open.
    File* Open(const std::string& path);
    // The handle when it is one of ours.
    File* Find(const void* handle) const;
    void Close(const void* handle);

private:
    std::vector<std::unique_ptr<File>> mFiles;
};
