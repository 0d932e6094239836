#pragma once
// Workspace names in the registry mode become keys below the base key: they may not leave it, name
// it, or be blank.

#include "platform/core/CString.h"

namespace workspace {

constexpr size_t kMaxNameBytes = 255;

// False for empty or blank names, "." and "..", names with "\", "/" or control characters, and names
// over 255 bytes.
bool IsValidRegistryName(const CString& name);

}  // namespace workspace
