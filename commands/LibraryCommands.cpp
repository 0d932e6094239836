// Edit > Add to Library: copies of the selected objects go into an existing part library, with copies of the
// textures they use (a texture the library already holds is shared). The selection stays as it was.

#include "commands/DocCommands.h"
#include "commands/LibraryTransfer.h"

#include "document/Library.h"
#include "document/QvxDoc.h"
#include "document/TextureCopies.h"
#include "foundation/Locks.h"
#include "objects/WZObject.h"
#include "preferences/CWZPreferences.h"

namespace {

constexpr const char* kLibraryOpenFailed = "There was a problem opening the library.\nPlease check to see if it is in "
                                           "use by Quorvantis or another application.";

} // namespace

namespace qvx {

bool AddObjectsToLibrary(CDocInfo& from, const std::vector<WZObject*>& objects, CLibrary& library)
{
    CDocInfo& to = library.Doc();
    for (const WZObject* object : objects) {
        WZObject* copy = object->CreateSame();
        if (copy == nullptr)
            continue;
        qvx::TakeTexturesOf(to, *copy, from);
        copy->SetDocument(&to, TRUE);
        copy->SetLayer(to.mCurrentLayer, TRUE);
        to.AssignObjectNumber(copy, TRUE, nullptr);
        to.AddObject(copy, TRUE, TRUE);
    }
    return library.Save();
}

} // namespace qvx

void DocCommands::OnAddToLibrary(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    const std::vector<WZObject*> selected = mDoc.SelectedObjects();
    if (selected.empty())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    FileChoice choice;
    choice.title = "Select Library File to receive object(s)";
    choice.filter = "Library files (*.qvx)|*.qvx||";
    if (const CWZPreferences* prefs = CWZPreferences::Instance())
        choice.folder = prefs->mObjectLibraryPath;
    CString path;
    if (!mHost->ChooseFile(mDoc, choice, path) || path.IsEmpty())
        return;
    CLibrary library;
    if (!library.Open(path)) {
        info.Services().MessageBox(kLibraryOpenFailed, MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    if (library.Doc().ConfirmAuthorWarning())
        return;
    if (!qvx::AddObjectsToLibrary(info, selected, library))
        info.Services().MessageBox(CString("Could not save the library ") + path, MB_OK | MB_ICONERROR, 0);
    mHost->RefreshLibraryBar();
}

// The document's calculations wait while the dialog is open.
void DocCommands::OnChangeLibrary(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->ChangeLibrary(mDoc);
}
