// File > Import > DXF/DWG and File > Export > DXF and DWG.

#include "commands/CommandHost.h"
#include "commands/CommandTable.h"
#include "commands/DocCommands.h"
#include "document/QvxDoc.h"
#include "formats/dwg/DxfExport.h"
#include "formats/dwg/DxfImport.h"
#include "foundation/Locks.h"

#include <cstring>

namespace {

// The conditions import and export share; any one of them refuses the command. A document that is
// locked and not unlocked is refused for export too, through saveable.
bool IsDxfRefused(CQvxDoc& doc, const DocState& state)
{
    return !state.dxfAvailable || state.editing || state.loading || !state.saveable || doc.mDocInfo.mFileTransfer;
}

// The file an import reads or an export writes ("dxf" or "dwg"); empty when the user cancels.
CString ChooseDxfFile(ICommandHost& host, CQvxDoc& doc, bool import, const char* extension)
{
    FileChoice choice;
    // The extension matters only for an export; an import offers both formats in one filter and
    // sets no default extension.
    const bool dxf = std::strcmp(extension, "dxf") == 0;
    choice.save = !import;
    choice.filter = import ? "DXF, DWG files (*.dxf;*.dwg)|*.dxf;*.dwg|All files (*.*)|*.*||"
                           : (dxf ? "DXF files (*.dxf)|*.dxf||" : "DWG files (*.dwg)|*.dwg||");
    choice.title = import ? "Select file to import" : "Select output file";
    if (!import)
        choice.defaultExtension = extension;
    CString path;
    return host.ChooseFile(doc, choice, path) ? path : CString();
}

} // namespace

void DocCommands::OnImportDxf(int)
{
    const DocState state = State();
    qvx::IDxfChoices* choices = mHost->DxfChoices();
    if (choices == nullptr || IsDxfRefused(mDoc, state))
        return;
    // Held until the handler returns, so also while the file dialog is open; other users of this
    // mutex wait that long.
    CInScopeLock lock(&mDoc.DocumentMutex());
    const CString path = ChooseDxfFile(*mHost, mDoc, true, "dxf");
    if (path.IsEmpty())
        return;
    mDoc.BeginWaitCursor();
    const qvx::DxfImportReport report = qvx::ImportDxfDwgFile(path, mDoc.mDocInfo, *choices);
    // Ended before the report is tested, so that a cancelled import restores the cursor too.
    // Cancelling then skips the modified flag and the repaint.
    mDoc.EndWaitCursor();
    if (report.cancelled)
        return;
    mDoc.SetModifiedFlag(TRUE);
    RepaintAfterEdit();
}

void DocCommands::OnExportDxf(int id)
{
    const DocState state = State();
    qvx::IDxfChoices* choices = mHost->DxfChoices();
    // Export has two more conditions than import: it is refused in 3D and inside an opened group.
    if (choices == nullptr || IsDxfRefused(mDoc, state) || state.in3D || state.groupLevel)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // Any id other than kExportDxf writes DWG.
    const bool dxf = id == cmd::kExportDxf;
    const CString path = ChooseDxfFile(*mHost, mDoc, false, dxf ? "dxf" : "dwg");
    if (path.IsEmpty())
        return;
    mDoc.BeginWaitCursor();
    qvx::WriteDxfDwgFile(path, mDoc.mDocInfo, dxf, *choices);
    mDoc.EndWaitCursor();
}
