/*
 * Loads and saves archive files, turning exceptions and file errors into a false result with a
 * message naming the path. Both directions pass an open CArchive to the caller's callback and
 * close it inside the try block, so an error while flushing is caught as well. Saving collects the
 * whole content in memory and touches the disk only after the callback has succeeded.
 */
#include "uikit/toolbars/ArchiveFiles.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/CFile.h"
#include "platform/core/CMemFile.h"
#include "platform/core/Paths.h"

namespace uikit {

namespace {

// Consumes the exception: its text is copied before Delete, and the caller must not use e
// afterwards.
std::string describe(const std::string& path, CException* e)
{
    std::string reason = static_cast<const char*>(e->GetErrorText());
    e->Delete();
    return "\"" + path + "\": " + (reason.empty() ? std::string("the file is damaged") : reason);
}

} // namespace

std::string ConfigFilePath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    return qvx::JoinPath(qvx::UserConfigFolder(), name);
}

bool LoadArchiveFile(const std::string& path, const std::function<void(CArchive&)>& read, std::string& error,
                     bool* missing)
{
    error.clear();
    if (missing != nullptr)
        *missing = false;
    CFile file;
    CFileException openError;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone, &openError)) {
        // Other failures to open, such as denied access, leave missing false.
        if (missing != nullptr)
            *missing = openError.m_cause == CFileException::fileNotFound;
        error = "\"" + path + "\": " + static_cast<const char*>(openError.GetErrorText());
        return false;
    }
    try {
        CArchive ar(&file, CArchive::load, 4096);
        read(ar);
        ar.Close();
    } catch (CException* e) {
        error = describe(path, e);
        return false;
    }
    return true;
}

bool SaveArchiveFile(const std::string& path, const std::function<void(CArchive&)>& write, std::string& error)
{
    error.clear();
    CMemFile memory;
    try {
        CArchive ar(&memory, CArchive::store, 4096);
        write(ar);
        ar.Close();
    } catch (CException* e) {
        error = describe(path, e);
        return false;
    }
    // "/a/b/c.dat" yields the folder "/a/b/"; a path without a slash needs none.
    const std::string::size_type slash = path.rfind('/');
    if (slash != std::string::npos && !qvx::CreateFolderPath(path.substr(0, slash + 1))) {
        error = "\"" + path + "\": its folder cannot be created";
        return false;
    }
    // A view into the buffer of memory, which must stay alive until the write returns.
    const std::string_view bytes(reinterpret_cast<const char*>(memory.GetData()),
                                 static_cast<size_t>(memory.GetLength()));
    return qvx::WriteFileAtomically(path, bytes, error);
}

} // namespace uikit
