/*
 * Keeps the open CSV readers in one list and uses their addresses as handles. Find compares a
 * handle with those addresses without dereferencing it, so a closed or unknown handle gives null.
 */
#include "scripting/lua/LuaCsvFiles.h"

#include <algorithm>
#include <cstdio>

LuaCsvFiles::File* LuaCsvFiles::Open(const std::string& path)
{
    if (mFiles.size() >= kMostOpen)
        return nullptr;
    std::FILE* stream = std::fopen(path.c_str(), "r");
    if (stream == nullptr)
        return nullptr;
    // On the heap, so the handle stays valid when the vector grows.
    auto file = std::make_unique<File>();
    file->reader.Attach(stream);
    mFiles.push_back(std::move(file));
    return mFiles.back().get();
}

LuaCsvFiles::File* LuaCsvFiles::Find(const void* handle) const
{
    for (const std::unique_ptr<File>& file : mFiles) {
        if (file.get() == handle)
            return file.get();
    }
    return nullptr;
}

void LuaCsvFiles::Close(const void* handle)
{
    std::erase_if(mFiles, [handle](const std::unique_ptr<File>& file) { return file.get() == handle; });
}
