/*
 * Implements the registry calls on a tree of keys held in memory and backed by one store file. The
 * calls on keys lock the single Registry object's mutex, turn the handle into a root and a path,
 * and walk the tree along it. Reads go through ReadKey; changes go through Modify, which takes a
 * lock shared with other processes, reloads a replaced file, applies the change and saves it, or
 * rolls it back. Between BeginBatch and EndBatch the saving is put off to the end. Handles hold
 * paths, not key pointers, so they survive a reload.
 */
#include "platform/core/Registry.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "platform/core/RegistryFile.h"
#include "platform/core/RegistryStore.h"

using namespace qvx::registry;

namespace {

// Handle values from here up to kRootCount further are the root keys themselves: 0x80000001 means
// root 1. Other values are addresses of Target objects.
constexpr ULONG_PTR kPredefinedBase = 0x80000000u;

// What a handle stands for: a root and a path below it.
struct Target {
    int root = 0;
    std::vector<std::string> path;
    // The rights asked for when the handle was opened. ReadKey and ChangeKey compare them with
    // what a call needs.
    REGSAM access = 0;
};

using KeyHandle = Target;

// Nanoseconds since the Unix epoch, the unit that KeyTime converts for callers.
std::int64_t Now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The process-wide state. Apart from the exit handler, its methods do not lock the mutex
// themselves; the caller does. The mutex is not recursive, so code running inside a method or a
// change callback must not call the public registry functions.
class Registry {
public:
    static Registry& Instance()
    {
        static auto* registry = new Registry; // never destroyed: usable from exit handlers
        return *registry;
    }

    std::mutex mutex;

    // Everything below runs with mutex held.

    // Picks up the store path (tests switch it through QVX_REGISTRY) and loads on first use.
    void SyncPath()
    {
        if (mBatchDepth > 0)
            return; // the batch's changes belong to the store it began on
        std::string current = StorePath();
        if (mLoaded && current == mPath)
            return;
        // mLoaded is false on the first pass alone, so the exit handler is registered once even if
        // the path switches later.
        if (!mLoaded)
            std::atexit([] {
                // A thread still inside a registry call keeps its change; never block the exit.
                Registry& registry = Instance();
                if (!registry.mutex.try_lock())
                    return;
                registry.mBatchDepth = 0; // a batch still open at exit is written too
                registry.SaveIfDirty();
                registry.mutex.unlock();
            });
        // Load reads mPath, so the new path has to be in place first.
        mPath = current;
        mLoaded = true;
        Load();
    }

    // Reloads when another process has replaced the file since it was read or written here.
    void Refresh()
    {
        // The identity noted at the last read tells whether the file is still the same one. Inside
        // a batch the check is skipped, since a reload would throw away changes that exist only in
        // memory.
        if (mBatchDepth == 0 && IdentifyFile(mPath) != mIdentity)
            Load(true);
    }

    LONG SaveIfDirty()
    {
        // Inside a batch this reports success without writing and leaves mDirty set, so the save
        // in EndBatch still has something to do.
        if (!mDirty || !mLoaded || mBatchDepth > 0)
            return ERROR_SUCCESS;
        std::string error;
        if (!SaveStore(mPath, mTree, mIdentity, error)) {
            std::fprintf(stderr, "qvx: settings not saved: %s\n", error.c_str());
            return ERROR_CANTWRITE;
        }
        // Cleared after a successful write only. On failure the flag stays set until Restore puts
        // back its earlier value.
        mDirty = false;
        return ERROR_SUCCESS;
    }

    // Runs change(tree) -> {code, changed} under the cross-process lock and writes the store when
    // something changed.
    template <typename Change>
    LONG Modify(Change change)
    {
        SyncPath();
        // In a batch the change touches memory alone, without lock or reload, and the returned
        // code says nothing about the later write.
        if (mBatchDepth > 0) {
            if (mUnreadable)
                return ERROR_CANTWRITE;
            auto [code, changed] = change(mTree);
            mDirty = mDirty || changed;
            return code;
        }
        // The lock comes before Refresh. The other way round, another process could save between
        // the reload and the write here, and its changes would be overwritten.
        StoreLock lock(mPath);
        Refresh();
        if (mUnreadable)
            return ERROR_CANTWRITE;
        // A change that cannot be written is taken back: the settings stay as they were.
        const std::string before = Format(mTree);
        // Together with the formatted tree, this is the state that Restore needs.
        const bool wasDirty = mDirty;
        auto [code, changed] = change(mTree);
        if (!changed)
            return code;
        // Must be set before SaveIfDirty, which otherwise returns without writing.
        mDirty = true;
        LONG saved = SaveIfDirty();
        if (saved != ERROR_SUCCESS)
            Restore(before, wasDirty);
        // An error of the change itself takes precedence over the result of saving.
        return code == ERROR_SUCCESS ? saved : code;
    }

    // Changes from here to the matching EndBatch are kept in memory and written once at the
    // outermost end; the store is read again first so the batch starts from what is on disk.
    void BeginBatch()
    {
        // An inner batch just counts up and joins the outer one; the snapshot stays that of the
        // outermost start.
        if (mBatchDepth > 0) {
            ++mBatchDepth;
            return;
        }
        SyncPath();
        {
            // The lock covers the reading only and is released at the end of this block. EndBatch
            // takes it again for the write.
            StoreLock lock(mPath);
            Refresh();
        }
        mBatchSnapshot = Format(mTree);
        mBatchWasDirty = mDirty;
        // Set last, because Refresh above does nothing once the depth is above zero.
        mBatchDepth = 1;
    }

    // A batch whose write fails is taken back whole, as a single change is.
    LONG EndBatch()
    {
        // Without an open batch the test stops before the decrement, so the depth cannot go
        // negative. An inner end takes it from 2 to 1 and returns; the outermost reaches 0 and
        // goes on. It has to be 0 here, as SaveIfDirty does not write while a batch is open.
        if (mBatchDepth == 0 || --mBatchDepth > 0)
            return ERROR_SUCCESS;
        StoreLock lock(mPath);
        LONG saved = SaveIfDirty();
        if (saved != ERROR_SUCCESS)
            Restore(mBatchSnapshot, mBatchWasDirty);
        mBatchSnapshot.clear();
        return saved;
    }

    Tree& TreeRef() { return mTree; }
    const std::string& Path() const { return mPath; }

    // Hands the message over and clears it, so each problem is delivered once.
    std::string TakeProblem() { return std::exchange(mProblem, std::string()); }

    HKEY NewHandle(Target target)
    {
        // The handle given out is the address of this object, which the registry owns until
        // CloseHandle deletes it.
        auto* handle = new KeyHandle(std::move(target));
        mHandles.insert(handle);
        return reinterpret_cast<HKEY>(handle);
    }

    bool CloseHandle(HKEY key)
    {
        auto* handle = reinterpret_cast<KeyHandle*>(key);
        // Erasing by address comes first: a handle that is unknown or already closed is not in the
        // set and is not deleted.
        if (mHandles.erase(handle) == 0)
            return false;
        delete handle;
        return true;
    }

    // Copies what the handle stands for into target. It does not check that the key still exists;
    // that shows when the path is walked.
    bool Resolve(HKEY key, Target& target) const
    {
        auto value = reinterpret_cast<ULONG_PTR>(key);
        if (value >= kPredefinedBase && value < kPredefinedBase + kRootCount) {
            int root = static_cast<int>(value - kPredefinedBase);
            if (RootName(root) == nullptr)
                return false;
            // A root key has an empty path and all rights.
            target = Target{root, {}, KEY_ALL_ACCESS};
            return true;
        }
        auto* handle = reinterpret_cast<KeyHandle*>(key);
        // The set compares addresses, so a stale handle is rejected without being dereferenced.
        if (!mHandles.contains(handle))
            return false;
        target = *handle;
        return true;
    }

private:
    // Takes the tree back to text that Format produced earlier. The old flag returns with it,
    // because settings that Load kept may already have been waiting to be written before the
    // failed change.
    void Restore(const std::string& formatted, bool wasDirty)
    {
        Tree restored;
        ParseError ignored;
        Parse(formatted, restored, ignored);
        mTree = std::move(restored);
        mDirty = wasDirty;
    }

    // Reads the store. When the file read before was replaced by one that cannot be read, the
    // settings in use are kept and written again with the next change instead of being dropped.
    // A store that exists but cannot be opened is read again at every call and written by none.
    void Load(bool reload = false)
    {
        qvx::AtomicFile::RemoveDeadTemporaries(mPath);
        // LoadStore fills mTree, so the current settings are moved aside in case they have to be
        // put back.
        Tree previous = std::move(mTree);
        LoadResult result = LoadStore(mPath, mTree);
        // Has to be read before mUnreadable is overwritten below. It is true when the previous
        // read already failed to open the file, and then the message is not repeated at each
        // retry.
        const bool reported = reload && mUnreadable;
        mIdentity = result.identity;
        mDirty = false;
        mUnreadable = result.unreadable;
        if (result.problem.empty())
            return;
        if (reload)
            mTree = std::move(previous);
        if (mUnreadable) {
            if (reported)
                return;
            const char* state = reload ? "the settings in use are kept" : "the program starts with empty settings";
            mProblem = result.problem + "; " + state + " and nothing is saved until it can be read.";
        } else if (reload) {
            // Marks the kept settings as unsaved, so that RegFlushKey or the exit handler writes
            // them even if no further change comes.
            mDirty = true;
            mProblem = result.problem + "; the settings in use are kept and written again with the next change.";
        } else {
            mProblem = result.problem + "; the program starts with empty settings.";
        }
        std::fprintf(stderr, "qvx: %s\n", mProblem.c_str());
    }

    Tree mTree;
    std::string mPath;
    // Which file mTree was read from; Refresh reloads when the file at mPath no longer matches it.
    FileIdentity mIdentity;
    bool mLoaded = false;
    bool mDirty = false;
    // The store exists but could not be opened. While this is set, Modify refuses changes with
    // ERROR_CANTWRITE, so the unread file is not overwritten.
    bool mUnreadable = false;
    // Number of batches begun and not yet ended; 0 means that changes are saved at once.
    int mBatchDepth = 0;
    // The tree as text at the start of the outermost batch, for rolling it back when the final
    // write fails.
    std::string mBatchSnapshot;
    bool mBatchWasDirty = false;
    std::string mProblem;
    // The open handles, owned here. Being in this set is what makes a handle valid.
    std::unordered_set<KeyHandle*> mHandles;
};

// Returns the root for an empty path and null as soon as a name is missing. The pointer belongs to
// the tree and may dangle after a reload, so use it under the mutex and look it up again after
// Refresh.
Key* Walk(Tree& tree, int root, const std::vector<std::string>& path)
{
    Key* key = tree.roots[root].get();
    for (const std::string& part : path) {
        key = key->FindSubkey(part);
        if (key == nullptr)
            return nullptr;
    }
    return key;
}

// Splits "a\b\c" into its names; empty names (doubled or edge separators) are skipped.
LONG SplitPath(LPCSTR subKey, size_t baseDepth, std::vector<std::string>& parts)
{
    parts.clear();
    if (subKey == nullptr)
        return ERROR_SUCCESS;
    std::string_view rest(subKey);
    while (!rest.empty()) {
        size_t cut = rest.find('\\');
        std::string_view part = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        if (part.empty())
            continue;
        // The current name is not counted yet, hence >=: with a base depth of 2 and one name
        // collected, this one would be level 4, which a limit of 3 must refuse.
        if (part.size() > kMaxKeyNameLength || baseDepth + parts.size() >= kMaxDepth)
            return ERROR_INVALID_PARAMETER;
        parts.emplace_back(part);
    }
    return ERROR_SUCCESS;
}

// Resolves hkey and the names of subKey below it; full is the path of the key they lead to.
LONG ResolveSubkey(const Registry& registry, HKEY hkey, LPCSTR subKey, Target& target,
                   std::vector<std::string>& parts, std::vector<std::string>& full)
{
    if (!registry.Resolve(hkey, target))
        return ERROR_INVALID_HANDLE;
    if (LONG code = SplitPath(subKey, target.path.size(), parts); code != ERROR_SUCCESS)
        return code;
    // A handle on "Software" with the subkey "a\b" gives the full path Software, a, b. Whether
    // these keys exist is left to the caller to check.
    full = target.path;
    full.insert(full.end(), parts.begin(), parts.end());
    return ERROR_SUCCESS;
}

// A null name means the key's unnamed value, which is stored under the empty string.
std::string ValueName(LPCSTR name)
{
    return name == nullptr ? std::string() : std::string(name);
}

// Copies name into a buffer of *length characters; reports the length without terminator.
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD length)
{
    // A buffer without a length cannot be filled because its size is unknown; with neither, the
    // caller does not want the name.
    if (length == nullptr)
        return buffer == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    if (buffer == nullptr) {
        *length = static_cast<DWORD>(name.size());
        return ERROR_SUCCESS;
    }
    // A name of 5 characters needs *length to be 6. With 4, three characters and a terminator are
    // copied, *length stays 4 and ERROR_MORE_DATA is returned.
    if (name.size() + 1 > *length) {
        // With a length of 0 there is no room even for the terminator, and *length - 1 would wrap
        // around.
        if (*length > 0) {
            std::memcpy(buffer, name.data(), *length - 1);
            buffer[*length - 1] = '\0';
        }
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Without a data buffer this is a size query and succeeds. Ten bytes into a buffer of four copy
// nothing, set *dataSize to 10 and return ERROR_MORE_DATA. The type is filled in either way, so
// one call can fetch type and size together.
LONG CopyData(const Value& value, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    if (type != nullptr)
        *type = value.type;
    if (data != nullptr && dataSize == nullptr)
        return ERROR_INVALID_PARAMETER;
    if (dataSize == nullptr)
        return ERROR_SUCCESS;
    auto size = static_cast<DWORD>(value.data.size());
    if (data != nullptr && size > *dataSize) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (data != nullptr && size > 0)
        std::memcpy(data, value.data.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

FILETIME KeyTime(const Key& key)
{
    return qvx::FileTimeFromUnixNanoseconds(key.lastWrite);
}

// Looks up an open key for reading; fails with the code to return.
template <typename Read>
LONG ReadKey(HKEY hkey, REGSAM needed, Read read)
{
    Registry& registry = Registry::Instance();
    std::lock_guard guard(registry.mutex);
    // Reads do not call Refresh: they show the store as last loaded here. What another process has
    // written becomes visible after the next open, create or change.
    registry.SyncPath();
    Target target;
    if (!registry.Resolve(hkey, target))
        return ERROR_INVALID_HANDLE;
    // All the needed bits must have been granted; a partial overlap is not enough.
    if ((target.access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    // The handle stores a path, so its key may have been deleted since it was opened. A key
    // created again under the same path is reached through the old handle.
    Key* key = Walk(registry.TreeRef(), target.root, target.path);
    if (key == nullptr)
        return ERROR_KEY_DELETED;
    return read(*key);
}

// Looks up an open key for a change, which returns {code, changed}.
template <typename Change>
LONG ChangeKey(HKEY hkey, REGSAM needed, Change change)
{
    Registry& registry = Registry::Instance();
    std::lock_guard guard(registry.mutex);
    Target target;
    if (!registry.Resolve(hkey, target))
        return ERROR_INVALID_HANDLE;
    if ((target.access & needed) != needed)
        return ERROR_ACCESS_DENIED;
    return registry.Modify([&](Tree& tree) -> std::pair<LONG, bool> {
        // The walk happens inside the callback because Modify may reload the tree first, and a
        // pointer found earlier would then be dangling.
        Key* key = Walk(tree, target.root, target.path);
        if (key == nullptr)
            return {ERROR_KEY_DELETED, false};
        return change(*key);
    });
}

LONG DeleteKey(HKEY hkey, LPCSTR subKey, bool wholeTree)
{
    Registry& registry = Registry::Instance();
    std::lock_guard guard(registry.mutex);
    Target target;
    std::vector<std::string> parts;
    std::vector<std::string> full;
    // With a null or empty subKey, full is the handle's own path, so the key the handle stands for
    // is deleted.
    if (LONG code = ResolveSubkey(registry, hkey, subKey, target, parts, full); code != ERROR_SUCCESS)
        return code;
    if (full.empty())
        return ERROR_ACCESS_DENIED; // a root key stays
    return registry.Modify([&](Tree& tree) -> std::pair<LONG, bool> {
        // A key is removed through its parent, so the walk stops one name short: for Software, a
        // it ends at Software.
        std::vector<std::string> parentPath(full.begin(), full.end() - 1);
        Key* parent = Walk(tree, target.root, parentPath);
        Key* key = parent != nullptr ? parent->FindSubkey(full.back()) : nullptr;
        if (key == nullptr)
            return {ERROR_FILE_NOT_FOUND, false};
        // RegDeleteKey refuses a key that still has subkeys; RegDeleteTree removes it along with
        // everything below.
        if (!wholeTree && !key->Subkeys().empty())
            return {ERROR_ACCESS_DENIED, false};
        parent->RemoveSubkey(full.back());
        parent->lastWrite = Now();
        return {ERROR_SUCCESS, true};
    });
}

} // namespace

LONG RegCreateKeyEx(HKEY hkey, LPCSTR subKey, DWORD, LPSTR className, DWORD, REGSAM access,
                    const SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string classText = className != nullptr ? std::string(className) : std::string();
    if (classText.size() > kMaxClassLength)
        return ERROR_INVALID_PARAMETER;
    Registry& registry = Registry::Instance();
    std::lock_guard guard(registry.mutex);
    Target target;
    std::vector<std::string> parts;
    std::vector<std::string> full;
    if (LONG code = ResolveSubkey(registry, hkey, subKey, target, parts, full); code != ERROR_SUCCESS)
        return code;

    // An existing key opens without the cross-process lock.
    registry.SyncPath();
    registry.Refresh();
    // full is moved from only when the key is found, so the path below can still use it for the
    // new handle.
    if (Walk(registry.TreeRef(), target.root, full) != nullptr) {
        *result = registry.NewHandle(Target{target.root, std::move(full), access});
        if (disposition != nullptr)
            *disposition = REG_OPENED_EXISTING_KEY;
        return ERROR_SUCCESS;
    }
    // Overwritten for each name, so in the end it speaks for the last one: for "a\b" with a
    // present and b missing it ends up true. If another process created the key in the meantime,
    // it ends up false and the disposition says the key was opened.
    bool createdLeaf = false;
    LONG code = registry.Modify([&](Tree& tree) -> std::pair<LONG, bool> {
        // Starts again from the handle's key, since Modify may have reloaded the tree after the
        // lookup above.
        Key* key = Walk(tree, target.root, target.path);
        if (key == nullptr)
            return {ERROR_KEY_DELETED, false};
        bool changed = false;
        std::int64_t now = Now();
        for (const std::string& part : parts) {
            Key* next = key->FindSubkey(part);
            createdLeaf = next == nullptr;
            if (next == nullptr) {
                next = key->AddSubkey(part);
                next->lastWrite = now;
                // Gaining a subkey counts as a write to the parent as well.
                key->lastWrite = now;
                changed = true;
            }
            key = next;
        }
        // The class goes to a newly created last key only; keys created on the way get none, and
        // an existing key keeps its own.
        if (createdLeaf)
            key->className = classText;
        return {ERROR_SUCCESS, changed};
    });
    // When saving fails, Modify has taken the new keys back, so no handle is given out.
    if (code != ERROR_SUCCESS)
        return code;
    *result = registry.NewHandle(Target{target.root, std::move(full), access});
    if (disposition != nullptr)
        *disposition = createdLeaf ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY hkey, LPCSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    Registry& registry = Registry::Instance();
    std::lock_guard guard(registry.mutex);
    registry.SyncPath();
    // Reloading first lets an open find keys that another process has just created.
    registry.Refresh();
    Target target;
    std::vector<std::string> parts;
    std::vector<std::string> full;
    if (LONG code = ResolveSubkey(registry, hkey, subKey, target, parts, full); code != ERROR_SUCCESS)
        return code;
    // Unlike RegCreateKeyEx, this fails on a missing key and creates nothing.
    if (Walk(registry.TreeRef(), target.root, full) == nullptr)
        return ERROR_FILE_NOT_FOUND;
    *result = registry.NewHandle(Target{target.root, std::move(full), access});
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hkey)
{
    auto value = reinterpret_cast<ULONG_PTR>(hkey);
    // Root keys are constants, not allocated handles; closing one succeeds and does nothing.
    if (value >= kPredefinedBase && value < kPredefinedBase + kRootCount)
        return ERROR_SUCCESS;
    Registry& registry = Registry::Instance();
    std::lock_guard guard(registry.mutex);
    return registry.CloseHandle(hkey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegConnectRegistry(LPCSTR machineName, HKEY hkey, PHKEY result)
{
    if (result == nullptr)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    // Only the local machine can be reached, named by null or an empty string.
    if (machineName != nullptr && *machineName != '\0')
        return ERROR_BAD_NETPATH;
    // Opening with a null subkey gives a new handle to the same key, which the caller must close.
    return RegOpenKeyEx(hkey, nullptr, 0, KEY_ALL_ACCESS, result);
}

LONG RegQueryValueEx(HKEY hkey, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    std::string name = ValueName(valueName);
    return ReadKey(hkey, KEY_QUERY_VALUE, [&](Key& key) -> LONG {
        const Value* value = key.FindValue(name);
        if (value == nullptr)
            return ERROR_FILE_NOT_FOUND;
        return CopyData(*value, type, data, dataSize);
    });
}

LONG RegSetValueEx(HKEY hkey, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    std::string name = ValueName(valueName);
    if (name.size() > kMaxValueNameLength || dataSize > kMaxValueSize || (data == nullptr && dataSize > 0))
        return ERROR_INVALID_PARAMETER;
    // Copied before the lock is taken. Null data passed the check above with size 0 only, which
    // makes an empty value.
    std::vector<BYTE> bytes(data, data + (data != nullptr ? dataSize : 0));
    return ChangeKey(hkey, KEY_SET_VALUE, [&](Key& key) -> std::pair<LONG, bool> {
        // When SetValue reports no change, the key keeps its time and the store is not written,
        // yet the caller gets success.
        if (!key.SetValue(name, type, std::move(bytes)))
            return {ERROR_SUCCESS, false};
        key.lastWrite = Now();
        return {ERROR_SUCCESS, true};
    });
}

LONG RegDeleteValue(HKEY hkey, LPCSTR valueName)
{
    std::string name = ValueName(valueName);
    return ChangeKey(hkey, KEY_SET_VALUE, [&](Key& key) -> std::pair<LONG, bool> {
        if (!key.RemoveValue(name))
            return {ERROR_FILE_NOT_FOUND, false};
        key.lastWrite = Now();
        return {ERROR_SUCCESS, true};
    });
}

LONG RegEnumKeyEx(HKEY hkey, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD, LPSTR className,
                  LPDWORD classLength, PFILETIME lastWriteTime)
{
    if (name == nullptr || nameLength == nullptr)
        return ERROR_INVALID_PARAMETER;
    return ReadKey(hkey, KEY_ENUMERATE_SUB_KEYS, [&](Key& key) -> LONG {
        const auto& subkeys = key.Subkeys();
        // The index is a position among the subkeys as they are now. Deleting at index 0 of a, b,
        // c moves b to 0, so a caller that deletes while counting up skips keys; counting down
        // avoids that.
        if (index >= subkeys.size())
            return ERROR_NO_MORE_ITEMS;
        auto it = subkeys.begin();
        std::advance(it, index);
        const Key& subkey = *it->second;
        if (lastWriteTime != nullptr)
            *lastWriteTime = KeyTime(subkey);
        LONG code = CopyName(subkey.Name(), name, nameLength);
        if (className != nullptr || classLength != nullptr) {
            // The class is copied even when the name did not fit, but the name's error is the one
            // returned.
            LONG classCode = CopyName(subkey.className, className, classLength);
            if (code == ERROR_SUCCESS)
                code = classCode;
        }
        return code;
    });
}

LONG RegEnumValue(HKEY hkey, DWORD index, LPSTR valueName, LPDWORD valueNameLength, LPDWORD, LPDWORD type,
                  LPBYTE data, LPDWORD dataSize)
{
    if (valueName == nullptr || valueNameLength == nullptr)
        return ERROR_INVALID_PARAMETER;
    return ReadKey(hkey, KEY_QUERY_VALUE, [&](Key& key) -> LONG {
        const auto& values = key.Values();
        if (index >= values.size())
            return ERROR_NO_MORE_ITEMS;
        const Value& value = values[index];
        LONG code = CopyName(value.name, valueName, valueNameLength);
        // If the name does not fit, type and data are left untouched, and the caller can repeat
        // the same index with a larger buffer.
        if (code != ERROR_SUCCESS)
            return code;
        return CopyData(value, type, data, dataSize);
    });
}

LONG RegDeleteKey(HKEY hkey, LPCSTR subKey)
{
    return DeleteKey(hkey, subKey, false);
}

LONG RegDeleteTree(HKEY hkey, LPCSTR subKey)
{
    return DeleteKey(hkey, subKey, true);
}

LONG RegQueryInfoKey(HKEY hkey, LPSTR className, LPDWORD classLength, LPDWORD, LPDWORD subKeys,
                     LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                     LPDWORD maxValueLength, LPDWORD securityDescriptorLength, PFILETIME lastWriteTime)
{
    return ReadKey(hkey, KEY_QUERY_VALUE, [&](Key& key) -> LONG {
        // The lengths gathered here exclude the terminator: a longest name of 5 characters needs a
        // buffer of 6.
        size_t longestKey = 0;
        size_t longestClass = 0;
        for (const auto& [folded, subkey] : key.Subkeys()) {
            longestKey = std::max(longestKey, subkey->Name().size());
            longestClass = std::max(longestClass, subkey->className.size());
        }
        size_t longestName = 0;
        size_t longestData = 0;
        for (const Value& value : key.Values()) {
            longestName = std::max(longestName, value.name.size());
            longestData = std::max(longestData, value.data.size());
        }
        auto put = [](LPDWORD out, size_t number) {
            if (out != nullptr)
                *out = static_cast<DWORD>(number);
        };
        put(subKeys, key.Subkeys().size());
        put(maxSubKeyLength, longestKey);
        put(maxClassLength, longestClass);
        put(values, key.Values().size());
        put(maxValueNameLength, longestName);
        put(maxValueLength, longestData);
        // No security descriptors are kept, so their length is 0.
        put(securityDescriptorLength, 0);
        if (lastWriteTime != nullptr)
            *lastWriteTime = KeyTime(key);
        // Done last, so the other outputs are already filled when the class buffer proves too
        // small.
        if (className != nullptr || classLength != nullptr)
            return CopyName(key.className, className, classLength);
        return ERROR_SUCCESS;
    });
}

LONG RegFlushKey(HKEY hkey)
{
    Registry& registry = Registry::Instance();
    std::lock_guard guard(registry.mutex);
    Target target;
    if (!registry.Resolve(hkey, target))
        return ERROR_INVALID_HANDLE;
    // Modify saves by itself, and inside a batch nothing is written here, so this matters for
    // settings that a failed reload left marked as unsaved.
    return registry.SaveIfDirty();
}

namespace {

// Shared answer of the calls below, which ignore their other arguments and change nothing. The
// handle is checked first, so a bad one is reported as such.
LONG Unsupported(HKEY hkey)
{
    Registry& registry = Registry::Instance();
    std::lock_guard guard(registry.mutex);
    Target target;
    return registry.Resolve(hkey, target) ? ERROR_CALL_NOT_IMPLEMENTED : ERROR_INVALID_HANDLE;
}

} // namespace

LONG RegLoadKey(HKEY hkey, LPCSTR, LPCSTR)
{
    return Unsupported(hkey);
}

LONG RegUnLoadKey(HKEY hkey, LPCSTR)
{
    return Unsupported(hkey);
}

LONG RegSaveKey(HKEY hkey, LPCSTR, const SECURITY_ATTRIBUTES*)
{
    return Unsupported(hkey);
}

LONG RegRestoreKey(HKEY hkey, LPCSTR, DWORD)
{
    return Unsupported(hkey);
}

LONG RegReplaceKey(HKEY hkey, LPCSTR, LPCSTR, LPCSTR)
{
    return Unsupported(hkey);
}

LONG RegGetKeySecurity(HKEY hkey, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR, LPDWORD)
{
    return Unsupported(hkey);
}

LONG RegSetKeySecurity(HKEY hkey, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR)
{
    return Unsupported(hkey);
}

LONG RegNotifyChangeKeyValue(HKEY hkey, BOOL, DWORD, HANDLE, BOOL)
{
    return Unsupported(hkey);
}

BOOL GetComputerName(LPSTR buffer, LPDWORD size)
{
    if (size == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    char name[256] = {};
    // Passing one byte less than the zeroed array holds keeps the last byte zero, so the text
    // stays terminated even if the host name is cut off.
    if (gethostname(name, sizeof name - 1) != 0)
        std::strcpy(name, "localhost");
    size_t length = std::strlen(name);
    // On failure *size is the room needed with terminator, on success the length without it:
    // "host" gives 5 or 4.
    if (buffer == nullptr || length + 1 > *size) {
        *size = static_cast<DWORD>(length + 1);
        SetLastError(ERROR_BUFFER_OVERFLOW);
        return FALSE;
    }
    std::memcpy(buffer, name, length + 1);
    *size = static_cast<DWORD>(length);
    return TRUE;
}

namespace qvx {

std::string TakeRegistryProblem()
{
    Registry& registry = Registry::Instance();
    std::lock_guard guard(registry.mutex);
    // Loads the store if no registry call has done so yet, so a problem with the file can be
    // fetched right at program start.
    registry.SyncPath();
    return registry.TakeProblem();
}

RegistryBatch::RegistryBatch()
{
    Registry& registry = Registry::Instance();
    std::lock_guard guard(registry.mutex);
    // The mutex is held for this call only. The batch belongs to the process, not to the thread:
    // changes made by other threads while it is open are put off and rolled back with it.
    registry.BeginBatch();
}

RegistryBatch::~RegistryBatch()
{
    // Ends the batch if End was not called. The result is lost here, so a caller that must know
    // whether the write succeeded has to call End itself.
    End();
}

LONG RegistryBatch::End()
{
    if (mEnded)
        return ERROR_SUCCESS;
    // Makes a second End, such as the one from the destructor, do nothing. Otherwise it would
    // lower the depth again and close an enclosing batch too early.
    mEnded = true;
    Registry& registry = Registry::Instance();
    std::lock_guard guard(registry.mutex);
    return registry.EndBatch();
}

std::string RegistryStorePath()
{
    Registry& registry = Registry::Instance();
    std::lock_guard guard(registry.mutex);
    // Makes the answer follow the current setting. During a batch the path remains that of the
    // store the batch began on.
    registry.SyncPath();
    return registry.Path();
}

} // namespace qvx
