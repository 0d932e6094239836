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

// The run-time class under which cut-and-fill records travel in the archive.
CRuntimeClass* CutAndFillClass()
{
    static CRuntimeClass type = {"WZCutAndFill", static_cast<int>(sizeof(WZCutAndFill)), 1, nullptr,
                                 &CObject::GetThisClass};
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
    if (std::strcmp(type->m_lpszClassName, "WZCutAndFill") != 0)
        AfxThrowArchiveException(CArchiveException::badClass, type->m_lpszClassName);
    auto* record = new WZCutAndFill(DocumentOf(ar));
    try {
        ar.MapObject(record);
        record->Serialize(ar);
    } catch (...) {
        DropReadObject(ar, record);
        throw;
    }
    return record;
}

} // namespace qvx

WZCutAndFill::WZCutAndFill(IDocumentModel* doc) : mDocument(doc)
{
    SetDefaults();
}

void WZCutAndFill::SetDefaults()
{
    constexpr double kQuarterTurn = 0.7853981633974483;
    mNumber = 0;
    mLevelWidth = 0.2032;
    mTunnelHeight = 0.127;
    mCutAngle = kQuarterTurn;
    mCutWidth = 0.6096;
    mFillAngle = kQuarterTurn;
    mFillWidth = 0.6096;
    qvx::EnsureDocumentFileStrings();
    CString name;
    if (StringTable::Lookup(5292, name))
        mName = name;
    mLevelColor = 241 | (219 << 8) | (170 << 16);
    mCutColor = 160 | (160 << 8) | (160 << 16);
    mFillColor = 160 | (160 << 8) | (160 << 16);
    mUseLevelColor = mUseCutColor = mUseFillColor = mNoFillBeyondEnds = 0;
}

void WZCutAndFill::CopyFrom(const WZCutAndFill& other)
{
    mNumber = other.mNumber;
    mDocument = other.mDocument;
    mLevelWidth = other.mLevelWidth;
    mTunnelHeight = other.mTunnelHeight;
    mCutAngle = other.mCutAngle;
    mCutWidth = other.mCutWidth;
    mFillAngle = other.mFillAngle;
    mFillWidth = other.mFillWidth;
    mName = other.mName;
    mLevelColor = other.mLevelColor;
    mCutColor = other.mCutColor;
    mFillColor = other.mFillColor;
    mUseLevelColor = other.mUseLevelColor;
    mUseCutColor = other.mUseCutColor;
    mUseFillColor = other.mUseFillColor;
    mNoFillBeyondEnds = other.mNoFillBeyondEnds;
}

bool WZCutAndFill::IsEqual(const WZCutAndFill& other) const
{
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-10; };
    return mName == other.mName && near(mLevelWidth, other.mLevelWidth) && near(mTunnelHeight, other.mTunnelHeight) &&
           near(mCutAngle, other.mCutAngle) && near(mCutWidth, other.mCutWidth) && near(mFillAngle, other.mFillAngle) &&
           near(mFillWidth, other.mFillWidth) && mLevelColor == other.mLevelColor && mCutColor == other.mCutColor &&
           mFillColor == other.mFillColor && mUseLevelColor == other.mUseLevelColor &&
           mUseCutColor == other.mUseCutColor && mUseFillColor == other.mUseFillColor &&
           mNoFillBeyondEnds == other.mNoFillBeyondEnds;
}

void WZCutAndFill::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const DWORD flags = (mUseFillColor ? 0x1u : 0) | (mUseCutColor ? 0x2u : 0) | (mUseLevelColor ? 0x4u : 0) |
                            (mNoFillBeyondEnds ? 0x8u : 0);
        ar << static_cast<WORD>(mNumber) << mName << flags;
        ar << mLevelWidth << static_cast<DWORD>(mLevelColor);
        ar << mCutAngle << mCutWidth << static_cast<DWORD>(mCutColor);
        ar << mFillAngle << mFillWidth << static_cast<DWORD>(mFillColor);
        ar << mTunnelHeight;
        return;
    }
    WORD number = 0;
    DWORD flags = 0;
    DWORD level = 0;
    DWORD cut = 0;
    DWORD fill = 0;
    ar >> number >> mName >> flags;
    ar >> mLevelWidth >> level;
    ar >> mCutAngle >> mCutWidth >> cut;
    ar >> mFillAngle >> mFillWidth >> fill;
    if (qvx::FileVersionOf(ar) >= 104)
        ar >> mTunnelHeight;
    mNumber = static_cast<short>(number);
    mLevelColor = level;
    mCutColor = cut;
    mFillColor = fill;
    mUseFillColor = (flags & 0x1) != 0;
    mUseCutColor = (flags & 0x2) != 0;
    mUseLevelColor = (flags & 0x4) != 0;
    mNoFillBeyondEnds = (flags & 0x8) != 0;
}
