/*
 * Turns a stored step value into the text shown for it, and typed text back into the stored value.
 * The two functions mirror each other for the same StepValueFormat, so its direction and offset
 * must be the same both ways.
 */
#include "ui/animation/StepValueText.h"

#include "foundation/Compass.h"
#include "objects/DocumentModel.h"
#include "preferences/CWZPreferences.h"
#include "ui/dialogs/TypedNumber.h"

namespace qvx::ui {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

} // namespace

double PreferredRotationDirection()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? prefs->mRotationDirection : -1.0;
}

CString StepValueText(const StepValueFormat& format, double stored, const IDocumentModel& doc)
{
    CString text;
    switch (format.kind) {
    // With direction -1 a stored 1.5708 shows as about -90 degrees; ParseStepValue multiplies -90
    // by the same -1 and gets 1.5708 back. That works because a direction of 1 or -1 undoes
    // itself.
    case StepValueFormat::kAngle:
        // No "-0" for a record that does not turn.
        text.Format(format.format, stored == 0.0 ? 0.0 : stored * format.direction * kDegreesPerRadian);
        break;
    case StepValueFormat::kHeading:
        text.Format(format.format, RadiansToHeading(stored, format.direction));
        break;
    case StepValueFormat::kLength:
        text = doc.FormatLength(stored + format.offset);
        break;
    }
    return text;
}

bool ParseStepValue(const StepValueFormat& format, const CString& text, const IDocumentModel& doc, double& stored)
{
    if (format.kind == StepValueFormat::kLength) {
        // Parsed into a local, so a refused text leaves stored alone. With an offset of 100, a
        // typed length of 102.5 is stored as 2.5.
        double metres = 0.0;
        if (!doc.ParseLength(text, metres))
            return false;
        stored = metres - format.offset;
        return true;
    }
    CString trimmed = text;
    trimmed.Trim();
    double typed = 0.0;
    if (!ParseTypedNumber(trimmed.GetString(), typed))
        return false;
    stored = format.kind == StepValueFormat::kAngle ? typed * format.direction * kRadiansPerDegree
                                                    : HeadingToRadians(typed, format.direction);
    return true;
}

} // namespace qvx::ui
