#pragma once
// The byte builder for hand-made document files.

#include "objects/tests/RecordBytes.h"
#include "platform/core/Afx.h"
#include "platform/core/CArchive.h"
