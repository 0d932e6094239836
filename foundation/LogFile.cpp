/*
 * Writes the program's text log and keeps the folder and file names that belong to it. The free
 * logging functions go through TheLog, which returns the CLogFile registered last; that object
 * settles its path in Open and then opens and closes the file for each message. The log folder is
 * shared state under gFolderLock and is mirrored in the registry, from which SharedLog rebuilds
 * its own names. SharedLog also keeps the last reported message and passes it to the log.
 */
#include "foundation/LogFile.h"

#include "foundation/ErrorCodes.h"
#include "foundation/ProgramName.h"

#include "platform/core/Paths.h"
#include "platform/core/Registry.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace {

constexpr std::size_t kMaxMessage = 16383;
constexpr std::size_t kMaxPath = 259;
const char* const kSharedKey = "Software\\Zeltor\\Shared";

std::atomic<CLogFile*> gLog{nullptr};

std::mutex gBranchLock;
std::string gBranch = "Software\\Zeltor\\Quorvantis";

// This lock is not recursive: code that holds it must not call GetLogFolder, IsLogFolderUnset,
// WriteLogPath or MakeLogFileName, which take it themselves.
std::mutex gFolderLock;
std::string gLogFolder;
bool gLogFolderUnset = true;

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

std::string Cut(const std::string& text, std::size_t n)
{
    return text.size() > n ? text.substr(0, n) : text;
}

// Reads a string value; false when the key or value is missing or unreadable.
bool ReadString(HKEY root, const char* keyName, const char* valueName, bool create, std::string& out)
{
    HKEY key = nullptr;
    const LONG rc = create ? RegCreateKeyEx(root, keyName, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr)
                           : RegOpenKeyEx(root, keyName, 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS)
        return false;
    char data[MAX_PATH + 8] = {};
    // One byte is held back from the zeroed buffer, so the data stays terminated even if the
    // stored string has no terminator.
    DWORD type = 0, size = sizeof(data) - 1;
    const LONG q = RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    // Once the key is open the result is true. A value that is absent, of another type or too long
    // for the buffer leaves the text empty, so callers must handle an empty string.
    out.clear();
    if (q == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ))
        out.assign(data, strnlen(data, size));
    return true;
}

const char* Prefix(DWORD level)
{
    // The top byte of the level does not take part in choosing the prefix.
    switch (level & 0xFFFFFFu) {
    case LogError: return "<Error> ";
    case LogWarning: return "<Warning> ";
    default: return "";
    }
}

}  // namespace

void SetProductRegistryBranch(const char* branch)
{
    std::lock_guard<std::mutex> lock(gBranchLock);
    gBranch = branch ? branch : "";
}

std::string GetProductRegistryBranch()
{
    // The copy is made under the lock, so the caller's string does not change when another thread
    // sets a new branch.
    std::lock_guard<std::mutex> lock(gBranchLock);
    return gBranch;
}

std::string GetLogFolder()
{
    std::lock_guard<std::mutex> lock(gFolderLock);
    return gLogFolder;
}

bool IsLogFolderUnset()
{
    std::lock_guard<std::mutex> lock(gFolderLock);
    return gLogFolderUnset;
}

bool ReadLogPath(std::string& folder)
{
    std::string value;
    if (!ReadString(HKEY_CURRENT_USER, kSharedKey, "LogPath", true, value))
        return false;
    folder = Cut(value, kMaxPath);
    return true;
}

bool WriteLogPath()
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kSharedKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const std::string folder = GetLogFolder();
    const LONG rc = RegSetValueEx(key, "LogPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                                  static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

void LogFile::SetPath(const char* folder)
{
    if (folder) {
        {
            // The inner block releases the folder lock before WriteLogPath, which takes it again
            // through GetLogFolder; holding it across the call would deadlock.
            std::lock_guard<std::mutex> lock(gFolderLock);
            gLogFolderUnset = false;
            gLogFolder = WithSlash(Cut(folder, kMaxPath));
        }
        // The registry must be written first, because SetFileNames reads the folder back from
        // there and would otherwise restore the old one. The null argument keeps the base name.
        WriteLogPath();
        if (SharedLog* shared = TheSharedLog())
            shared->SetFileNames(nullptr);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(gFolderLock);
        gLogFolder.clear();
    }
    // The folder is already empty here, so an empty LogPath is stored. SetFileNames takes that as
    // a request for the common documents folder.
    WriteLogPath();
    std::lock_guard<std::mutex> lock(gFolderLock);
    gLogFolderUnset = true;
}

// Builds the log's path from a folder or document path. Without a log folder set,
// "C:/Docs/plan.v2/" gives the leaf "plan", cut at its first dot, and the result
// "C:/Docs/plan.v2/plan.log": the whole input serves as the folder. A log folder that is set
// replaces that part, and an empty input falls back to it as well.
std::string MakeLogFileName(const std::string& input)
{
    std::string path = input;
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    std::string leaf = path.substr(path.find_last_of('/') + 1);
    const auto dot = leaf.find('.');
    if (dot != std::string::npos)
        leaf.resize(dot);
    const std::string file = leaf + ".log";
    {
        std::lock_guard<std::mutex> lock(gFolderLock);
        if ((!gLogFolderUnset && !gLogFolder.empty()) || path.empty())
            path = gLogFolder;
    }
    return WithSlash(path) + file;
}

CLogFile* TheLog()
{
    return gLog.load();
}

CLogFile::CLogFile(const char* name, bool truncate)
{
    // The object is registered before Open and stays registered if Open fails, so callers check
    // IsEnabled.
    gLog.store(this);
    Open(name, truncate);
}

CLogFile::~CLogFile()
{
    {
        // A log file that is still empty is removed. The block ends the lock before the object
        // takes itself out of gLog.
        CInScopeLock guard(&mLock);
        if (!mPath.empty()) {
            std::error_code ec;
            if (std::filesystem::exists(mPath, ec) && std::filesystem::file_size(mPath, ec) == 0 && !ec)
                std::filesystem::remove(mPath, ec);
        }
    }
    CLogFile* self = this;
    // The pointer is cleared only if it still names this object, so a log created later stays
    // registered.
    gLog.compare_exchange_strong(self, nullptr);
}

bool CLogFile::Open(const char* name, bool truncate)
{
    CInScopeLock guard(&mLock);
    // A log that is already open keeps its file; a second call changes nothing.
    if (mEnabled)
        return false;
    // The name counts only when the registry gives no documents folder. A documents folder of
    // "D:/Work/" gives "D:/Work/Work.log", unless a log folder is set.
    const std::string program = name ? std::string(name) : ProgramBaseName();
    std::string path;
    // The documents folder of the product branch, not a key named after the program.
    std::string documents;
    if (ReadString(HKEY_CURRENT_USER, GetProductRegistryBranch().c_str(), "DocumentFolder", false, documents) &&
        !documents.empty())
        path = WithSlash(qvx::NormalizePath(Cut(documents, MAX_PATH)));
    if (path.empty())
        path = qvx::CommonDocumentsFolder() + program;
    path = MakeLogFileName(path);
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        qvx::CreateFolderPath(path.substr(0, slash + 1));
    // This open proves that the file can be written and empties it if asked; Write opens it again
    // for each message.
    std::FILE* f = std::fopen(path.c_str(), truncate ? "w" : "a");
    if (!f) {
        // If the chosen folder cannot be written, the bare file name is tried in the current
        // directory, always appending, whatever truncate says.
        std::string leaf = path.substr(slash == std::string::npos ? 0 : slash + 1);
        if (leaf.find('.') == std::string::npos)
            leaf += ".log";
        path = leaf;
        f = std::fopen(path.c_str(), "a");
        if (!f)
            return false;
    }
    std::fclose(f);
    mPath = path;
    std::error_code ec;
    mFullPath = Cut(std::filesystem::absolute(path, ec).string(), kMaxPath);
    if (ec)
        mFullPath = Cut(path, kMaxPath);
    // Write needs mPath but not mEnabled, so the separator goes out before formatted messages are
    // let through. It takes mLock again while Open holds it, so the lock must be re-entrant.
    Write("-----------------------------------\n", 0);
    mEnabled = true;
    return true;
}

void CLogFile::Write(const char* text, DWORD level)
{
    if (!text || !*text)
        return;
    CInScopeLock guard(&mLock);
    if (mPath.empty())
        return;
    // No handle is kept between messages: each text has been handed to the system by the time the
    // call returns, and a file deleted meanwhile is created again.
    mFile = std::fopen(mPath.c_str(), "a+");
    if (!mFile)
        return;
    std::fputs(Prefix(level), mFile);
    std::fputs(text, mFile);
    std::fputc('\n', mFile);
    std::fflush(mFile);
    std::fclose(mFile);
    mFile = nullptr;
}

void CLogFile::WriteFormatted(DWORD level, const char* format, va_list args)
{
    if (!mEnabled || !format)
        return;
    // Longer messages are cut to 16383 characters plus the terminator.
    char buffer[kMaxMessage + 1];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    Write(buffer, level);
}

void CLogFile::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteFormatted(0, format, args);
    va_end(args);
}

void CLogFile::PrintfLevel(DWORD level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteFormatted(level, format, args);
    va_end(args);
}

// Logs without a prefix and returns the code untouched, so that a caller can report and return in
// one statement.
int CLogFile::PrintfCode(int code, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteFormatted(0, format, args);
    va_end(args);
    return code;
}

int CLogFile::PrintfLevelCode(int code, DWORD level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteFormatted(level, format, args);
    va_end(args);
    return code;
}

namespace {

void LogFormatted(DWORD level, const char* format, va_list args)
{
    // The pointer is read once, so the test and the write use the same object. That object must
    // not be destroyed while a message is being written.
    CLogFile* log = TheLog();
    if (!log || !log->IsEnabled() || !format)
        return;
    char buffer[kMaxMessage + 1];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    log->Write(buffer, level);
}

}  // namespace

void LogPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogFormatted(0, format, args);
    va_end(args);
}

void LogPrintfLevel(DWORD level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    LogFormatted(level, format, args);
    va_end(args);
}

int PrintfNamed(CLogFile* log, const char* label, DWORD level, const char* value)
{
    if (!log)
        return qvx::kErrInvalidArgument;
    std::string line = Cut(label ? label : "", kMaxPath);
    // Label and value share 259 characters: a label of 250 leaves 9 for the value.
    if (value && line.size() < kMaxPath)
        line += Cut(value, kMaxPath - line.size());
    // Any non-zero level is logged as an error, yet the caller gets its own level back.
    if (log->IsEnabled())
        log->Write(line.c_str(), level ? LogError : 0);
    return static_cast<int>(level);
}

SharedLog* TheSharedLog()
{
    // The object is never deleted, so it can still be used during exit. SetFileNames runs inside
    // the initializer and therefore must not call TheSharedLog, not even by way of
    // LogFile::SetPath.
    static SharedLog* shared = [] {
        auto* s = new SharedLog();
        s->SetFileNames("qvx");
        return s;
    }();
    return shared;
}

void SharedLog::SetFileNames(const char* baseName)
{
    CInScopeLock guard(&mLock);
    // A key that cannot be opened leaves the folder as it was.
    std::string folder = GetLogFolder();
    ReadLogPath(folder);
    {
        std::lock_guard<std::mutex> lock(gFolderLock);
        if (folder.empty()) {
            gLogFolderUnset = true;
            gLogFolder = qvx::CommonDocumentsFolder();
        } else {
            gLogFolder = qvx::NormalizePath(folder);
        }
        gLogFolder = WithSlash(gLogFolder);
        folder = gLogFolder;
    }
    if (baseName)
        mBaseName = Cut(baseName, kMaxPath);
    // The search starts at the last slash, so a dot in a folder name does not count as an
    // extension: "a.b/c" becomes "a.b/c.log".
    const auto slash = mBaseName.find_last_of('/');
    if (mBaseName.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        mBaseName += ".log";
    mLogName = folder + mBaseName;
    // The leaf is sure to hold a dot by now, so the last dot starts its extension: "qvx.log" gives
    // "qvx.htm".
    mHtmlName = mLogName.substr(0, mLogName.find_last_of('.')) + ".htm";
}

int SharedLog::Report(const char* text, int code, const char* extra)
{
    CInScopeLock guard(&mLock);
    mMessage = Cut(text ? text : "", kMaxPath);
    if (extra && mMessage.size() < kMaxPath)
        mMessage += Cut(extra, kMaxPath - mMessage.size());
    if (CLogFile* log = TheLog()) {
        // The message goes through "%s", so percent signs in it are not read as format directives.
        // The shared log's lock is held while the log file takes its own; taking them in the
        // opposite order elsewhere could deadlock.
        if (code != 0)
            log->PrintfLevel(LogErrorReport, "%s", mMessage.c_str());
        else
            log->Printf("%s", mMessage.c_str());
    }
    return code;
}

int SharedLog::ReportExpressionError()
{
    CInScopeLock guard(&mLock);
    mMessage = "Out of variable space, complex expression";
    if (CLogFile* log = TheLog())
        log->Printf("%s", mMessage.c_str());
    // The result is 0 even though a message was recorded, so callers cannot tell from it that an
    // error occurred.
    return 0;
}

std::string SharedLog::GetLogName()
{
    // The name is copied under the lock, because SetFileNames may rebuild it on another thread.
    CInScopeLock guard(&mLock);
    return mLogName;
}

std::string SharedLog::GetHtmlName()
{
    CInScopeLock guard(&mLock);
    return mHtmlName;
}

std::string SharedLog::GetMessage()
{
    CInScopeLock guard(&mLock);
    return mMessage;
}

int ReportExpressionError()
{
    SharedLog* shared = TheSharedLog();
    return shared ? shared->ReportExpressionError() : qvx::kErrInvalidArgument;
}
