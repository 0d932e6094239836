#pragma once
// The document commands as one table: per command id, the rule that enables its item, the rule that
// checks it, whether the item keeps its state while the document closes, and its handler. Later
// command sets add rows here.

#include "commands/DocState.h"

#include <span>

class DocCommands;

using StateRule = bool (*)(const DocState& state, int param);
using CommandHandler = void (DocCommands::*)(int id);

struct CommandRow {
    int id;
    // Null: the item is left as the frame shows it.
    StateRule enable;
    int enableParam;
    // Null: the item has no check mark.
    StateRule check;
    int checkParam;
    // While the document's contents are deleted the item keeps the state it has.
    bool quietWhenClosing;
    // Null: no handler yet; the item's state is then left to whoever handles the id.
    CommandHandler handler;
};

// Ordered by id.
std::span<const CommandRow> CommandRows();
// Null when the table has no row for the id.
const CommandRow* FindCommandRow(int id);

// Command ids the handlers of this folder and the program use by name.
namespace cmd {
constexpr int kDelete = 32789;
constexpr int kDeleteVertex = 35288;
constexpr int kAddVertex = 34446;
constexpr int kCopy = 57634;
constexpr int kCut = 57635;
constexpr int kPaste = 57637;
constexpr int kPasteInLocation = 34590;
constexpr int kPasteInGroup = 34714;
constexpr int kUndo = 57643;
constexpr int kRedo = 57644;
constexpr int kSelectAll = 34235;
constexpr int k3DView = 34219;
constexpr int k2DView = 34904;
constexpr int kImportDxf = 34483;
constexpr int kExportDxf = 34485;
constexpr int kExportDwg = 34486;
constexpr int kFlipTopBottom = 34213;
} // namespace cmd
