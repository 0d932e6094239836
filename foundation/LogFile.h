#pragma once
// The program log, the shared-log record and the shared log folder.
// Each message is formatted in memory, then the file is opened, the line written and
// flushed, and the file closed again, so the log survives a crash.

#include "foundation/Locks.h"

#include <cstdarg>
#include <cstdio>
#include <string>

constexpr DWORD LogError = 0x0000FF;
constexpr DWORD LogWarning = 0x3290D3;
constexpr DWORD LogErrorReport = 0x040000FF;

// The product's registry branch, "Software\Zeltor\Quorvantis" unless the start-up code
// sets another company (the reg switch) before the log is opened.
void SetProductRegistryBranch(const char* branch);
std::string GetProductRegistryBranch();

class CLogFile {
public:
    // Becomes the process-wide program log and opens the file.
    CLogFile(const char* name, bool truncate);
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    bool Open(const char* name, bool truncate);
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrintfLevel(DWORD level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The same, returning the code handed in.
    int PrintfCode(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int PrintfLevelCode(int code, DWORD level, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void Write(const char* text, DWORD level);

    bool IsEnabled() const { return mEnabled; }
    const std::string& GetPath() const { return mPath; }
    const std::string& GetFullPath() const { return mFullPath; }

    void Lock() { mLock.Lock(); }
    void Unlock() { mLock.Unlock(); }

private:
    void WriteFormatted(DWORD level, const char* format, va_list args);

    std::FILE* mFile = nullptr;
    bool mEnabled = false;
    std::string mPath;
    std::string mFullPath;
    Mutex mLock;
};

// The program log, or null when none exists.
CLogFile* TheLog();
// Writes to the program log when there is one.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogPrintfLevel(DWORD level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// label followed by the value text as one line; returns level, or 5007 without a log.
int PrintfNamed(CLogFile* log, const char* label, DWORD level, const char* value);

// Turns a folder path into the log file's name: the leaf without extension plus ".log",
// placed in the shared log folder when one is set.
std::string MakeLogFileName(const std::string& path);

// The shared log folder (value "LogPath" of Software\Zeltor\Shared).
bool ReadLogPath(std::string& folder);
bool WriteLogPath();
std::string GetLogFolder();
bool IsLogFolderUnset();

namespace LogFile {
void SetPath(const char* folder);
}

class SharedLog {
public:
    void SetFileNames(const char* baseName);
    int Report(const char* text, int code, const char* extra);
    int ReportExpressionError();

    std::string GetLogName();
    std::string GetHtmlName();
    std::string GetMessage();

private:
    Mutex mLock;
    std::string mHtmlName;
    std::string mLogName;
    std::string mBaseName = "qvx";
    std::string mMessage;
};

// The shared-log record; created with the base name "qvx" on first use.
SharedLog* TheSharedLog();
int ReportExpressionError();
