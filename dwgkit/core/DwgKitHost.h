// Host services through which the toolkit reaches memory and files. The defaults here use malloc
// and stdio; a host may link its own definitions in their place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

using DwgKitHostFile = std::FILE;

void* DwgKitHostMalloc(size_t size);
int DwgKitHostFree(void* p);
void* DwgKitHostMalloc2(size_t size);
void DwgKitHostFree2(void* p);
int DwgKitHostCopyBlock(void* dest, const void* src, uint16_t count);
int DwgKitHostCopyBytes(void* dest, const void* src, uint16_t count);
int DwgKitHostInitMemory();
int DwgKitHostTermMemory();

DwgKitHostFile* DwgKitHostOpenRead(const char* path);
DwgKitHostFile* DwgKitHostOpen(const char* path, const char* mode);
size_t DwgKitHostRead(void* buffer, size_t size, size_t count, DwgKitHostFile* f);
size_t DwgKitHostReadOut(void* buffer, size_t size, size_t count, DwgKitHostFile* f);
size_t DwgKitHostWrite(const void* data, size_t size, size_t count, DwgKitHostFile* f);
int DwgKitHostPuts(const char* text, DwgKitHostFile* f);
int DwgKitHostSeek(DwgKitHostFile* f, long offset, int origin);
int DwgKitHostSeekOut(DwgKitHostFile* f, long offset, int origin);
long DwgKitHostTell(DwgKitHostFile* f);
long DwgKitHostTellOut(DwgKitHostFile* f);
long DwgKitHostFileLength(DwgKitHostFile* f);
int DwgKitHostGetc(DwgKitHostFile* f);
int DwgKitHostEof(DwgKitHostFile* f);
char* DwgKitHostReadLine(char* buffer, int maxCount, DwgKitHostFile* f);
int DwgKitHostClose(DwgKitHostFile* f);
int DwgKitHostCloseOut(DwgKitHostFile* f);
// Moves a finished temporary output file over its target; 0 on success.
int DwgKitHostReplaceFile(const char* tempPath, const char* path);
// Removes a file (an abandoned temporary output); 0 on success.
int DwgKitHostRemove(const char* path);
