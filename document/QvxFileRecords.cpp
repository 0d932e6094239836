#include "document/QvxFileRecords.h"

#include "document/CDocInfo.h"
#include "objects/WZGroupFile.h"
#include "platform/core/CArchive.h"

#include <cstring>

namespace qvx {

namespace {

TextureQuestions sTextureQuestions;

constexpr COLORREF Rgb(int r, int g, int b)
{
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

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

// The document fills in the questions the group record asks about cut-and-fill records.
const bool sCutAndFillQuestions = [] {
    CutAndFillQuestions& q = TheCutAndFillQuestions();
    q.numberOf = [](const WZCutAndFill* record) { return static_cast<int>(record->mNumber); };
    q.find = [](CDocContext* doc, int number) -> WZCutAndFill* {
        auto* info = dynamic_cast<CDocInfo*>(doc);
        return info != nullptr ? info->FindCutAndFill(number) : nullptr;
    };
    q.first = [](CDocContext* doc) -> WZCutAndFill* {
        auto* info = dynamic_cast<CDocInfo*>(doc);
        return info != nullptr && !info->mCutAndFills.IsEmpty()
                   ? static_cast<WZCutAndFill*>(info->mCutAndFills.GetHead())
                   : nullptr;
    };
    return true;
}();

} // namespace

void SetTextureQuestions(const TextureQuestions& questions)
{
    sTextureQuestions = questions;
}

bool TextureHasPixels(const CObject* texture)
{
    return sTextureQuestions.hasPixels == nullptr || sTextureQuestions.hasPixels(texture);
}

bool TextureInUse(CDocInfo& doc, const CObject* texture)
{
    return sTextureQuestions.inUse == nullptr || sTextureQuestions.inUse(doc, texture);
}

void TransferRecord(CArchive& ar, std::unique_ptr<CObject>& record, const char* className)
{
    if (record == nullptr)
        record.reset(CRuntimeClass::CreateObject(className));
    if (record == nullptr)
        AfxThrowArchiveException(CArchiveException::badClass, className);
    record->Serialize(ar);
}

void WriteLayerSet(CArchive& ar, const CLayerList& set, int activeLayer)
{
    ar << set.mName << activeLayer << static_cast<int>(set.mLayerNumbers.size());
    for (int number : set.mLayerNumbers)
        ar << number;
}

void ReadLayerSet(CArchive& ar, CLayerList& set, int& activeLayer)
{
    int count = 0;
    ar >> set.mName >> activeLayer >> count;
    set.mLayerNumbers.clear();
    for (int i = 0; i < count; ++i) {
        int number = 0;
        ar >> number;
        set.mLayerNumbers.push_back(number);
    }
}

// The record keeps only its number and name so far; the other fields are written with their new
// record values and read past.
void WriteCutAndFill(CArchive& ar, const WZCutAndFill& record)
{
    ar.WriteClass(CutAndFillClass());
    ar.MapObject(&record);
    const double quarterTurn = 0.7853981633974483;
    ar << static_cast<WORD>(record.mNumber) << record.mName << static_cast<DWORD>(0);
    ar << 0.2032 << static_cast<DWORD>(Rgb(241, 219, 170));
    ar << quarterTurn << 0.6096 << static_cast<DWORD>(Rgb(160, 160, 160));
    ar << quarterTurn << 0.6096 << static_cast<DWORD>(Rgb(160, 160, 160));
    ar << 0.127;
}

WZCutAndFill* ReadCutAndFill(CArchive& ar)
{
    CutAndFillClass();
    UINT schema = 0;
    DWORD tag = 0;
    CRuntimeClass* type = ar.ReadClass(nullptr, &schema, &tag);
    if (type == nullptr) {
        if (tag == 0)
            return nullptr;
        AfxThrowArchiveException(CArchiveException::badIndex, "Object stored twice");
    }
    if (std::strcmp(type->m_lpszClassName, "WZCutAndFill") != 0)
        AfxThrowArchiveException(CArchiveException::badClass, type->m_lpszClassName);
    auto* record = new WZCutAndFill(static_cast<CDocContext*>(ar.m_pDocument));
    ar.MapObject(record);
    try {
        const auto* doc = static_cast<const CDocContext*>(ar.m_pDocument);
        WORD number = 0;
        DWORD flags = 0;
        DWORD colour = 0;
        double value = 0.0;
        ar >> number >> record->mName >> flags >> value >> colour >> value >> value >> colour >> value >> value >> colour;
        if (doc == nullptr || doc->mFileVersion >= 104)
            ar >> value;
        record->mNumber = static_cast<short>(number);
    } catch (...) {
        DropReadObject(record);
        throw;
    }
    return record;
}

} // namespace qvx
