#pragma once
// The registry access of the preferences store: values under a section of the application's
// profile branch. Reads never create keys and report whether a value of the right type was
// there; writes are on disk when they return.

#include "platform/core/CString.h"
#include "platform/core/Profile.h"
#include "platform/core/Types.h"

#include <string>

namespace preferences_registry {

// "Software\<company>\<application>\<section>" of the profile, below HKEY_CURRENT_USER.
std::string SectionPath(const CAppProfile& profile, LPCTSTR section);

// One section opened once for many reads (loading); a missing section reads as empty.
class SectionReader {
public:
    SectionReader(const CAppProfile& profile, LPCTSTR section);
    ~SectionReader();
    SectionReader(const SectionReader&) = delete;
    SectionReader& operator=(const SectionReader&) = delete;

    bool ReadInt(LPCTSTR name, int& value) const;
    bool ReadText(LPCTSTR name, CString& value) const;

private:
    HKEY mKey = nullptr;
};

bool ReadInt(const CAppProfile& profile, LPCTSTR section, LPCTSTR name, int& value);
void WriteInt(const CAppProfile& profile, LPCTSTR section, LPCTSTR name, int value);
// A null text deletes the value.
void WriteText(const CAppProfile& profile, LPCTSTR section, LPCTSTR name, LPCTSTR text);

// The per-user configuration folder, ending in a separator.
CString ConfigFolder();
// Tells the user, with an OK button only.
void ShowMessage(LPCTSTR text);

} // namespace preferences_registry
