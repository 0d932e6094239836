// Diagnostic switches: profiling on and off, and the dump of every preference.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "preferences/CWZPreferences.h"

void DocCommands::OnToggleProfiling(int)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return;
    const bool on = prefs->mEnableProfiling == 0;
    prefs->SetEnableProfiling(on ? 1 : 0);
    mDoc.mDocInfo.Services().MessageBox(on ? "Profiling is enabled" : "Profiling is disabled",
                                         MB_OK | MB_ICONINFORMATION, 0);
}

void DocCommands::OnDumpPreferences(int)
{
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->WriteDataFile();
}
