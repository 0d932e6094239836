// The main window over the whole screen, and the page setup of the document's printing.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"

void DocCommands::OnFullScreen(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->ToggleFullScreen();
}

void DocCommands::OnPageSetup(int)
{
    if (State().editing)
        return;
    CDocInfo& info = mDoc.mDocInfo;
    CInScopeLock lock(&mDoc.DocumentMutex());
    if (info.Services().IsToolKitVisible())
        info.Services().HideToolKit();
    mHost->ShowPageSetup(mDoc);
}
