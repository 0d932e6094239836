// The workspace manager's list of recently used workspaces and the manager dialog around it. The
// application's profile lives in the registry, so the list always does too.

#include <algorithm>
#include <memory>
#include <string>

#include "uikit/persist/SECRegistry.h"
#include "uikit/persist/SECWorkspaceManagerEx.h"
#include "uikit/persist/SECWsMgrDialogEx.h"

namespace {

// Reading tries this many values, Workspace0 to Workspace7.
constexpr int kRecentSlots = 8;

CString SlotName(int index)
{
    return "Workspace" + CString(std::to_string(index));
}

// An open key, closed with the scope.
class KeyScope {
public:
    KeyScope() = default;
    ~KeyScope()
    {
        if (mKey != nullptr)
            RegCloseKey(mKey);
    }
    // A copy would close the same key twice.
    KeyScope(const KeyScope&) = delete;
    KeyScope& operator=(const KeyScope&) = delete;
    // For calls that store a handle through a pointer. Storing a second one would lose the first
    // without closing it, so use one scope for each key.
    HKEY* Out() { return &mKey; }
    HKEY Get() const { return mKey; }

private:
    HKEY mKey = nullptr;
};

}  // namespace

// The two storage modes keep separate lists, so switching between them does not mix their names.
CString SECWorkspaceManagerEx::GetRecentListKey()
{
    return mUseRegistry ? "__MRURegList" : "__MRUFileList";
}

namespace {

// The parent of the list key (owned when it is the application's branch) and the list key's path below it.
HKEY RecentListParent(BOOL useAppSection, const CString& baseKey, const CString& listKey, CString& path,
                      KeyScope& owned)
{
    // The base key is joined without a separator here, so it has to end in a backslash itself.
    // HKEY_CURRENT_USER is not put into owned, as it is not ours to close.
    if (!useAppSection || AfxGetApp() == nullptr) {
        path = baseKey + listKey;
        return HKEY_CURRENT_USER;
    }
    // The application's key goes into owned, which the caller must keep alive while it uses the
    // returned parent. The result is null when the application has no key to give, and callers
    // check for that.
    path = SECRegistry::TrimKeyPath(baseKey, TRUE) + "\\" + listKey;
    *owned.Out() = AfxGetApp()->GetAppRegistryKey();
    return owned.Get();
}

}  // namespace

// Appends to the list without clearing it, so callers pass an empty one. Names that are not valid
// in the current mode are dropped.
BOOL SECWorkspaceManagerEx::ReadRecentList(CStringArray& list)
{
    const CString listKey = GetRecentListKey();
    const auto take = [this, &list](const CString& name) {
        if (!name.IsEmpty() && IsValidWorkspaceName(name))
            list.Add(name);
    };
    CString path;
    KeyScope app;
    const HKEY parent = RecentListParent(mUseAppSection, mBaseKey, listKey, path, app);
    KeyScope key;
    if (parent == nullptr || RegOpenKeyEx(parent, path, 0, KEY_ALL_ACCESS, key.Out()) != ERROR_SUCCESS)
        return FALSE;
    // A slot that is missing or not a string is skipped and does not end the loop, so gaps in the
    // numbering do no harm.
    for (int index = 0; index < kRecentSlots; ++index) {
        std::string data(SECRegistry::kNameBufferSize, '\0');
        DWORD type = 0;
        // The query overwrites the size with the length it found, so it is set afresh for each
        // slot.
        DWORD size = SECRegistry::kNameBufferSize;
        if (RegQueryValueEx(key.Get(), SlotName(index), nullptr, &type, reinterpret_cast<LPBYTE>(data.data()), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            continue;
        // Cuts to the bytes returned, then at the first null. "Main" stored with its terminator
        // gives 5 bytes, then 4. Without a null, find returns npos and the minimum keeps the whole
        // text.
        data.resize(std::min<size_t>(size, data.size()));
        data.resize(std::min(data.find('\0'), data.size()));
        take(CString(std::move(data)));
    }
    return TRUE;
}

BOOL SECWorkspaceManagerEx::WriteRecentList(const CStringArray& list)
{
    const CString listKey = GetRecentListKey();
    // Filtering comes before numbering, so the slots are written without gaps.
    std::vector<CString> names;
    for (INT_PTR index = 0; index < list.GetSize() && static_cast<int>(names.size()) < mMaxRecent; ++index) {
        if (IsValidWorkspaceName(list[index]))
            names.push_back(list[index]);
    }
    qvx::RegistryBatch batch;
    CString path;
    KeyScope app;
    const HKEY parent = RecentListParent(mUseAppSection, mBaseKey, listKey, path, app);
    if (parent == nullptr)
        return FALSE;
    // The old key goes first, since writing three names over five would leave Workspace3 and
    // Workspace4 behind. The result is ignored because there may be no key yet.
    RegDeleteKey(parent, path);
    KeyScope key;
    if (RegCreateKeyEx(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.Out(),
                       nullptr) != ERROR_SUCCESS)
        return FALSE;
    for (size_t index = 0; index < names.size(); ++index) {
        // The size passed below includes the terminating null, as REG_SZ data should.
        const std::string& text = names[index].str();
        RegSetValueEx(key.Get(), SlotName(static_cast<int>(index)), 0, REG_SZ,
                      reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
    }
    return batch.End() == ERROR_SUCCESS ? TRUE : FALSE;
}

// Changes only the array; storing it is left to WriteRecentList. With a limit of 3, adding "B" to
// A, B, C gives B, A, C, and adding "D" to that gives D, B, A. Returns the new count.
int SECWorkspaceManagerEx::AddToRecentList(const CString& name, CStringArray& list)
{
    // Runs backwards so that a removal does not shift entries still to be visited.
    for (INT_PTR index = list.GetSize() - 1; index >= 0; --index) {
        if (SameWorkspace(list[index], name))
            list.RemoveAt(index);
    }
    list.InsertAt(0, name);
    while (list.GetSize() > mMaxRecent)
        list.RemoveAt(list.GetSize() - 1);
    return static_cast<int>(list.GetSize());
}

// Nothing is written when the name is not listed, and FALSE then means "not found" as well as "not
// written".
BOOL SECWorkspaceManagerEx::RemoveFromRecentList(const CString& name)
{
    CStringArray list;
    ReadRecentList(list);
    BOOL found = FALSE;
    for (INT_PTR index = list.GetSize() - 1; index >= 0; --index) {
        if (SameWorkspace(list[index], name)) {
            list.RemoveAt(index);
            found = TRUE;
        }
    }
    return found ? WriteRecentList(list) : FALSE;
}

BOOL SECWorkspaceManagerEx::ShowWorkspaceDialog(CString& name, BOOL openMode, BOOL saveMode)
{
    CStringArray stored;
    ReadRecentList(stored);
    CStringArray edited;
    // The dialog edits a copy, because ApplyWorkspaceEdits needs the list from before as well as
    // the one after.
    edited.Copy(stored);
    CStringArray deleted;
    // A local choice, so that the caller's name changes only after OK.
    CString chosen = mCurrentName;
    SECWsMgrDialogEx dialog(stored, edited, deleted, chosen, openMode, saveMode, mFrame);
    if (dialog.DoModal() != IDOK)
        return FALSE;
    // The edits and the list that names them reach the settings store together.
    qvx::RegistryBatch batch;
    ApplyWorkspaceEdits(stored, edited, deleted);
    WriteRecentList(edited);
    batch.End();
    name = chosen;
    return TRUE;
}
