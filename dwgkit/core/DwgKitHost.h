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
// The whole count moves (a 16-bit count would drop all but the low bits of larger ones).
int DwgKitHostCopyBlock(void* dest, const void* src, size_t count);
int DwgKitHostCopyBytes(void* dest, const void* src, size_t count);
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
// A save's output: a new file that replaces path only when the save succeeds, so that a failed save
// keeps the previous file. *token receives the host's own state for the output; null on failure.
DwgKitHostFile* DwgKitHostCreateOutput(const char* path, void** token);
// keep != 0: flushes and closes the output and moves it over its target; 0 on success, -1 when the
// data could not be written, -2 when the target could not be replaced. keep == 0: discards it.
int DwgKitHostFinishOutput(DwgKitHostFile* f, void* token, int keep);
