#pragma once
// The worker thread of a document: it computes the 3D view's animation steps off the user-interface
// thread, one step per request, under the document mutex.

#include "platform/core/Types.h"

class CDocInfo;
class CZelThread;

// The procedure that CZelThread runs; record is its CZelThreadData. Returns 0.
UINT CalcThreadProc(LPVOID record);

// Starts the calc thread of a document ("calcThread"); null when it cannot.
CZelThread* StartCalcThread(CDocInfo& doc);
