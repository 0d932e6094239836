// The DWG/DXF toolkit: one include for its users.
#pragma once

#include "dwgkit/core/DwgKitBlob.h"
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitHeader.h"
#include "dwgkit/core/DwgKitHost.h"
#include "dwgkit/core/DwgKitProxyGraphics.h"
#include "dwgkit/core/DwgKitRecords.h"
#include "dwgkit/core/DwgKitShapes.h"
#include "dwgkit/core/DwgKitTypes.h"
#include "dwgkit/core/DwgKitUtil.h"
