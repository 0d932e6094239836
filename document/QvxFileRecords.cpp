/*
 * Stores and loads records of the document file and gives WZCutAndFill its defaults, copying,
 * comparison and stored form, all driven by one field table. WriteCutAndFill puts a class tag and
 * an archive object number ahead of the record's own Serialize, and ReadCutAndFill takes these
 * steps back in the same order. Layer sets and the records of TransferRecord carry no tag, so the
 * caller must ask for them at the right place in the archive.
 */
#include "document/QvxFileRecords.h"

#include "document/CDocInfo.h"
#include "document/QvxFileState.h"
#include "objects/WZGroupFile.h"
#include "objects/WZTextureBase.h"
#include "platform/core/CArchive.h"
#include "platform/core/StringTable.h"

#include <cmath>

#include <cstring>

namespace qvx {

namespace {

// A set names each layer at most twice (shown, frozen) and one separator: far fewer than this.
constexpr int kMaxLayerSetEntries = 1 << 20;

// The run-time class under which cut-and-fill records travel in the archive.
CRuntimeClass* CutAndFillClass()
{
    static CRuntimeClass type = {"WZCutAndFill", static_cast<int>(sizeof(WZCutAndFill)), 1, nullptr,
                                 &CObject::GetThisClass};
    // Registration runs once, on the first call, and is skipped when the name is already taken, so
    // the registered descriptor can be another one than this.
    static const bool registered = [] {
        if (CRuntimeClass::FromName("WZCutAndFill") == nullptr)
            CRuntimeClass::Register(&type);
        return true;
    }();
    (void)registered;
    return &type;
}

} // namespace

bool TextureHasPixels(const CObject* texture)
{
    const auto* asTexture = dynamic_cast<const WZTextureBase*>(texture);
    return asTexture != nullptr && asTexture->HasPixels();
}

bool TextureInUse(CDocInfo& doc, const CObject* texture)
{
    const auto* asTexture = dynamic_cast<const WZTextureBase*>(texture);
    return asTexture == nullptr || doc.IsTextureInUse(asTexture);
}

void TransferRecord(CArchive& ar, std::unique_ptr<CObject>& record, const char* className)
{
    // This also happens when storing: a missing record is created and written, so the reader finds
    // one in its place.
    if (record == nullptr)
        record.reset(CRuntimeClass::CreateObject(className));
    if (record == nullptr)
        AfxThrowArchiveException(CArchiveException::badClass, className);
    record->Serialize(ar);
}

void WriteLayerSet(CArchive& ar, const CLayerList& set)
{
    ar << set.mName << set.mActiveLayer << static_cast<int>(set.mLayerNumbers.size());
    for (int number : set.mLayerNumbers)
        ar << number;
}

void ReadLayerSet(CArchive& ar, CLayerList& set)
{
    int count = 0;
    ar >> set.mName >> set.mActiveLayer >> count;
    // Checked before the loop, so that a damaged count such as -1 or 2000000 ends the reading
    // instead of growing the vector.
    if (count < 0 || count > kMaxLayerSetEntries)
        AfxThrowArchiveException(CArchiveException::badIndex, "Layer set entry count out of range");
    set.mLayerNumbers.clear();
    for (int i = 0; i < count; ++i) {
        int number = 0;
        ar >> number;
        set.mLayerNumbers.push_back(number);
    }
}

void WriteCutAndFill(CArchive& ar, const WZCutAndFill& record)
{
    ar.WriteClass(CutAndFillClass());
    ar.MapObject(&record);
    const_cast<WZCutAndFill&>(record).Serialize(ar);
}

WZCutAndFill* ReadCutAndFill(CArchive& ar)
{
    CutAndFillClass();
    UINT schema = 0;
    CRuntimeClass* type = ReadRecordClass(ar, schema);
    if (type == nullptr)
        return nullptr;
    // Compared by name and not by pointer, since the registry may hold another descriptor of the
    // same name.
    if (std::strcmp(type->m_lpszClassName, "WZCutAndFill") != 0)
        AfxThrowArchiveException(CArchiveException::badClass, type->m_lpszClassName);
    auto* record = new WZCutAndFill(DocumentOf(ar));
    try {
        // Mapped before its fields are read, as WriteCutAndFill does before writing them, so that
        // object numbers agree on both sides.
        ar.MapObject(record);
        record->Serialize(ar);
    } catch (...) {
        DropReadObject(ar, record);
        throw;
    }
    return record;
}

} // namespace qvx

const qvx::fields::Table<WZCutAndFill>& WZCutAndFill::Fields()
{
    using R = WZCutAndFill;
    // This is pi/4, an angle of 45 degrees.
    constexpr double kQuarterTurn = 0.7853981633974483;
    constexpr double kNear = 1e-10;
    static const qvx::fields::Table<R> table{
        QVX_FIELD(R, mNumber).NoEqual(),
        QVX_FIELD(R, mName),
        QVX_FIELD(R, mUseFillColor).FileBit(1, 0, 4),
        QVX_FIELD(R, mUseCutColor).FileBit(1, 1, 4),
        QVX_FIELD(R, mUseLevelColor).FileBit(1, 2, 4),
        QVX_FIELD(R, mNoFillBeyondEnds).FileBit(1, 3, 4),
        QVX_FIELD(R, mLevelWidth).Default(0.2032).Near(kNear),
        QVX_FIELD(R, mLevelColor).Default(241 | (219 << 8) | (170 << 16)),
        QVX_FIELD(R, mCutAngle).Default(kQuarterTurn).Near(kNear),
        QVX_FIELD(R, mCutWidth).Default(0.6096).Near(kNear),
        QVX_FIELD(R, mCutColor).Default(160 | (160 << 8) | (160 << 16)),
        QVX_FIELD(R, mFillAngle).Default(kQuarterTurn).Near(kNear),
        QVX_FIELD(R, mFillWidth).Default(0.6096).Near(kNear),
        QVX_FIELD(R, mFillColor).Default(160 | (160 << 8) | (160 << 16)),
        QVX_FIELD(R, mTunnelHeight).Default(0.127).Near(kNear).Since(104),
    };
    return table;
}

WZCutAndFill::WZCutAndFill(IDocumentModel* doc) : mDocument(doc)
{
    SetDefaults();
}

void WZCutAndFill::SetDefaults()
{
    qvx::fields::SetDefaults(Fields(), *this);
    // The texts must be entered before 5292 is looked up; if the lookup fails, the name stays as
    // the table left it.
    qvx::EnsureDocumentFileStrings();
    CString name;
    if (StringTable::Lookup(5292, name))
        mName = name;
}

void WZCutAndFill::CopyFrom(const WZCutAndFill& other)
{
    qvx::fields::Copy(Fields(), *this, other);
    // The document pointer is not in the field table, so it is copied by hand.
    mDocument = other.mDocument;
}

bool WZCutAndFill::IsEqual(const WZCutAndFill& other) const
{
    return qvx::fields::Equal(Fields(), *this, other);
}

void WZCutAndFill::Serialize(CArchive& ar)
{
    // Storing passes 0, the current format. Loading passes the file's version, on which rows with
    // Since depend, such as mTunnelHeight from 104 on.
    if (ar.IsStoring())
        qvx::fields::Store(Fields(), ar, *this, 0);
    else
        qvx::fields::Load(Fields(), ar, *this, qvx::FileVersionOf(ar));
}
