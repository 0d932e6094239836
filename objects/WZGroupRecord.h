#pragma once
// What a group asks of the records it owns: its label symbol, its animation and animation data
// records and its rolling-stock record. The record classes (all but the label, above this folder)
// implement this interface beside their CObject base; a group makes them by class name and reaches
// them through AsGroupRecord.

#include "foundation/WZMatrix.h"
#include "platform/core/Afx.h"

#include <map>

class ByteBuffer;
class IDocumentModel;
class WZGroup;
class WZObject;
struct WZRotation;

class IGroupRecord {
public:
    virtual ~IGroupRecord() = default;

    // Copies from a record of the same class by the record's own copy rules.
    virtual void CopyRecord(const CObject& source) = 0;
    // The record's state record; 1 on success, 0 when the buffer cannot grow.
    virtual int WriteRecordState(ByteBuffer& buffer) const = 0;
    // The position after the record, or null when it is cut short.
    virtual const BYTE* ReadRecordState(const BYTE* pos, const BYTE* end) = 0;

    // Animation records: the group and document that own them.
    virtual void SetOwner(WZGroup* group, IDocumentModel* doc) {}
    // Label symbols: whether a label text is set.
    virtual bool HasLabelText() const { return false; }
    // Label symbols: the label's distance from its object, positive above, negative below, 0 on it.
    virtual double LabelSideOffset() const { return 0.0; }
    // Label symbols: a label of the oldest files, which held only its text and three placement flags.
    virtual void SetOlderLabel(const CString& text, bool above, bool below, bool hidden) {}
    // Label symbols: the look of another label (font, size, colour, placement), keeping the own text
    // and distance.
    virtual void TakeStyleFrom(const CObject& source) {}
    // Label symbols: the height of the label's text (metres).
    virtual void SetLabelHeight(double height) {}

    // Transforms of the owning group. Axis: 0 x, 1 y, 2 z. Rotations take the angle, its sine and
    // its cosine and turn about the origin in the sense of the group's rotation about that axis.
    virtual void ScaleRecord(double factor) {}
    // A car's record scaled with its group, whose layer's rails stand the given height over its track:
    // the rails keep their height. Other records scale as ScaleRecord.
    virtual void ScaleRecordOverRail(double factor, double railHeight) { ScaleRecord(factor); }
    virtual void ScaleRecordAxis(int axis, double factor) {}
    virtual void MirrorRecord(int axis) {}
    virtual void RotateRecord(int axis, double angle, double sine, double cosine) {}
    virtual void TransformRecord(const WZMatrix& directions) {}

    // Rolling-stock records.
    virtual void SetRecordDefaults() {}
    // Pivot 0 or 1 becomes the object (with its number).
    virtual void SetPivot(int index, WZObject* object) {}
    // The coupler lines and their lengths (null: none).
    virtual void SetCouplers(WZObject* front, double frontLength, WZObject* rear, double rearLength) {}
    // Clears the car's couplings and re-aims the group's coupler lines (the car stands elsewhere).
    virtual void ResetCouplers(WZGroup& car) {}
    // Files before version 185: the maximum speed limited as the document's units ask.
    virtual void LimitOldMaxSpeed(IDocumentModel* doc) {}
    // The car's body (a copy of the car in its own frame), or null.
    virtual WZGroup* CarBody() const { return nullptr; }
    // The group's members took new numbers (old to new): the record's references to them follow.
    virtual void RemapNumbers(const std::map<int, int>& numbers) {}
};

namespace qvx {

// Class names of the group's records.
constexpr const char* kSymbolClass = "WZSymbol";
constexpr const char* kAnimationClass = "WZAnimation";
constexpr const char* kAnimationDataClass = "WZAnimationData";
constexpr const char* kRollingStockClass = "WZRollingStockData";

inline IGroupRecord* AsGroupRecord(CObject* object)
{
    return dynamic_cast<IGroupRecord*>(object);
}
inline const IGroupRecord* AsGroupRecord(const CObject* object)
{
    return dynamic_cast<const IGroupRecord*>(object);
}

// A new record of the named class, or null when that class is not linked in or is no group record.
CObject* CreateGroupRecord(const char* className);
// A new record of the source's class copied from it, or null.
CObject* CopyGroupRecord(const CObject& source);

// The state record of a label symbol at its defaults, for owners whose symbol class is not linked in,
// and reading past one.
int WriteDefaultSymbolState(ByteBuffer& buffer);
const BYTE* SkipSymbolState(const BYTE* p, const BYTE* end);

// ---------------------------------------------------------------- the group's records under its transforms
// ScaleAbout: animation records, animation data records and the rolling-stock record.
void ScaleGroupRecords(WZGroup& group, double factor);
// ScaleX/Y/Z and MirrorX/Y/Z: the animation data records on that axis.
void ScaleGroupRecordsAxis(WZGroup& group, int axis, double factor);
void MirrorGroupRecords(WZGroup& group, int axis);
// RotateZ: the animation data records only, with sine and cosine computed again from the angle.
void RotateGroupRecordsZ(WZGroup& group, const WZRotation& rotation);
// RotateX/Y, before the members: the rolling-stock up vector.
void RotateRollingStockUp(WZGroup& group, int axis, const WZRotation& rotation);
// RotateX/Y, after the members: the animation data records, then the animation records.
void RotateAnimationRecords(WZGroup& group, int axis, const WZRotation& rotation);
// TransformByMatrix: the rolling-stock up vector by the direction matrix.
void TransformGroupRecords(WZGroup& group, const WZMatrix& directions);
// Translate and RotateZ: the car body's sphere centre becomes the group's.
void PlaceCarBody(WZGroup& group);

} // namespace qvx
