/*
 * Turns an export command into a file version, checks that the document can be exported now, asks
 * for a path and hands both to the document, which does the writing. The checks come before the
 * question, so a refused command opens no dialog. The chooser is passed in, which keeps this code
 * free of any dialog of its own.
 */
#include "commands/VersionExport.h"

#include "document/QvxDoc.h"
#include "objects/FileVersion.h"

namespace qvx {

namespace {

bool IsExportRefusedByEditing(CQvxDoc& doc)
{
    const ToolInputState& input = doc.Tools().mInput;
    return input.editedObject != nullptr || input.objectInCreation != nullptr || doc.IsEditingHandles();
}

} // namespace

int ExportVersionOfCommand(int commandId)
{
    switch (commandId) {
    case kCmdExportV9:
        return kExportVersion225;
    case kCmdExportV8:
        return kExportVersion191;
    case kCmdExportV7:
        return kExportVersion119;
    default:
        return 0;
    }
}

FileChoice ExportFileChoice()
{
    FileChoice choice;
    choice.save = true;
    choice.title = "Select output file";
    choice.filter = "Quorvantis Files (*.qvx)|*.qvx||";
    choice.defaultExtension = "qvx";
    return choice;
}

bool RunVersionExport(CQvxDoc& doc, int commandId, IExportFileChooser& chooser)
{
    const int version = ExportVersionOfCommand(commandId);
    if (version == 0 || IsExportRefusedByEditing(doc))
        return false;
    // Version 119 skips the group, transfer and 3D checks below; only the editing check applies to
    // it.
    const bool older = version == kExportVersion119;
    if (!older && (doc.OpenGroupCount() > 0 || doc.IsTransferBusy()))
        return false;
    if (!older && doc.mDocInfo.mIn3DMode) {
        doc.mDocInfo.Services().MessageBox("Please turn off 3D mode to export your document.",
                                           MB_OK | MB_ICONEXCLAMATION, 0);
        return false;
    }
    // A cancelled dialog and an empty path both end in false, just as a refusal does.
    const std::optional<CString> path = chooser.ChooseExportFile();
    if (!path || path->IsEmpty())
        return false;
    return doc.ExportAsVersion(version, *path);
}

} // namespace qvx
