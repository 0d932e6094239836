#pragma once
// Groups written and read record by record: a document, a few helpers and a nested "Signal".

#include "document/CDocInfo.h"
#include "document/tests/QvxFileTestRecords.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/TransferContext.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupFile.h"
#include "objects/WZPoint.h"
#include "platform/core/CMemFile.h"

#include <memory>
#include <string>
#include <vector>

namespace qvx::test {

// Reads one object record as the transfer file reads; the refusal's text through error.
inline CObject* ReadRecord(const std::string& bytes, const qvx::TransferContext& file, std::string& error)
{
    std::string copy = bytes;
    CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
    CArchive ar(&memory, CArchive::load);
    qvx::TransferContext transfer(file.mDocument);
    transfer.mFileVersion = file.mFileVersion;
    ar.SetContext(&transfer);
    CObject* object = nullptr;
    try {
        object = qvx::ReadObjectRecord(ar);
    } catch (CException* e) {
        auto* archive = dynamic_cast<CArchiveException*>(e);
        error = archive != nullptr ? archive->m_strFileName.str() : std::string("(other)");
        if (error.empty())
            error = "(end of data)";
        e->Delete();
    }
    return object;
}

// The group's base record with nothing optional, then its own items up to word A.
inline void WriteGroupHead(CArchive& ar, int version, DWORD wordA)
{
    static std::vector<std::unique_ptr<CObject>> identities;
    identities.push_back(std::make_unique<CObList>());
    ar.WriteClass(RUNTIME_CLASS(WZGroup));
    ar.MapObject(identities.back().get());
    ar << 10 << static_cast<WORD>(0) << static_cast<WORD>(0);
    ar << CString("old") << CString("P-1") << 1.5;
    if (version >= 203)
        ar << 0.0;
    ar << 0.0 << static_cast<WORD>(0) << static_cast<WORD>(0) << wordA;
}

} // namespace qvx::test

class WZGroupFileTest : public qvx::test::QvxTestFolder {
protected:
    WZPoint* Point(double x) { return qvx::test::NumberedPoint(mDoc, x); }
    // "Signal": a point at 1 and a nested group "Mast" of points at 2 and 3.
    void BuildSignal(WZGroup& group)
    {
        group.mName = "Signal";
        group.AddMember(Point(1));
        auto* inner = new WZGroup(&mDoc);
        inner->mName = "Mast";
        inner->AddMember(Point(2));
        inner->AddMember(Point(3));
        mDoc.AssignObjectNumber(inner, FALSE, nullptr);
        group.AddMember(inner);
        mDoc.AssignObjectNumber(&group, FALSE, nullptr);
    }
    CDocInfo mDoc;
    qvx::TransferContext mTransfer{&mDoc};
};
