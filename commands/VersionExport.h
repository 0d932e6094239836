#pragma once
// File > Export V9.00, V8.02 and V7.00: the open document written as a file of an older release.
// The document keeps its path, title and modified flag; the writers convert what the older release
// cannot read (CQvxDoc::ExportAsVersion writes under the document lock through a temporary file).

#include "commands/CommandHost.h"
#include "platform/core/CString.h"

#include <optional>

class CQvxDoc;

namespace qvx {

constexpr int kCmdExportV9 = 35313;
constexpr int kCmdExportV8 = 35266;
constexpr int kCmdExportV7 = 34566;

// The file version an export command writes (225, 191, 119); 0 for any other id.
int ExportVersionOfCommand(int commandId);

// Where the export goes: nothing when the user cancels.
class IExportFileChooser {
public:
    virtual ~IExportFileChooser() = default;
    virtual std::optional<CString> ChooseExportFile() = 0;
};

// What the program's Save As dialog for an export asks: "Select output file", .qvx files.
FileChoice ExportFileChoice();

// Runs an export command. Refused without a word while an object is created or edited (and for
// V9 and V8 while a group is open or the document's file is being read or written); V9 and V8 in
// 3D mode say so and write nothing. True when a file was written.
bool RunVersionExport(CQvxDoc& doc, int commandId, IExportFileChooser& chooser);

} // namespace qvx
