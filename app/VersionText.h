#pragma once
// The program's version text, built from the version the build stamps into the program.

#include "platform/core/CString.h"

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int build = 0;
    int patch = 0;
};

// "9.00.014", or "9.00.014.0003" when the patch number is not 0.
CString FormatProgramVersion(const ProgramVersion& version);
// The version of this program.
ProgramVersion GetProgramVersion();
// Sets text to the program's version text and, when given, fills numbers; returns text.
CString& GetProgramVersionString(CString& text, ProgramVersion* numbers = nullptr);
