/*
 * Gives the manager base class its runtime type information.
 */
#include "uikit/docking/SECControlBarManager.h"

IMPLEMENT_DYNAMIC(SECControlBarManager, CObject)
