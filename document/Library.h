#pragma once
// A part library: an ordinary document file whose top-level objects are the parts. It is read into a
// document of its own through the document reader; callers copy the parts they take and keep no
// pointers into the library once it is closed.

#include "document/QvxDoc.h"

#include <memory>

class WZObject;

class CLibrary {
public:
    CLibrary();
    ~CLibrary();
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;

    // Reads the library at path; the one already open is not read again. False when it cannot be read.
    bool Open(const CString& path);
    bool EnsureOpen(const CString& path) { return Open(path); }
    bool IsOpen() const { return mOpen; }
    // Forgets the library and its parts.
    void Close();
    // Writes the open library back to its file (atomically, as every document save).
    bool Save();

    const CString& Path() const { return mPath; }
    // The file name without folder and extension.
    const CString& Title() const { return mTitle; }
    CDocInfo& Doc() { return mDoc->mDocInfo; }
    // The first top-level part with this object number, or null.
    WZObject* FindObjectById(int number);

private:
    std::unique_ptr<CQvxDoc> mDoc;
    CString mPath;
    CString mTitle;
    bool mOpen = false;
};
