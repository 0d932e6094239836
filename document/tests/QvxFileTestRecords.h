#pragma once
// The record classes the document file creates by their class name (turnout data, symbols,
// catenary, textures, snapshots), and the byte builder for hand-made files.

#include "objects/tests/RecordBytes.h"
#include "platform/core/Afx.h"
#include "platform/core/CArchive.h"
#include "render3d/WZSnapshot.h"
#include "render3d/WZTexture.h"
#include "scenery/WZCatenary.h"
#include "scenery/WZSymbol.h"
#include "track/WZTurnoutData.h"
