#pragma once
// The command line as start-up reads it: what the class library recognises (a document to open,
// printing) plus every /key=value switch by its key, so that start-up can ask for any switch.

#include "platform/core/CMapStringToString.h"
#include "platform/mfc/CommandLineInfo.h"

class CCommandLineInfoEx : public CCommandLineInfo {
public:
    // Longer switch keys are cut to this length.
    static constexpr int kMaxKeyLength = 255;

    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;
    // True and the value when the switch was given; keys are case-sensitive.
    BOOL GetOption(const CString& key, CString& value) const;

private:
    CMapStringToString mOptions;
    // The latest switch, waiting for a plain argument that becomes its value.
    CString mPendingSwitch;
};

// The company part of the registry branch from the "reg" switch: 1-64 letters, digits, spaces, '.',
// '_' or '-' and not "." or "..", since it becomes a key of the branch path. Anything else is
// refused (false) and the default company stays.
bool IsValidRegistryCompany(const CString& company);
