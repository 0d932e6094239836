#pragma once
// The class-library layer in one include: basic types, objects, strings, collections, files,
// archives and exceptions, and the system services of platform/core.

#include "platform/core/Types.h"

#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/StringTable.h"
#include "platform/core/CException.h"

#include "platform/core/CList.h"
#include "platform/core/CObList.h"
#include "platform/core/CArray.h"
#include "platform/core/CObArray.h"
#include "platform/core/CMap.h"
#include "platform/core/CMapStringToString.h"

#include "platform/core/CFile.h"
#include "platform/core/CStdioFile.h"
#include "platform/core/CMemFile.h"
#include "platform/core/CArchive.h"

// System services
#include "platform/core/SyncError.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/Clock.h"
#include "platform/core/Registry.h"
#include "platform/core/Profile.h"
#include "platform/core/Paths.h"
#include "platform/core/MessageBox.h"
