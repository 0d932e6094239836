#pragma once
// A toolbox of file, directory, path-name and drive operations. Paths may use '\' or '/' and a drive
// letter; they are normalised before they reach the file system. Nothing throws and nothing is shown:
// failures give FALSE, an empty string, 0 or null. Walks into sub-directories never follow symbolic
// links, so a link cannot lead a recursive removal or size count outside the tree it was given.

#include <ctime>
#include <memory>

#include "platform/core/CFile.h"
#include "platform/core/CObList.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/Paths.h"

class CWnd;

class SECFileSystem : public CObject {
    DECLARE_DYNAMIC(SECFileSystem)
public:
    // Searches match every attribute with this mask.
    static constexpr DWORD kAllAttributes = 0xFFFFFFFFu;
    static constexpr UINT kCopyBlockSize = 10240;

    SECFileSystem();
    ~SECFileSystem() override;
    SECFileSystem(const SECFileSystem&) = delete;
    SECFileSystem& operator=(const SECFileSystem&) = delete;

    // Status and times (FALSE when the path has no status).
    BOOL GetFileStatus(const CString& path, CFileStatus& status);
    BOOL GetFileCreationTime(const CString& path, std::time_t& time);
    BOOL GetFileModifyTime(const CString& path, std::time_t& time);
    BOOL GetFileAccessTime(const CString& path, std::time_t& time);
    BOOL GetFileSize(const CString& path, LONG& size);
    BOOL GetFileAttribute(const CString& path, BYTE& attribute);
    BOOL FileExists(const CString& path);
    BOOL DirExists(const CString& path);

    // Files and directories.
    BOOL MakeDirectory(const CString& path);
    BOOL MakePath(const CString& path);
    BOOL ChangeDirectory(const CString& path);
    // The current directory of driveOrDirectory (the process's when empty); see the source for the
    // drive that is current afterwards.
    CString GetCurrentDirectory(const CString& driveOrDirectory = CString());
    UINT GetDriveType(const CString& path);
    BOOL DeleteFile(const CString& path);
    BOOL CloseFile(CFile& file);
    BOOL CopyFile(const CString& source, const CString& destination, UINT blockSize = kCopyBlockSize);
    BOOL CompareFiles(const CString& first, const CString& second, UINT blockSize = kCopyBlockSize);
    BOOL MoveDirectory(const CString& oldName, const CString& newName);
    BOOL RenameFile(const CString& oldName, const CString& newName);
    BOOL IsReadOnly(const CString& directory);
    // Removes the directory; when recursive, its sub-directories and files first. Symbolic links
    // inside are removed as links. Answers the result of removing the directory itself.
    BOOL DeleteDirectory(const CString& directory, BOOL recursive);

    // Path names.
    CString GetFullPathName(const CString& path);
    static CString AppendPath(const CString& directory, const CString& name);
    static CString GetFileName(const CString& path);
    static CString GetExtension(const CString& path);
    static CString GetBaseFileName(const CString& path);
    static CString GetPath(const CString& path, BOOL withDrive = TRUE);
    static CString GetDrive(const CString& path);
    CString GetCurrentDrive();
    CString GetVolumeLabel(const CString& root);

    // Drives and space.
    std::unique_ptr<CStringList> GetLogicalDrives();
    BOOL DriveExists(const CString& root);
    ULONGLONG GetFreeSpace(const CString& path);
    ULONGLONG GetTotalSpace(const CString& path);

    // Searches and lists. A non-empty pattern starts a search, an empty one continues it.
    BOOL GetAFile(CString& name, const CString& pattern, DWORD mask);
    std::unique_ptr<CString> GetFirstOrNextFile(const CString& pattern, DWORD mask);
    std::unique_ptr<CStringList> GetFileList(const CString& pattern, DWORD mask);
    // Appends the matches to list; when recursive, the pattern's file name is searched in every
    // sub-directory too, depth first.
    void GetFileList(const CString& pattern, DWORD mask, BOOL recursive, CStringList& list);
    std::unique_ptr<CStringList> GetSubdirList(const CString& directory, BOOL fullPaths = TRUE);
    ULONGLONG GetDirectorySize(const CString& directory, const CString& pattern, BOOL recursive);
    BOOL DeleteFiles(const CString& pattern, DWORD mask = kAllAttributes);
    BOOL CopyFiles(const CString& pattern, const CString& destination, BOOL continueAfterErrors = FALSE,
                   DWORD mask = kAllAttributes);
    BOOL CompareDirectories(const CString& first, const CString& second, BOOL recursive, BOOL compareContents,
                            DWORD mask = kAllAttributes);
    static void SortList(CStringList& list, BOOL caseSensitive);
    static void FillListBox(CWnd& listBox, const CStringList& list);
    static void FillComboBox(CWnd& comboBox, const CStringList& list);

    static constexpr DWORD mBufferLength = 1024;

private:
    void CloseSearch();
    std::unique_ptr<CStringList> ListSubdirectories(const CString& directory, BOOL fullPaths, BOOL withLinks);

    WIN32_FIND_DATA mFindData{};
    HANDLE mFindHandle = INVALID_HANDLE_VALUE;
};
