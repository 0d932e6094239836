#pragma once
// Loading an outside shared library that extends the program. Only a library in the program's own
// plug-in folder ("plugins/" beside the executable) is ever loaded, never one named by settings or
// the registry, and only when the file and its folder cannot be changed by other users: a plain
// regular file (no link, no device), owned by the user or by root, writable by neither the group
// nor others. The library is loaded through the descriptor that was checked, so the file cannot be
// swapped between the check and the load.

#include <memory>
#include <string>

namespace qvx {

class PlugInLibrary {
public:
    ~PlugInLibrary();
    PlugInLibrary(const PlugInLibrary&) = delete;
    PlugInLibrary& operator=(const PlugInLibrary&) = delete;

    // The library fileName (a plain name, no folders) of the program's plug-in folder; null with the
    // reason when it is missing or unsafe or does not load.
    static std::unique_ptr<PlugInLibrary> OpenProgramPlugIn(const std::string& fileName, std::string& reason);
    // The same in a given folder: for the program's own folder above, and for tests.
    static std::unique_ptr<PlugInLibrary> OpenInFolder(const std::string& folder, const std::string& fileName,
                                                       std::string& reason);

    // The address of an exported function, or null.
    void* Symbol(const char* name) const;

private:
    explicit PlugInLibrary(void* handle) : mHandle(handle) {}
    void* mHandle;
};

// The program's plug-in folder, ending with '/'.
std::string ProgramPlugInFolder();

} // namespace qvx
