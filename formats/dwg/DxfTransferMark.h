#pragma once
// The document counts as busy with a file while a DWG/DXF import or export runs, so that neither
// starts a second time meanwhile.

#include "document/CDocInfo.h"

namespace qvx {

class DxfTransferMark {
public:
    explicit DxfTransferMark(CDocInfo& doc) : mDoc(doc), mBefore(doc.mFileTransfer) { doc.mFileTransfer = true; }
    ~DxfTransferMark() { mDoc.mFileTransfer = mBefore; }
    DxfTransferMark(const DxfTransferMark&) = delete;
    DxfTransferMark& operator=(const DxfTransferMark&) = delete;

private:
    CDocInfo& mDoc;
    bool mBefore;
};

} // namespace qvx
