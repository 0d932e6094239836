#pragma once
// Object records of the document file, and the group's file record and state record.
//
// Objects are written and read through WriteObjectRecord / ReadObjectRecord rather than the archive's
// own object calls: a group's record carries its members, and reading guards what a hostile file can
// do (each object is stored once, so references to earlier objects are refused; nesting is limited).
// These belong in WZGroup as its Serialize, WriteState and ReadState once the class declares them.

#include "objects/TransferContext.h"
#include "platform/core/Afx.h"

class ByteBuffer;
class IDocumentModel;
class WZCutAndFill;
class WZGroup;
class WZObject;

namespace qvx {

// Groups nested deeper than this are refused while reading (far beyond what the program makes).
constexpr int kMaxReadNesting = 200;
// Stored groups hold at most this many members (18 bits of the record's count).
constexpr int kMaxGroupMembers = 262143;

// Writes an object record: the class tag (name and schema on the class's first use), then the data.
void WriteObjectRecord(CArchive& ar, const CObject* object);
// Reads one object record; null for a null record. The object is dropped again when its data fails.
// An archive without a transfer context gets one for the record.
CObject* ReadObjectRecord(CArchive& ar);
// Reads the class tag of an object record; null for a null record. A reference to an object read
// before is refused: every object is stored once, so a second reference would own it twice.
CRuntimeClass* ReadRecordClass(CArchive& ar, UINT& schema);

// The group's own part of its file record, after the base record.
void SerializeGroup(WZGroup& group, CArchive& ar);

// The group's state record for undo, copies and the clipboard; 1 on success, 0 when the buffer cannot
// grow. Byte 23 of the switch block says whether member records follow. A group whose symbol class
// is not linked in writes a default symbol's state.
int WriteGroupState(const WZGroup& group, ByteBuffer& buffer, int firstMarker, int secondMarker);
// Restores from a state record after its header; the position after it, or null when the record is
// cut short, holds another kind or nests too deeply.
const BYTE* ReadGroupState(WZGroup& group, const BYTE* pos, const BYTE* end);

// Whether a read object is dropped rather than kept: handles, empty groups, spirals of no length and
// polygons of fewer than two vertices.
bool IsDroppedOnRead(WZObject* object);

} // namespace qvx
