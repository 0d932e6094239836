/*
 * Formats the build's version numbers as text; GetProgramVersionString takes one copy of the
 * numbers for both results, so the text and the numbers it hands back always agree.
 */
#include "app/VersionText.h"

CString FormatProgramVersion(const ProgramVersion& v)
{
    CString text;
    if (v.patch != 0)
        text.Format("%d.%02d.%03d.%04d", v.major, v.minor, v.build, v.patch);
    else
        text.Format("%d.%02d.%03d", v.major, v.minor, v.build);
    return text;
}

ProgramVersion GetProgramVersion()
{
    return {QVX_VERSION_MAJOR, QVX_VERSION_MINOR, QVX_VERSION_BUILD, QVX_VERSION_PATCH};
}

CString& GetProgramVersionString(CString& text, ProgramVersion* numbers)
{
    const ProgramVersion version = GetProgramVersion();
    text = FormatProgramVersion(version);
    if (numbers)
        *numbers = version;
    return text;
}
