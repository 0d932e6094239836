// Record lists (doubly linked lists of records with a current node) and blobs (byte streams read
// and written through cursors), plus the items stored in blobs.
#pragma once

#include "dwgkit/core/DwgKitTypes.h"

#include <cstdint>
#include <vector>

struct DwgKitRecordList;

// Every stored record begins with this link.
struct DwgKitListNode {
    // There is one set of links per record, so a record can sit in only one list at a time.
    // Copying a record copies these pointers too, and the copy then still refers to the original's
    // neighbours and list until they are reset.
    DwgKitListNode* next = nullptr;
    DwgKitListNode* prev = nullptr;
    DwgKitRecordList* owner = nullptr;
    // Virtual so that deleting a record through a DwgKitListNode pointer runs the derived
    // destructor. It does not touch the neighbours or the list's count, so a single node has to be
    // unlinked before it is deleted.
    virtual ~DwgKitListNode() = default;
};

// The pointers are raw and the struct has no destructor of its own, so destroying a list object by
// itself frees no nodes. A new list has count 0 and all three pointers null.
struct DwgKitRecordList {
    uint32_t count = 0;
    DwgKitListNode* first = nullptr;
    // The walking position lives in the list, not in the caller, so everyone who walks the same
    // list shares it. A nested walk has to save this node and put it back afterwards.
    DwgKitListNode* current = nullptr;
    DwgKitListNode* last = nullptr;
};

DwgKitRecordList* DwgKitListNew();
uint32_t DwgKitListCount(const DwgKitRecordList* list);
DwgKitListNode* DwgKitListFirst(const DwgKitRecordList* list);
DwgKitListNode* DwgKitListLast(const DwgKitRecordList* list);
DwgKitListNode* DwgKitListCurrent(const DwgKitRecordList* list);
int DwgKitListRewind(DwgKitRecordList* list);
int DwgKitListSetCurrent(DwgKitRecordList* list, DwgKitListNode* node);
int DwgKitListAdvance(DwgKitRecordList* list);
// Inserts one node after the given node (null: at the front); the current node is kept.
int DwgKitListInsertAfter(DwgKitRecordList* list, DwgKitListNode* after, DwgKitListNode* node);
int DwgKitListInsertBefore(DwgKitRecordList* list, DwgKitListNode* before, DwgKitListNode* node);
int DwgKitListInsertEnd(DwgKitRecordList* list, DwgKitListNode* node);
int DwgKitListInsertFront(DwgKitRecordList* list, DwgKitListNode* node);
int DwgKitListAppendNode(DwgKitRecordList* list, DwgKitListNode* node);
// Unlinks one node; the current node moves on to its successor when it was the node removed.
DwgKitListNode* DwgKitListRemoveNode(DwgKitRecordList* list, DwgKitListNode* node);
void DwgKitListFreeNodes(DwgKitRecordList* list);
void DwgKitListFree(DwgKitRecordList* list);

constexpr uint16_t kDwgKitBlobMark = 0x1278;
constexpr size_t kDwgKitBlobPage = 4096;

// The length is not stored separately: it is the size of the byte vector.
struct DwgKitBlob {
    uint16_t mark = kDwgKitBlobMark;
    std::vector<uint8_t> bytes;
};

// A cursor refers to its blob without owning it, so the blob must outlive the cursor. Each cursor
// has its own position, and because that is an offset and not a pointer, it stays meaningful when
// the byte vector reallocates as it grows.
struct DwgKitBlobCursor {
    DwgKitBlob* blob = nullptr;
    size_t pos = 0;
    bool writing = false;
};

DwgKitBlob* DwgKitBlobNew();
int DwgKitBlobFree(DwgKitBlob* blob);
DwgKitBlob* DwgKitBlobCopy(const DwgKitBlob* blob);
uint32_t DwgKitBlobLength(const DwgKitBlob* blob);
DwgKitBlobCursor* DwgKitBlobOpenWrite(DwgKitBlob* blob);
DwgKitBlobCursor* DwgKitBlobOpenAppend(DwgKitBlob* blob);
int DwgKitBlobWrite(DwgKitBlobCursor* c, const void* bytes, size_t n);
int DwgKitBlobWriteByte(DwgKitBlobCursor* c, uint8_t byte);
int DwgKitBlobCloseWrite(DwgKitBlobCursor* c);
DwgKitBlobCursor* DwgKitBlobOpenRead(DwgKitBlob* blob);
int DwgKitBlobRewind(DwgKitBlobCursor* c);
int DwgKitBlobRead(DwgKitBlobCursor* c, void* out, size_t n);
int DwgKitBlobReadByte(DwgKitBlobCursor* c, uint8_t* out);
int DwgKitBlobClose(DwgKitBlobCursor* c);
uint32_t DwgKitBlobSize(const DwgKitBlobCursor* c);
uint32_t DwgKitBlobTell(const DwgKitBlobCursor* c);
int DwgKitBlobSeek(DwgKitBlobCursor* c, uint32_t offset);
int DwgKitBlobPatch(DwgKitBlob* blob, uint32_t offset, const void* bytes, size_t n);
int DwgKitBlobWriteCountedString(DwgKitBlobCursor* c, const char* text);
int DwgKitBlobReadCountedString(DwgKitBlobCursor* c, char* buffer, int size);
int DwgKitBlobReadLine(DwgKitBlobCursor* c, char* buffer, size_t size);
int DwgKitBlobWriteText(DwgKitBlobCursor* c, const char* text);
int DwgKitBlobWriteTextLine(DwgKitBlobCursor* c, const char* text);

int DwgKitBlobWriteShort(DwgKitBlobCursor* c, int16_t v);
int DwgKitBlobWriteLong(DwgKitBlobCursor* c, int32_t v);
int DwgKitBlobWriteDouble(DwgKitBlobCursor* c, double v);
int DwgKitBlobWritePoint2(DwgKitBlobCursor* c, const DwgKitPoint2& p);
int DwgKitBlobWritePoint3(DwgKitBlobCursor* c, const DwgKitPoint3& p);
int DwgKitBlobWriteHandle(DwgKitBlobCursor* c, const DwgKitHandle& h);
int DwgKitBlobWriteHandleRef(DwgKitBlobCursor* c, const DwgKitHandleRef& h);
int DwgKitBlobReadShort(DwgKitBlobCursor* c, int16_t* v);
int DwgKitBlobReadLong(DwgKitBlobCursor* c, int32_t* v);
int DwgKitBlobReadDouble(DwgKitBlobCursor* c, double* v);
int DwgKitBlobReadPoint2(DwgKitBlobCursor* c, DwgKitPoint2* p);
int DwgKitBlobReadPoint3(DwgKitBlobCursor* c, DwgKitPoint3* p);
int DwgKitBlobReadHandle(DwgKitBlobCursor* c, DwgKitHandle* h);
int DwgKitBlobReadHandleRef(DwgKitBlobCursor* c, DwgKitHandleRef* h);

// A dictionary entry: name and the entry's object handle.
struct DwgKitDicItem {
    // Room for 63 characters and the terminating zero.
    char name[64] = {};
    DwgKitHandle handle;
};
int DwgKitBlobWriteDicItem(DwgKitBlobCursor* c, const DwgKitDicItem& item);
int DwgKitBlobReadDicItem(DwgKitBlobCursor* c, DwgKitDicItem* item);

// One group-coded value of an extended record.
struct DwgKitGroupItem {
    // Each kind of value has its own member instead of sharing a union, so filling one leaves the
    // others as they were. When an item is reused, members from the previous value are still
    // there.
    int16_t code = 0;
    // One byte holds at most 255, so a length stored here stays within the 256 bytes of binary.
    uint8_t binaryLength = 0;
    char text[kDwgKitTextSize] = {};
    DwgKitPoint3 point;
    double real = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    uint8_t binary[256] = {};
    DwgKitHandle handle;
};
int DwgKitBlobWriteGroupItem(DwgKitBlobCursor* c, const DwgKitGroupItem& item);
int DwgKitBlobReadGroupItem(DwgKitBlobCursor* c, DwgKitGroupItem* item);

// One extended-data item (group codes 1000-1071).
struct DwgKitEedItem {
    int16_t code = 0;
    int16_t length = 0;
    // Text, handle and reals all start at byte 0 and share this storage, so setting one overwrites
    // the others. For example, SetHandle replaces the same 8 bytes that Real(0) reads.
    uint8_t value[256] = {};

    // Points into the item itself, so the result is valid only while the item lives and changes
    // when the value is overwritten.
    const char* Text() const { return reinterpret_cast<const char*>(value); }
    DwgKitHandle Handle() const
    {
        DwgKitHandle h;
        std::memcpy(h.b, value, 8);
        return h;
    }
    void SetHandle(const DwgKitHandle& h) { std::memcpy(value, h.b, 8); }
    // Reads the i-th group of 8 bytes: Real(2) takes bytes 16 to 23. The index must be 0 to 31 to
    // stay inside value, and it is not checked here. The bytes are copied because value is not
    // guaranteed to be aligned for a double.
    double Real(int i = 0) const
    {
        double v;
        std::memcpy(&v, value + 8 * i, 8);
        return v;
    }
    // Like SetHandle, this changes only the value bytes; code and length remain the caller's job.
    void SetReal(double v, int i = 0) { std::memcpy(value + 8 * i, &v, 8); }
};
int DwgKitBlobReadEedItem(DwgKitBlobCursor* c, DwgKitEedItem* item);
int DwgKitBlobWriteEedItem(DwgKitBlobCursor* c, DwgKitEedItem* item);
