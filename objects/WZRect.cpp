/*
 * Gives WZRect a runtime class whose factory returns a zeroed rectangle.
 */
#include "objects/WZRect.h"

CObject* WZRect::CreateObject()
{
    return new WZRect;
}
QVX_IMPLEMENT_RUNTIMECLASS(WZRect, CObject, 1, &WZRect::CreateObject)
