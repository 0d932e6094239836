#pragma once
// Reading and writing the registry's store file, and the lock that orders writers across processes.

#include <cstdint>
#include <string>

#include "platform/core/RegistryStore.h"

namespace qvx::registry {

// What identifies one version of the store file: a replaced or rewritten file differs.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // ns
    std::int64_t changed = 0;  // ns
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentifyFile(const std::string& path);

// The store path: $QVX_REGISTRY, else the per-user config folder's "registry".
std::string StorePath();

// Reads the store into tree. A missing file gives an empty tree and no problem. A file that cannot
// be parsed is renamed aside; the tree is then empty and problem says what happened (one sentence
// without its full stop, for the caller to finish).
struct LoadResult {
    FileIdentity identity;
    std::string problem;
    // The file is there but could not be opened: writing over it would lose what it holds.
    bool unreadable = false;
};
LoadResult LoadStore(const std::string& path, Tree& tree);

// Replaces the store file whole; identity receives the new file's.
bool SaveStore(const std::string& path, const Tree& tree, FileIdentity& identity, std::string& error);

// An exclusive lock on "<store>.lock" for the length of one change; works without it when the lock
// file cannot be made.
class StoreLock {
public:
    explicit StoreLock(const std::string& storePath);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int mFd = -1;
};

} // namespace qvx::registry
