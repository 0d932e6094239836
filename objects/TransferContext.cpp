/*
 * Gives readers and writers the transfer context their archive carries, with a fallback for an
 * archive without one.
 */
#include "objects/TransferContext.h"

namespace qvx {

void TransferContext::Drop(CObject* object)
{
    // A null object passes through harmlessly and is not listed.
    std::unique_ptr<CObject> owned(object); // freed here if the list cannot grow
    if (owned != nullptr)
        mDropped.push_back(std::move(owned));
}

TransferContext* TransferOf(const CArchive& ar)
{
    return ar.GetContext<TransferContext>();
}

IDocumentModel* DocumentOf(const CArchive& ar)
{
    const TransferContext* transfer = TransferOf(ar);
    return transfer != nullptr ? transfer->mDocument : nullptr;
}

int FileVersionOf(const CArchive& ar)
{
    // Without a context the data counts as current, so readers take no branch meant for older
    // files.
    const TransferContext* transfer = TransferOf(ar);
    return transfer != nullptr ? transfer->mFileVersion : kCurrentFileVersion;
}

int ExportVersionOf(const CArchive& ar)
{
    const TransferContext* transfer = TransferOf(ar);
    return transfer != nullptr ? transfer->mExportVersion : 0;
}

void DropReadObject(CArchive& ar, CObject* object)
{
    if (TransferContext* transfer = TransferOf(ar))
        transfer->Drop(object);
    else
        delete object;
}

} // namespace qvx
