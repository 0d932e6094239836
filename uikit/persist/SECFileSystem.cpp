#include "uikit/persist/SECFileSystem.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <vector>

#include "platform/mfc/Wnd.h"
#include "platform/user/Controls.h"

IMPLEMENT_DYNAMIC(SECFileSystem, CObject)

namespace {

// Attributes that keep a found file from counting as a normal one: hidden, system, volume label,
// directory, device.
constexpr DWORD kNotNormal = 0x5E;

std::string Native(const CString& path)
{
    return qvx::NormalizePath(path.view());
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

int LastSeparator(const CString& path)
{
    return std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
}

bool IsSymbolicLink(const CString& path)
{
    std::error_code error;
    return std::filesystem::is_symlink(Native(path), error);
}

bool IsDotName(const CString& name)
{
    return name == "." || name == "..";
}

// Drive, volume, search and space queries fail critical errors silently while they run.
class QuietErrors {
public:
    QuietErrors() { SetErrorMode(SEM_FAILCRITICALERRORS); }
    ~QuietErrors() { SetErrorMode(0); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;
};

template <class Action>
BOOL NoFileException(Action action)
{
    try {
        action();
        return TRUE;
    } catch (CFileException* e) {
        e->Delete();
        return FALSE;
    }
}

} // namespace

SECFileSystem::SECFileSystem() = default;

SECFileSystem::~SECFileSystem()
{
    CloseSearch();
}

void SECFileSystem::CloseSearch()
{
    if (mFindHandle != INVALID_HANDLE_VALUE)
        FindClose(mFindHandle);
    mFindHandle = INVALID_HANDLE_VALUE;
}

// --- Status and times ---

BOOL SECFileSystem::GetFileStatus(const CString& path, CFileStatus& status)
{
    return !path.IsEmpty() && CFile::GetStatus(Native(path).c_str(), status);
}

BOOL SECFileSystem::GetFileCreationTime(const CString& path, std::time_t& time)
{
    CFileStatus status;
    if (!GetFileStatus(path, status))
        return FALSE;
    time = status.m_ctime;
    return TRUE;
}

BOOL SECFileSystem::GetFileModifyTime(const CString& path, std::time_t& time)
{
    CFileStatus status;
    if (!GetFileStatus(path, status))
        return FALSE;
    time = status.m_mtime;
    return TRUE;
}

BOOL SECFileSystem::GetFileAccessTime(const CString& path, std::time_t& time)
{
    CFileStatus status;
    if (!GetFileStatus(path, status))
        return FALSE;
    time = status.m_atime;
    return TRUE;
}

BOOL SECFileSystem::GetFileSize(const CString& path, LONG& size)
{
    CFileStatus status;
    if (!GetFileStatus(path, status))
        return FALSE;
    size = static_cast<LONG>(status.m_size);
    return TRUE;
}

BOOL SECFileSystem::GetFileAttribute(const CString& path, BYTE& attribute)
{
    CFileStatus status;
    if (!GetFileStatus(path, status))
        return FALSE;
    attribute = status.m_attribute;
    return TRUE;
}

BOOL SECFileSystem::FileExists(const CString& path)
{
    CFileStatus status;
    return GetFileStatus(path, status);
}

BOOL SECFileSystem::DirExists(const CString& path)
{
    const DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// --- Files and directories ---

BOOL SECFileSystem::MakeDirectory(const CString& path)
{
    SECURITY_ATTRIBUTES security{};
    security.nLength = sizeof(security);
    security.bInheritHandle = TRUE;
    return CreateDirectory(path, &security);
}

BOOL SECFileSystem::MakePath(const CString& path)
{
    CString rest = path;
    if (rest.IsEmpty() || !IsSeparator(rest[rest.GetLength() - 1]))
        rest += '\\';
    CString prefix;
    BOOL result = TRUE;
    for (int at = rest.FindOneOf("\\/"); at >= 0; at = rest.FindOneOf("\\/")) {
        prefix += rest.Left(at);
        // The root and a bare drive are never created.
        if (!prefix.IsEmpty() && prefix[prefix.GetLength() - 1] != ':')
            result = MakeDirectory(prefix);
        prefix += rest[at];
        rest = rest.Mid(at + 1);
    }
    return result;
}

BOOL SECFileSystem::ChangeDirectory(const CString& path)
{
    return SetCurrentDirectory(path);
}

CString SECFileSystem::GetCurrentDirectory(const CString& driveOrDirectory)
{
    QuietErrors quiet;
    const CString drive = GetCurrentDrive();
    if (!driveOrDirectory.IsEmpty() && !SetCurrentDirectory(driveOrDirectory))
        return CString();
    char buffer[mBufferLength] = {};
    const DWORD length = ::GetCurrentDirectory(mBufferLength, buffer);
    CString result = length > 0 && length < mBufferLength ? CString(buffer) : CString();
    if (!driveOrDirectory.IsEmpty())
        SetCurrentDirectory(drive);
    return result;
}

UINT SECFileSystem::GetDriveType(const CString& path)
{
    QuietErrors quiet;
    return ::GetDriveType(path);
}

BOOL SECFileSystem::DeleteFile(const CString& path)
{
    return NoFileException([&] { CFile::Remove(Native(path).c_str()); });
}

BOOL SECFileSystem::CloseFile(CFile& file)
{
    return NoFileException([&] { file.Close(); });
}

BOOL SECFileSystem::CopyFile(const CString& source, const CString& destination, UINT blockSize)
{
    if (blockSize == 0 || FileExists(destination))
        return FALSE;
    CFile in;
    if (!in.Open(Native(source).c_str(), CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    CFile out;
    if (!out.Open(Native(destination).c_str(), CFile::modeCreate | CFile::modeWrite))
        return FALSE;
    std::vector<BYTE> block(blockSize);
    const BOOL copied = NoFileException([&] {
        ULONGLONG left = in.GetLength();
        while (left > 0) {
            const UINT read = in.Read(block.data(), static_cast<UINT>(std::min<ULONGLONG>(left, blockSize)));
            if (read == 0)
                break;
            out.Write(block.data(), read);
            left -= read;
        }
        out.Close();
    });
    // A copy cut short is not left behind looking like a whole one.
    if (!copied) {
        out.Abort();
        DeleteFile(destination);
    }
    return copied;
}

BOOL SECFileSystem::CompareFiles(const CString& first, const CString& second, UINT blockSize)
{
    if (blockSize == 0)
        return FALSE;
    CFile one;
    CFile two;
    if (!one.Open(Native(first).c_str(), CFile::modeRead | CFile::shareDenyWrite) ||
        !two.Open(Native(second).c_str(), CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    bool equal = false;
    const BOOL read = NoFileException([&] {
        if (one.GetLength() != two.GetLength())
            return;
        std::vector<BYTE> a(blockSize);
        std::vector<BYTE> b(blockSize);
        for (;;) {
            const UINT countA = one.Read(a.data(), blockSize);
            const UINT countB = two.Read(b.data(), blockSize);
            if (countA != countB || std::memcmp(a.data(), b.data(), countA) != 0)
                return;
            if (countA == 0)
                break;
        }
        equal = true;
    });
    return read && equal;
}

BOOL SECFileSystem::MoveDirectory(const CString& oldName, const CString& newName)
{
    if (oldName == newName)
        return TRUE;
    if (!DirExists(oldName) || DirExists(newName))
        return FALSE;
    return NoFileException([&] { CFile::Rename(Native(oldName).c_str(), Native(newName).c_str()); });
}

BOOL SECFileSystem::RenameFile(const CString& oldName, const CString& newName)
{
    if (oldName == newName)
        return TRUE;
    if (!FileExists(oldName) || FileExists(newName))
        return FALSE;
    return NoFileException([&] { CFile::Rename(Native(oldName).c_str(), Native(newName).c_str()); });
}

BOOL SECFileSystem::IsReadOnly(const CString& directory)
{
    char name[MAX_PATH] = {};
    if (GetTempFileName(directory, "SEC", 0, name) == 0)
        return TRUE;
    return !DeleteFile(CString(name));
}

BOOL SECFileSystem::DeleteDirectory(const CString& directory, BOOL recursive)
{
    // A link named as the directory is refused rather than followed.
    if (recursive && !IsSymbolicLink(directory)) {
        auto subdirectories = ListSubdirectories(directory, TRUE, TRUE);
        for (POSITION at = subdirectories->GetHeadPosition(); at != nullptr;) {
            const CString& sub = subdirectories->GetNext(at);
            if (IsSymbolicLink(sub))
                DeleteFile(sub);
            else
                DeleteDirectory(sub, TRUE);
        }
        DeleteFiles(AppendPath(directory, "*.*"), kAllAttributes);
    }
    return RemoveDirectory(directory);
}

// --- Path names ---

CString SECFileSystem::GetFullPathName(const CString& path)
{
    char buffer[mBufferLength] = {};
    const DWORD length = ::GetFullPathName(path, mBufferLength, buffer, nullptr);
    return length > 0 && length < mBufferLength ? CString(buffer) : CString();
}

CString SECFileSystem::AppendPath(const CString& directory, const CString& name)
{
    if (!directory.IsEmpty() && !IsSeparator(directory[directory.GetLength() - 1]))
        return directory + "\\" + name;
    return directory + name;
}

CString SECFileSystem::GetFileName(const CString& path)
{
    return path.Mid(LastSeparator(path) + 1);
}

CString SECFileSystem::GetExtension(const CString& path)
{
    const CString name = GetFileName(path);
    const int dot = name.ReverseFind('.');
    if (dot < 0 || dot == name.GetLength() - 1)
        return CString();
    return name.Mid(dot + 1);
}

CString SECFileSystem::GetBaseFileName(const CString& path)
{
    const CString name = GetFileName(path);
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString SECFileSystem::GetPath(const CString& path, BOOL withDrive)
{
    CString result = path.Left(LastSeparator(path) + 1);
    if (!withDrive)
        result = result.Mid(result.Find(':') + 1);
    return result;
}

CString SECFileSystem::GetDrive(const CString& path)
{
    for (const char* rooted : {":\\", ":/"}) {
        if (const int at = path.Find(rooted); at >= 0)
            return path.Left(at + 2);
    }
    if (const int colon = path.Find(':'); colon >= 0)
        return path.Left(colon + 1);
    for (const char* network : {"\\\\", "//"}) {
        const int at = path.Find(network);
        if (at < 0)
            continue;
        const int server = at + 2;
        const CString rest = path.Mid(server);
        const int separator = rest.FindOneOf("\\/");
        return separator < 0 ? path : path.Left(server + separator + 1);
    }
    return CString();
}

CString SECFileSystem::GetCurrentDrive()
{
    // Every path lives on the one drive.
    return CString("c:\\");
}

CString SECFileSystem::GetVolumeLabel(const CString& root)
{
    QuietErrors quiet;
    char name[256] = {};
    if (!GetVolumeInformation(root, name, 255, nullptr, nullptr, nullptr, nullptr, 0))
        return CString();
    return CString(name);
}

// --- Drives and space ---

std::unique_ptr<CStringList> SECFileSystem::GetLogicalDrives()
{
    QuietErrors quiet;
    auto drives = std::make_unique<CStringList>(10);
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const char root[] = {letter, ':', '\\', '\0'};
        if (::GetDriveType(root) > DRIVE_NO_ROOT_DIR)
            drives->AddTail(CString(root));
    }
    return drives;
}

BOOL SECFileSystem::DriveExists(const CString& root)
{
    CString lower = root;
    lower.MakeLower();
    auto drives = GetLogicalDrives();
    return drives->Find(lower) != nullptr;
}

ULONGLONG SECFileSystem::GetFreeSpace(const CString& path)
{
    QuietErrors quiet;
    ULONGLONG available = 0;
    if (GetDiskFreeSpaceEx(path, &available, nullptr, nullptr))
        return available;
    DWORD sectors = 0, bytes = 0, free = 0, total = 0;
    if (GetDiskFreeSpace(path, &sectors, &bytes, &free, &total))
        return static_cast<ULONGLONG>(sectors) * bytes * free;
    return 0;
}

ULONGLONG SECFileSystem::GetTotalSpace(const CString& path)
{
    QuietErrors quiet;
    ULONGLONG all = 0;
    if (GetDiskFreeSpaceEx(path, nullptr, &all, nullptr))
        return all;
    DWORD sectors = 0, bytes = 0, free = 0, total = 0;
    if (GetDiskFreeSpace(path, &sectors, &bytes, &free, &total))
        return static_cast<ULONGLONG>(sectors) * bytes * total;
    return 0;
}

// --- Searches and lists ---

BOOL SECFileSystem::GetAFile(CString& name, const CString& pattern, DWORD mask)
{
    QuietErrors quiet;
    name.Empty();
    if (!pattern.IsEmpty()) {
        CloseSearch();
        mFindHandle = FindFirstFile(pattern, &mFindData);
        if (mFindHandle == INVALID_HANDLE_VALUE)
            return FALSE;
    } else if (mFindHandle == INVALID_HANDLE_VALUE || !FindNextFile(mFindHandle, &mFindData)) {
        return FALSE;
    }
    DWORD attributes = mFindData.dwFileAttributes;
    if ((mask == 0 || mask == FILE_ATTRIBUTE_NORMAL) && (attributes & kNotNormal) == 0) {
        mask = FILE_ATTRIBUTE_NORMAL;
        attributes = FILE_ATTRIBUTE_NORMAL;
    }
    if (mask == kAllAttributes || (mask & attributes) != 0)
        name = mFindData.cFileName;
    return TRUE;
}

std::unique_ptr<CString> SECFileSystem::GetFirstOrNextFile(const CString& pattern, DWORD mask)
{
    CString name;
    for (CString next = pattern; GetAFile(name, next, mask); next.Empty()) {
        if (!name.IsEmpty())
            return std::make_unique<CString>(name);
    }
    return nullptr;
}

std::unique_ptr<CStringList> SECFileSystem::GetFileList(const CString& pattern, DWORD mask)
{
    auto list = std::make_unique<CStringList>(10);
    const CString directory = GetPath(pattern);
    CString name;
    for (CString next = pattern; GetAFile(name, next, mask); next.Empty()) {
        if (!name.IsEmpty() && !IsDotName(name))
            list->AddTail(directory + name);
    }
    CloseSearch();
    return list;
}

void SECFileSystem::GetFileList(const CString& pattern, DWORD mask, BOOL recursive, CStringList& list)
{
    auto found = GetFileList(pattern, mask);
    list.AddTail(found.get());
    if (!recursive)
        return;
    const CString name = GetFileName(pattern);
    auto subdirectories = ListSubdirectories(GetPath(pattern), TRUE, FALSE);
    for (POSITION at = subdirectories->GetHeadPosition(); at != nullptr;)
        GetFileList(AppendPath(subdirectories->GetNext(at), name), mask, TRUE, list);
}

std::unique_ptr<CStringList> SECFileSystem::GetSubdirList(const CString& directory, BOOL fullPaths)
{
    return ListSubdirectories(directory, fullPaths, TRUE);
}

std::unique_ptr<CStringList> SECFileSystem::ListSubdirectories(const CString& directory, BOOL fullPaths,
                                                               BOOL withLinks)
{
    auto list = std::make_unique<CStringList>(10);
    CString name;
    for (CString next = AppendPath(directory, "*.*"); GetAFile(name, next, FILE_ATTRIBUTE_DIRECTORY);
         next.Empty()) {
        if (name.IsEmpty() || IsDotName(name))
            continue;
        const CString full = AppendPath(directory, name);
        CFileStatus status;
        if (!GetFileStatus(full, status) || (status.m_attribute & CFile::directory) == 0)
            continue;
        if (withLinks || !IsSymbolicLink(full))
            list->AddTail(fullPaths ? full : name);
    }
    CloseSearch();
    return list;
}

ULONGLONG SECFileSystem::GetDirectorySize(const CString& directory, const CString& pattern, BOOL recursive)
{
    CStringList files(10);
    GetFileList(AppendPath(directory, pattern), kAllAttributes, recursive, files);
    ULONGLONG size = 0;
    for (POSITION at = files.GetHeadPosition(); at != nullptr;) {
        CFileStatus status;
        if (GetFileStatus(files.GetNext(at), status) && (status.m_attribute & CFile::directory) == 0)
            size += status.m_size;
    }
    return size;
}

BOOL SECFileSystem::DeleteFiles(const CString& pattern, DWORD mask)
{
    auto files = GetFileList(pattern, mask);
    BOOL all = TRUE;
    for (POSITION at = files->GetHeadPosition(); at != nullptr;) {
        if (!DeleteFile(files->GetNext(at)))
            all = FALSE;
    }
    return all;
}

BOOL SECFileSystem::CopyFiles(const CString& pattern, const CString& destination, BOOL continueAfterErrors,
                              DWORD mask)
{
    auto files = GetFileList(pattern, mask);
    BOOL all = TRUE;
    for (POSITION at = files->GetHeadPosition(); at != nullptr;) {
        const CString& file = files->GetNext(at);
        if (CopyFile(file, AppendPath(destination, GetFileName(file)), kCopyBlockSize))
            continue;
        all = FALSE;
        if (!continueAfterErrors)
            break;
    }
    return all;
}

BOOL SECFileSystem::CompareDirectories(const CString& first, const CString& second, BOOL recursive,
                                       BOOL compareContents, DWORD mask)
{
    if (first == second)
        return TRUE;
    char remembered[mBufferLength] = {};
    const DWORD length = ::GetCurrentDirectory(mBufferLength, remembered);
    if (length == 0 || length >= mBufferLength)
        return FALSE;
    CStringList lists[2];
    const CString sides[2] = {first, second};
    for (int side = 0; side < 2; ++side) {
        const CString directory = GetPath(sides[side]);
        const bool entered = directory.IsEmpty() || SetCurrentDirectory(directory);
        if (entered)
            GetFileList(GetFileName(sides[side]), mask, recursive, lists[side]);
        SetCurrentDirectory(remembered);
        if (!entered)
            return FALSE;
    }
    if (lists[0].GetCount() != lists[1].GetCount())
        return FALSE;
    SortList(lists[0], TRUE);
    SortList(lists[1], TRUE);
    for (POSITION one = lists[0].GetHeadPosition(), two = lists[1].GetHeadPosition(); one != nullptr;) {
        const CString& name = lists[0].GetNext(one);
        if (name != lists[1].GetNext(two))
            return FALSE;
        const CString a = AppendPath(GetPath(first), name);
        if (!compareContents || DirExists(a))
            continue;
        CFile probe;
        if (probe.Open(Native(a).c_str(), CFile::modeRead | CFile::shareDenyWrite)) {
            probe.Abort();
            if (!CompareFiles(a, AppendPath(GetPath(second), name), kCopyBlockSize))
                return FALSE;
        }
    }
    return TRUE;
}

void SECFileSystem::SortList(CStringList& list, BOOL caseSensitive)
{
    if (list.GetCount() < 2)
        return;
    std::vector<CString> items;
    for (POSITION at = list.GetHeadPosition(); at != nullptr;)
        items.push_back(list.GetNext(at));
    std::sort(items.begin(), items.end(), [caseSensitive](const CString& a, const CString& b) {
        return caseSensitive ? std::strcmp(a, b) < 0 : strcasecmp(a, b) < 0;
    });
    list.RemoveAll();
    for (const CString& item : items)
        list.AddTail(item);
}

namespace {

void AddEach(CWnd& window, UINT message, const CStringList& list)
{
    for (POSITION at = list.GetHeadPosition(); at != nullptr;)
        window.SendMessage(message, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(list.GetNext(at))));
}

} // namespace

void SECFileSystem::FillListBox(CWnd& listBox, const CStringList& list)
{
    AddEach(listBox, LB_ADDSTRING, list);
}

void SECFileSystem::FillComboBox(CWnd& comboBox, const CStringList& list)
{
    AddEach(comboBox, CB_ADDSTRING, list);
}
