// The DWG reader of versions AC1002..AC1009 and the file audit.
#pragma once

#include "dwgkit/core/DwgKitReadRefs.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr int kDwgKitAuditFull = 1;
constexpr int kDwgKitAuditQuick = 2;

// The reader's state over a whole-file image; the loader keeps it while the file is read.
std::unique_ptr<DwgKitReadRefs> DwgKitNewDwgReaderState(std::vector<uint8_t> bytes);

// Checks the stored CRCs and the directory of a DWG file image without loading it. Returns 1 when an
// error number was set, 0 when none, -1 when the version is below AC1009 (nothing checked).
int DwgKitAuditDwg(const uint8_t* data, size_t size, int mode);
// The full audit of a file: 1 when an error was found or the file cannot be opened (error 3), else 0.
int DwgKitAuditDwgFile(const char* path);
