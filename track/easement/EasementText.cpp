/*
 * Formats lengths and angles through the document, or with fixed decimals without one, and reads
 * plain numbers from text.
 */
#include "track/easement/EasementText.h"

#include "preferences/CWZPreferences.h"

#include <cmath>
#include <cstdlib>

double qvx::track::RotationSense()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? prefs->mRotationDirection : -1.0;
}

CString qvx::track::LengthText(const IDocumentModel* doc, double metres)
{
    if (doc != nullptr)
        return doc->FormatLength(metres);
    CString text;
    text.Format("%.4f", metres);
    return text;
}

CString qvx::track::AngleText(const IDocumentModel* doc, double degrees)
{
    if (doc != nullptr)
        return doc->FormatAngle(degrees);
    CString text;
    text.Format("%.2f", degrees);
    return text;
}

bool qvx::track::ParsePlain(const CString& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.GetString(), &end);
    // An end still at the start means nothing was converted. Trailing text is accepted, so "12.5
    // m" gives 12.5; "abc" fails but still sets value to 0.
    return end != text.GetString() && std::isfinite(value);
}
