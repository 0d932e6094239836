#include "objects/GroupInterfaces.h"

#include "objects/WZObject.h"
#include "preferences/CWZPreferences.h"

const IGroupDocument* GroupDocumentOf(const CDocContext* doc)
{
    return dynamic_cast<const IGroupDocument*>(doc);
}

double HalfPixelPickTolerance(double zoom, bool handleMode)
{
    const double pixels = handleMode ? 1.0 : 0.5;
    if (!(zoom > 0.0))
        return 9.9e10;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const int precision = prefs != nullptr ? prefs->mPrecisionToSelect : 0;
    const double factor = precision == 1 ? 1.5 : precision == 2 ? 2.0 : 1.0;
    return pixels / zoom * factor;
}
