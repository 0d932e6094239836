// The edits of the workspace manager dialog applied to the stored workspaces (registry mode):
// deletions, then renames. The renames read every tree they move before they write any, and remove
// old keys only after every copy has read back the same; when one does not, every workspace is put
// back under its old name. Nothing here may lose a workspace.

#include <algorithm>
#include <memory>
#include <string>

#include "uikit/persist/SECPTNStrategy.h"
#include "uikit/persist/SECPersistentTreeNode.h"
#include "uikit/persist/SECRegistry.h"
#include "uikit/persist/SECWorkspaceManagerEx.h"

namespace {

// A stored workspace: every tree version found under its key, read into memory.
struct StoredWorkspace {
    SECPTNFactory factory;
    std::vector<SECPersistentTreeNode*> trees;
};

// Every value of a tree as "path|name=value", sorted: two trees hold the same when these are equal.
class TreeValues : public SECPTNStrategy {
public:
    BOOL ClearNode(const SECPTNPath&) override { return TRUE; }
    BOOL WriteValue(const SECPTNPath& path, const CString& name, const CString& text) override
    {
        std::string line;
        for (auto part = path.rbegin(); part != path.rend(); ++part)
            line += part->str() + "\\";
        mLines.push_back(line + "|" + name.str() + "=" + text.str());
        return TRUE;
    }
    BOOL WriteChildNames(const SECPTNPath&, const std::vector<CString>&) override { return TRUE; }
    BOOL ReadNode(const SECPTNPath&, std::vector<CString>&, std::vector<CString>&, std::vector<CString>&) override
    {
        return FALSE;
    }
    std::vector<std::string> Sorted()
    {
        std::ranges::sort(mLines);
        return mLines;
    }

private:
    std::vector<std::string> mLines;
};

std::vector<std::string> ValuesOf(SECPersistentTreeNode& root)
{
    TreeValues values;
    root.SaveTree(&values);
    return values.Sorted();
}

}  // namespace

namespace {

constexpr const char* kTreeNames[] = {SECWorkspaceManagerEx::kRootName, SECWorkspaceManagerEx::kOldRootName};

void ReadStored(SECPTNStrategy& strategy, StoredWorkspace& stored)
{
    for (const char* treeName : kTreeNames) {
        SECPersistentTreeNode* tree = stored.factory.CreateNode(treeName, nullptr);
        if (tree->LoadTree(&strategy))
            stored.trees.push_back(tree);
        else
            stored.factory.DestroyNode(tree);
    }
}

BOOL DeleteKeyTree(HKEY root, const CString& key)
{
    return RegDeleteTree(root, SECRegistry::TrimKeyPath(key)) == ERROR_SUCCESS ? TRUE : FALSE;
}

bool KeyExists(HKEY root, const CString& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyEx(root, SECRegistry::TrimKeyPath(key), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    RegCloseKey(opened);
    return true;
}

// Writes the trees through the strategy and reads them back; true when every one came back the same.
bool CopyTrees(StoredWorkspace& from, SECPTNStrategy& strategy)
{
    for (SECPersistentTreeNode* tree : from.trees) {
        if (!tree->SaveTree(&strategy))
            return false;
        SECPTNFactory factory;
        SECPersistentTreeNode* copy = factory.CreateNode(tree->GetName(), nullptr);
        if (!copy->LoadTree(&strategy) || ValuesOf(*copy) != ValuesOf(*tree))
            return false;
    }
    return true;
}

}  // namespace

BOOL SECWorkspaceManagerEx::RenameWorkspaces(const std::vector<std::pair<CString, CString>>& renames)
{
    std::vector<std::unique_ptr<StoredWorkspace>> stored;
    for (const auto& rename : renames) {
        stored.push_back(std::make_unique<StoredWorkspace>());
        const std::unique_ptr<SECPTNStrategy> strategy(CreateStrategy(rename.first));
        ReadStored(*strategy, *stored.back());
    }
    const auto isSource = [&](const CString& name) {
        return std::ranges::any_of(renames, [&](const auto& r) { return SameWorkspace(r.first, name); });
    };
    const auto isTarget = [&](const CString& name) {
        return std::ranges::any_of(renames, [&](const auto& r) { return SameWorkspace(r.second, name); });
    };
    // Whatever a key that is also moving away holds is in memory now: it makes room for what arrives.
    for (const auto& rename : renames) {
        if (isSource(rename.second))
            DeleteKeyTree(mRootKey, WorkspaceKey(rename.second));
    }
    bool all = true;
    for (size_t index = 0; index < renames.size() && all; ++index) {
        const std::unique_ptr<SECPTNStrategy> strategy(CreateStrategy(renames[index].second));
        all = CopyTrees(*stored[index], *strategy);
    }
    if (!all) {
        // A copy did not read back. New keys go; a workspace whose key took another's copy goes back
        // under its name as read; the others were never touched.
        for (size_t index = 0; index < renames.size(); ++index) {
            if (!isSource(renames[index].second))
                DeleteKeyTree(mRootKey, WorkspaceKey(renames[index].second));
        }
        for (size_t index = 0; index < renames.size(); ++index) {
            if (!isTarget(renames[index].first))
                continue;
            DeleteKeyTree(mRootKey, WorkspaceKey(renames[index].first));
            const std::unique_ptr<SECPTNStrategy> strategy(CreateStrategy(renames[index].first));
            CopyTrees(*stored[index], *strategy);
        }
        return FALSE;
    }
    for (const auto& rename : renames) {
        if (!isTarget(rename.first))
            DeleteKeyTree(mRootKey, WorkspaceKey(rename.first));
    }
    return TRUE;
}

void SECWorkspaceManagerEx::ApplyWorkspaceEdits(CStringArray& stored, CStringArray& edited, CStringArray& deleted)
{
    qvx::RegistryBatch batch;
    const INT_PTR pairs = std::min(stored.GetSize(), edited.GetSize());
    const auto isDeleted = [&](const CString& name) {
        for (INT_PTR index = 0; index < deleted.GetSize(); ++index) {
            if (SameWorkspace(deleted[index], name))
                return true;
        }
        return false;
    };
    // Which entries move to another key; the rest keep theirs.
    std::vector<std::pair<CString, CString>> renames;
    std::vector<INT_PTR> renamedEntries;
    for (INT_PTR index = 0; index < pairs; ++index) {
        const CString& from = stored[index];
        const CString& to = edited[index];
        if (from == to || isDeleted(to) || !IsValidWorkspaceName(from))
            continue;
        // Case alone: the same key, only the list shows the new spelling.
        if (SameWorkspace(from, to))
            continue;
        const bool taken = std::ranges::any_of(renames, [&](const auto& r) { return SameWorkspace(r.second, to); });
        if (!IsValidWorkspaceName(to) || taken) {
            edited[index] = from;
            continue;
        }
        renames.emplace_back(from, to);
        renamedEntries.push_back(index);
    }
    const auto isMovingAway = [&](const CString& name) {
        return std::ranges::any_of(renames, [&](const auto& r) { return SameWorkspace(r.first, name); });
    };
    // A deleted row is known by the name it showed; its workspace is still stored under the old one.
    for (INT_PTR index = 0; index < deleted.GetSize(); ++index) {
        CString name = deleted[index];
        for (INT_PTR entry = 0; entry < pairs; ++entry) {
            if (SameWorkspace(edited[entry], name))
                name = stored[entry];
        }
        if (IsValidWorkspaceName(name) && !isMovingAway(name))
            DeleteKeyTree(mRootKey, WorkspaceKey(name));
    }
    // A rename onto a workspace that stays where it is would overwrite it: refused, until none is left.
    for (bool refused = true; refused;) {
        refused = false;
        for (size_t index = 0; index < renames.size() && !refused; ++index) {
            const CString& to = renames[index].second;
            if (isMovingAway(to) || !KeyExists(mRootKey, WorkspaceKey(to)))
                continue;
            edited[renamedEntries[index]] = renames[index].first;
            renames.erase(renames.begin() + static_cast<std::ptrdiff_t>(index));
            renamedEntries.erase(renamedEntries.begin() + static_cast<std::ptrdiff_t>(index));
            refused = true;
        }
    }
    if (!RenameWorkspaces(renames)) {
        for (size_t index = 0; index < renames.size(); ++index)
            edited[renamedEntries[index]] = renames[index].first;
    }
    for (INT_PTR index = edited.GetSize() - 1; index >= 0; --index) {
        if (isDeleted(edited[index]))
            edited.RemoveAt(index);
    }
    batch.End();
}
