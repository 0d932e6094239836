#pragma once
// How the animation step pages show a record's value and read it back: a turn rate in degrees (for
// the rotation direction of the preferences), a compass heading, or a length in the document's
// units, a position with the document's coordinate offset added.

#include "platform/core/Afx.h"

class IDocumentModel;

namespace qvx::ui {

struct StepValueFormat {
    enum Kind { kAngle, kHeading, kLength };
    Kind kind = kAngle;
    // The preferences' rotation direction (-1: headings turn clockwise).
    double direction = -1.0;
    // Added to a length when shown, taken off when read (positions).
    double offset = 0.0;
    // Angles and headings.
    const char* format = "%.6lf";
};

// The preferences' rotation direction, -1 without preferences.
double PreferredRotationDirection();

CString StepValueText(const StepValueFormat& format, double stored, const IDocumentModel& doc);
// False for a text that is no number (or no length); stored is then unchanged.
bool ParseStepValue(const StepValueFormat& format, const CString& text, const IDocumentModel& doc, double& stored);

} // namespace qvx::ui
