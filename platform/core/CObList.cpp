/*
 * Defines and registers the named lists' run-time class records.
 */
#include "platform/core/CObList.h"

IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
