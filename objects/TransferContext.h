#pragma once
// What the readers and writers of one document transfer share, carried by the archive: the document,
// the version of the file read or of the older release written, what reading groups notes on the way,
// the objects dropped while reading and what was refused. Every transfer has its own, so documents
// read at the same time on different threads share nothing.

#include "objects/FileVersion.h"
#include "platform/core/CArchive.h"

#include <memory>
#include <vector>

class IDocumentModel;
class WZObject;

namespace qvx {

// What reading the groups of a document notes on the way.
struct GroupReadState {
    int depth = 0;              // groups being read now
    int maxDepth = 0;           // deepest nesting of the current top-level group
    bool nestingReduced = false;
    int numbers[3] = {0, 0, 0}; // object numbers of the last objects read, newest first
    int sequence = 0;           // the top-level object being read
};

class TransferContext : public CArchiveContext {
public:
    explicit TransferContext(IDocumentModel* document = nullptr) : mDocument(document) {}
    TransferContext(const TransferContext&) = delete;
    TransferContext& operator=(const TransferContext&) = delete;

    // Objects dropped while reading (handles, empty groups, objects whose data failed) live until the
    // transfer is done: the archive's table of objects read still points at them.
    void Drop(CObject* object);
    void ReleaseDropped() { mDropped.clear(); }

    IDocumentModel* mDocument;
    int mFileVersion = kCurrentFileVersion;
    // The file version of the older release being written (119, 191, 225), else 0.
    int mExportVersion = 0;
    // Off for files before version 230: their line styles 1 to 4 are one lower.
    bool mStyleNumbering = true;
    GroupReadState mGroups;
    // The groups whose members are being read, outermost first, and the object being read: where a
    // missing texture file is reported for.
    std::vector<const WZObject*> mGroupsBeingRead;
    const WZObject* mObjectBeingRead = nullptr;
    bool mReadingSavedMeshes = false;
    // Labels of version-128 files written without their reserved bytes: one label read the next
    // one's flag word, whose low byte is held for that label; no later label reads reserved bytes.
    bool mSymbolLookAhead = false;
    BYTE mSymbolHeldByte = 0;
    int mMissingTextureFiles = 0;
    // The top-level objects read with a reference to a missing texture file, each once.
    std::vector<const WZObject*> mObjectsWithErrors;
    // What the user is told when reading refused the file; empty when the usual error text does.
    CString mRefusal;

private:
    std::vector<std::unique_ptr<CObject>> mDropped;
};

// The transfer context an archive carries, or null.
TransferContext* TransferOf(const CArchive& ar);
// The document of the transfer, or null.
IDocumentModel* DocumentOf(const CArchive& ar);
// The version of the file being read; the current one without a context.
int FileVersionOf(const CArchive& ar);
// The older release being written (119, 191, 225), else 0.
int ExportVersionOf(const CArchive& ar);
// Keeps an object dropped while reading until the transfer is done; without a context it goes at once.
void DropReadObject(CArchive& ar, CObject* object);

// Lends an archive a context for a scope and gives the previous one back.
class ArchiveContextScope {
public:
    ArchiveContextScope(CArchive& ar, CArchiveContext& context)
        : mArchive(ar), mPrevious(ar.GetContext<CArchiveContext>())
    {
        ar.SetContext(&context);
    }
    ~ArchiveContextScope() { mArchive.SetContext(mPrevious); }
    ArchiveContextScope(const ArchiveContextScope&) = delete;
    ArchiveContextScope& operator=(const ArchiveContextScope&) = delete;

private:
    CArchive& mArchive;
    CArchiveContext* mPrevious;
};

} // namespace qvx
