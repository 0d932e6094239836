/*
 * Loads a shared library out of one folder and looks up symbols in it. OpenProgramPlugIn hands the
 * program's own folder to OpenInFolder, which checks the name, then the folder, then the file, and
 * loads last; a step that fails fills reason and returns null. A successful load is wrapped in an
 * object that owns the library handle and closes it when destroyed, so addresses from Symbol must
 * not outlive that object.
 */
#include "platform/core/PlugInLibrary.h"

#include "platform/core/Paths.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvx {

namespace {

// Whether st may be trusted: owned by this user or root and writable by nobody else.
bool OwnedSafely(const struct stat& st)
{
    // Mode 0755 passes the second test; 0775 fails it because the group may write.
    return (st.st_uid == ::geteuid() || st.st_uid == 0) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Owns one file descriptor and closes it at scope end, which covers the early returns in
// OpenInFolder. Copying is off because two owners would close the same number twice. A negative
// value means the open failed.
class Descriptor {
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return mFd; }

private:
    int mFd;
};

} // namespace

PlugInLibrary::~PlugInLibrary()
{
    ::dlclose(mHandle);
}

std::string ProgramPlugInFolder()
{
    return ProgramFolder() + "plugins/";
}

std::unique_ptr<PlugInLibrary> PlugInLibrary::OpenProgramPlugIn(const std::string& fileName, std::string& reason)
{
    return OpenInFolder(ProgramPlugInFolder(), fileName, reason);
}

std::unique_ptr<PlugInLibrary> PlugInLibrary::OpenInFolder(const std::string& folder, const std::string& fileName,
                                                           std::string& reason)
{
    // Without a slash or "..", the name can only mean an entry directly in the folder: "../x.so"
    // is refused.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == "..") {
        reason = "the plug-in name \"" + fileName + "\" is not a plain file name";
        return nullptr;
    }
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (dir.Get() < 0 || ::fstat(dir.Get(), &st) != 0) {
        reason = "the plug-in folder " + folder + " cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    if (!OwnedSafely(st)) {
        reason = "the plug-in folder " + folder + " can be changed by other users";
        return nullptr;
    }
    // The folder must end in '/'. This text serves the messages; the file itself is opened
    // relative to dir.
    const std::string path = folder + fileName;
    // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps the open from hanging on a
    // FIFO before the regular-file test can reject it.
    const Descriptor file(::openat(dir.Get(), fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        reason = errno == ELOOP ? path + " is a link, not a plug-in file"
                                : path + " cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = path + " is not a regular file";
        return nullptr;
    }
    if (!OwnedSafely(st)) {
        reason = path + " can be changed by other users";
        return nullptr;
    }
    // Load exactly the file checked above.
    const std::string checked = "/proc/self/fd/" + std::to_string(file.Get());
    // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded later.
    void* handle = ::dlopen(checked.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Fetched once and kept, since dlerror clears the message and a second call would return
        // null.
        const char* error = ::dlerror();
        reason = path + " does not load: " + (error != nullptr ? error : "unknown error");
        return nullptr;
    }
    return std::unique_ptr<PlugInLibrary>(new PlugInLibrary(handle));
}

void* PlugInLibrary::Symbol(const char* name) const
{
    return ::dlsym(mHandle, name);
}

} // namespace qvx
