/*
 * Keeps records in a doubly linked list and raw data in a growing byte blob that is used through
 * cursors. The typed blob functions all come down to DwgKitBlobWrite, which appends, and
 * DwgKitBlobRead, which copies out and moves the cursor. Values are plain memory copies with no
 * type marks of their own, so a reader must ask for the same types in the same order as the
 * writer. A cursor only points to its blob and must not be used once that is freed. Blob reads and
 * writes return 1 or 0, while list functions report errors as negative numbers.
 */
#include "dwgkit/core/DwgKitBlob.h"

#include "dwgkit/core/DwgKitContext.h"

#include <algorithm>

DwgKitRecordList* DwgKitListNew() { return new DwgKitRecordList(); }

uint32_t DwgKitListCount(const DwgKitRecordList* list) { return list ? list->count : 0; }

DwgKitListNode* DwgKitListFirst(const DwgKitRecordList* list) { return list ? list->first : nullptr; }

DwgKitListNode* DwgKitListLast(const DwgKitRecordList* list) { return list ? list->last : nullptr; }

DwgKitListNode* DwgKitListCurrent(const DwgKitRecordList* list) { return list ? list->current : nullptr; }

int DwgKitListRewind(DwgKitRecordList* list)
{
    if (!list)
        return -1;
    list->current = list->first;
    return 0;
}

// A null node is accepted and leaves the list without a current node; a node of another list gives
// -1 and changes nothing.
int DwgKitListSetCurrent(DwgKitRecordList* list, DwgKitListNode* node)
{
    if (node && node->owner != list)
        return -1;
    list->current = node;
    return 0;
}

// Stepping past the last node makes current null, and further calls keep it so; DwgKitListRewind
// starts over.
int DwgKitListAdvance(DwgKitRecordList* list)
{
    if (list->current)
        list->current = list->current->next;
    return 0;
}

// A null after means the front. The first node of an empty list also becomes current; later
// insertions leave current alone. The list takes over the node and deletes it in
// DwgKitListFreeNodes, so it must come from new and be in no other list: its old links are
// overwritten, not undone.
int DwgKitListInsertAfter(DwgKitRecordList* list, DwgKitListNode* after, DwgKitListNode* node)
{
    if (!list)
        return -1;
    if (after && after->owner != list)
        return -2;
    node->owner = list;
    if (!list->first) {
        node->prev = node->next = nullptr;
        list->first = list->last = list->current = node;
    } else if (after) {
        // The node takes over the successor before after->next changes; otherwise the rest of the
        // list would be lost.
        node->prev = after;
        node->next = after->next;
        if (after->next)
            after->next->prev = node;
        else
            list->last = node;
        after->next = node;
    } else {
        node->prev = nullptr;
        node->next = list->first;
        list->first->prev = node;
        list->first = node;
    }
    ++list->count;
    return 1;
}

int DwgKitListInsertBefore(DwgKitRecordList* list, DwgKitListNode* before, DwgKitListNode* node)
{
    if (before && before->owner != list)
        return -2;
    // For the first node, prev is null, which DwgKitListInsertAfter takes as the front. A null
    // before means the end, so last is passed instead.
    return DwgKitListInsertAfter(list, before ? before->prev : list->last, node);
}

int DwgKitListInsertEnd(DwgKitRecordList* list, DwgKitListNode* node) { return DwgKitListInsertAfter(list, list->last, node); }

int DwgKitListInsertFront(DwgKitRecordList* list, DwgKitListNode* node) { return DwgKitListInsertAfter(list, nullptr, node); }

int DwgKitListAppendNode(DwgKitRecordList* list, DwgKitListNode* node)
{
    DwgKitListInsertEnd(list, node);
    return 1;
}

// Unlinks without deleting, so the caller owns the returned node. A node that is not in this list
// gives null.
DwgKitListNode* DwgKitListRemoveNode(DwgKitRecordList* list, DwgKitListNode* node)
{
    if (!list || !node || node->owner != list || list->count == 0)
        return nullptr;
    if (node->prev)
        node->prev->next = node->next;
    else
        list->first = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        list->last = node->prev;
    // Current moves to the successor, so a loop can remove the current node and go on. This must
    // come before node->next is cleared.
    if (list->current == node)
        list->current = node->next;
    --list->count;
    node->next = node->prev = nullptr;
    node->owner = nullptr;
    return node;
}

void DwgKitListFreeNodes(DwgKitRecordList* list)
{
    if (!list)
        return;
    DwgKitListNode* n = list->first;
    while (n) {
        // Read before the delete, which takes the node's links with it.
        DwgKitListNode* next = n->next;
        delete n;
        n = next;
    }
    list->first = list->last = list->current = nullptr;
    list->count = 0;
}

void DwgKitListFree(DwgKitRecordList* list)
{
    DwgKitListFreeNodes(list);
    delete list;
}

DwgKitBlob* DwgKitBlobNew() { return new DwgKitBlob(); }

int DwgKitBlobFree(DwgKitBlob* blob)
{
    if (!blob)
        return 0;
    delete blob;
    return 1;
}

DwgKitBlob* DwgKitBlobCopy(const DwgKitBlob* blob)
{
    if (!blob)
        return nullptr;
    return new DwgKitBlob(*blob);
}

uint32_t DwgKitBlobLength(const DwgKitBlob* blob) { return blob ? static_cast<uint32_t>(blob->bytes.size()) : 0; }

DwgKitBlobCursor* DwgKitBlobOpenWrite(DwgKitBlob* blob)
{
    if (!blob)
        return nullptr;
    blob->bytes.clear();
    return new DwgKitBlobCursor{blob, 0, true};
}

DwgKitBlobCursor* DwgKitBlobOpenAppend(DwgKitBlob* blob)
{
    if (!blob)
        return nullptr;
    return new DwgKitBlobCursor{blob, blob->bytes.size(), true};
}

// Appends at the blob's end wherever the cursor stands: with 10 bytes and the cursor at 4, two new
// bytes land at 10 and 11 and the position becomes 12. Changing existing bytes takes
// DwgKitBlobPatch.
int DwgKitBlobWrite(DwgKitBlobCursor* c, const void* bytes, size_t n)
{
    if (!c || !c->blob)
        return 0;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    c->blob->bytes.insert(c->blob->bytes.end(), p, p + n);
    c->pos = c->blob->bytes.size();
    return 1;
}

int DwgKitBlobWriteByte(DwgKitBlobCursor* c, uint8_t byte) { return DwgKitBlobWrite(c, &byte, 1); }

int DwgKitBlobCloseWrite(DwgKitBlobCursor* c) { return DwgKitBlobClose(c); }

DwgKitBlobCursor* DwgKitBlobOpenRead(DwgKitBlob* blob)
{
    if (!blob)
        return nullptr;
    return new DwgKitBlobCursor{blob, 0, false};
}

int DwgKitBlobRewind(DwgKitBlobCursor* c)
{
    c->pos = 0;
    c->writing = false;
    return 1;
}

// Reads all n bytes or none; on failure the position and the output stay as they were.
int DwgKitBlobRead(DwgKitBlobCursor* c, void* out, size_t n)
{
    if (!c || !c->blob)
        return 0;
    const auto& b = c->blob->bytes;
    // The position is tested first so that the unsigned subtraction cannot wrap, and comparing the
    // remainder with n avoids an overflow in pos + n.
    if (c->pos >= b.size() || b.size() - c->pos < n)
        return 0;
    if (n)
        std::memcpy(out, b.data() + c->pos, n);
    c->pos += n;
    return 1;
}

int DwgKitBlobReadByte(DwgKitBlobCursor* c, uint8_t* out) { return DwgKitBlobRead(c, out, 1); }

int DwgKitBlobClose(DwgKitBlobCursor* c)
{
    if (!c)
        return 0;
    delete c;
    return 1;
}

uint32_t DwgKitBlobSize(const DwgKitBlobCursor* c) { return c && c->blob ? static_cast<uint32_t>(c->blob->bytes.size()) : 0; }

uint32_t DwgKitBlobTell(const DwgKitBlobCursor* c) { return c ? static_cast<uint32_t>(c->pos) : 0; }

int DwgKitBlobSeek(DwgKitBlobCursor* c, uint32_t offset)
{
    if (!c || !c->blob || offset > c->blob->bytes.size())
        return 0;
    c->pos = offset;
    return 1;
}

// Overwrites in place and never grows the blob, so a value known only later can be filled in
// afterwards. In a blob of 10 bytes, offset 8 accepts 2 bytes and refuses 3.
int DwgKitBlobPatch(DwgKitBlob* blob, uint32_t offset, const void* bytes, size_t n)
{
    if (!blob || offset > blob->bytes.size() || blob->bytes.size() - offset < n)
        return 0;
    std::memcpy(blob->bytes.data() + offset, bytes, n);
    return 1;
}

int DwgKitBlobWriteCountedString(DwgKitBlobCursor* c, const char* text)
{
    size_t n = std::strlen(text);
    // The length is stored as a signed 16-bit number, so longer text is cut at 32767 bytes. No
    // terminator is stored.
    if (n > 32767)
        n = 32767;
    return DwgKitBlobWriteShort(c, static_cast<int16_t>(n)) && DwgKitBlobWrite(c, text, n);
}

int DwgKitBlobReadCountedString(DwgKitBlobCursor* c, char* buffer, int size)
{
    int16_t length = 0;
    if (!DwgKitBlobReadShort(c, &length))
        return 0;
    if (length < 0 || length > size) {
        DwgKitCallFatal(5);
        return 0;
    }
    if (!DwgKitBlobRead(c, buffer, static_cast<size_t>(length)))
        return 0;
    buffer[length] = 0;
    return 1;
}

// An empty line returns 1 with an empty string; 0 means that nothing is left or there is no blob.
// At most size - 1 characters are kept, but the loop still runs to the line's end, so the next
// call starts on a new line.
int DwgKitBlobReadLine(DwgKitBlobCursor* c, char* buffer, size_t size)
{
    if (!c || !c->blob || c->pos >= c->blob->bytes.size())
        return 0;
    const auto& b = c->blob->bytes;
    size_t n = 0;
    while (c->pos < b.size() && b[c->pos] != '\r' && b[c->pos] != '\n') {
        if (n + 1 < size)
            buffer[n++] = static_cast<char>(b[c->pos]);
        ++c->pos;
    }
    if (c->pos < b.size()) {
        uint8_t end = b[c->pos++];
        // Two different end characters count as one line end and two equal ones as two: CR LF is
        // swallowed whole, while LF LF leaves an empty line for the next call.
        if (c->pos < b.size() && (b[c->pos] == '\r' || b[c->pos] == '\n') && b[c->pos] != end)
            ++c->pos;
    }
    if (size)
        buffer[n] = 0;
    return 1;
}

int DwgKitBlobWriteText(DwgKitBlobCursor* c, const char* text)
{
    if (!c) {
        DwgKitSetError(162);
        return 0;
    }
    return DwgKitBlobWrite(c, text, std::strlen(text));
}

int DwgKitBlobWriteTextLine(DwgKitBlobCursor* c, const char* text)
{
    return DwgKitBlobWriteText(c, text) && DwgKitBlobWrite(c, "\r\n", 2);
}

int DwgKitBlobWriteShort(DwgKitBlobCursor* c, int16_t v) { return DwgKitBlobWrite(c, &v, 2); }
int DwgKitBlobWriteLong(DwgKitBlobCursor* c, int32_t v) { return DwgKitBlobWrite(c, &v, 4); }
int DwgKitBlobWriteDouble(DwgKitBlobCursor* c, double v) { return DwgKitBlobWrite(c, &v, 8); }
int DwgKitBlobWritePoint2(DwgKitBlobCursor* c, const DwgKitPoint2& p)
{
    // The writers that check for a null cursor set error 162 and the readers 161; DwgKitBlobWrite
    // and DwgKitBlobRead return 0 without setting one.
    if (!c) {
        DwgKitSetError(162);
        return 0;
    }
    return DwgKitBlobWrite(c, &p, 16);
}
int DwgKitBlobWritePoint3(DwgKitBlobCursor* c, const DwgKitPoint3& p) { return DwgKitBlobWrite(c, &p, 24); }
int DwgKitBlobWriteHandle(DwgKitBlobCursor* c, const DwgKitHandle& h)
{
    if (!c) {
        DwgKitSetError(162);
        return 0;
    }
    return DwgKitBlobWrite(c, h.b, 8);
}
int DwgKitBlobWriteHandleRef(DwgKitBlobCursor* c, const DwgKitHandleRef& h)
{
    return DwgKitBlobWriteHandle(c, h.handle) && DwgKitBlobWriteByte(c, h.kind);
}

// Clears the value first, so a failed read leaves 0, as in DwgKitBlobReadLong. The double and
// point readers leave their output untouched.
int DwgKitBlobReadShort(DwgKitBlobCursor* c, int16_t* v)
{
    *v = 0;
    return DwgKitBlobRead(c, v, 2);
}
int DwgKitBlobReadLong(DwgKitBlobCursor* c, int32_t* v)
{
    *v = 0;
    return DwgKitBlobRead(c, v, 4);
}
int DwgKitBlobReadDouble(DwgKitBlobCursor* c, double* v) { return DwgKitBlobRead(c, v, 8); }
int DwgKitBlobReadPoint2(DwgKitBlobCursor* c, DwgKitPoint2* p) { return DwgKitBlobRead(c, p, 16); }
int DwgKitBlobReadPoint3(DwgKitBlobCursor* c, DwgKitPoint3* p) { return DwgKitBlobRead(c, p, 24); }
int DwgKitBlobReadHandle(DwgKitBlobCursor* c, DwgKitHandle* h)
{
    if (!c) {
        DwgKitSetError(161);
        return 0;
    }
    return DwgKitBlobRead(c, h->b, 8);
}
int DwgKitBlobReadHandleRef(DwgKitBlobCursor* c, DwgKitHandleRef* h)
{
    return DwgKitBlobReadHandle(c, &h->handle) && DwgKitBlobReadByte(c, &h->kind);
}

int DwgKitBlobWriteDicItem(DwgKitBlobCursor* c, const DwgKitDicItem& item)
{
    if (!c) {
        DwgKitSetError(162);
        return 0;
    }
    // An item always takes 72 bytes: 64 for the name, whatever its length, and 8 for the handle.
    return DwgKitBlobWrite(c, item.name, 64) && DwgKitBlobWrite(c, item.handle.b, 8);
}

int DwgKitBlobReadDicItem(DwgKitBlobCursor* c, DwgKitDicItem* item)
{
    if (!c) {
        DwgKitSetError(161);
        return 0;
    }
    if (!DwgKitBlobRead(c, item->name, 64) || !DwgKitBlobRead(c, item->handle.b, 8))
        return 0;
    // The stored name may fill all 64 bytes, so the last one is made a terminator.
    item->name[63] = 0;
    return 1;
}

namespace {

enum class GroupKind { Text, Point, Real, Short, Long, Binary, Handle, NoValue, Unknown };

// Writer and reader both take an item's layout from here, as the code is the only type mark
// stored. A point keeps x, y and z under one code, so 20 to 39 are Unknown. The writing flag
// matters only for 1009, which is written as a bare code but is Unknown when read.
GroupKind KindOfGroup(int code, bool writing)
{
    if ((code >= 0 && code <= 9) || code == 100 || code == 102 || (code >= 300 && code <= 309) ||
        (code >= 999 && code <= 1008)) {
        if (writing && code == 1009)
            return GroupKind::NoValue;
        return GroupKind::Text;
    }
    if (code >= 10 && code <= 19)
        return GroupKind::Point;
    if ((code >= 40 && code <= 59) || (code >= 140 && code <= 147) || (code >= 1010 && code <= 1059))
        return GroupKind::Real;
    if ((code >= 60 && code <= 79) || (code >= 170 && code <= 175) || (code >= 1060 && code <= 1070))
        return GroupKind::Short;
    if ((code >= 90 && code <= 99) || code == 1071)
        return GroupKind::Long;
    if (code >= 310 && code <= 319)
        return GroupKind::Binary;
    if (code >= 320 && code <= 369)
        return GroupKind::Handle;
    if (writing && code == 1009)
        return GroupKind::NoValue;
    return GroupKind::Unknown;
}

} // namespace

int DwgKitBlobWriteGroupItem(DwgKitBlobCursor* c, const DwgKitGroupItem& item)
{
    if (!c) {
        DwgKitSetError(162);
        return 0;
    }
    // Decided before anything is written, so a refused code leaves the blob unchanged.
    GroupKind kind = KindOfGroup(item.code, true);
    if (kind == GroupKind::Unknown) {
        DwgKitSetError(165);
        return 0;
    }
    if (!DwgKitBlobWriteShort(c, item.code))
        return 0;
    switch (kind) {
    case GroupKind::Text: {
        // Text goes out as a 2-byte length, the byte 0xC0 and the characters: with its code, AB
        // takes 2 + 2 + 1 + 2 = 7 bytes. strnlen keeps the count inside the array even without a
        // terminator.
        size_t n = strnlen(item.text, sizeof(item.text) - 1);
        return DwgKitBlobWriteShort(c, static_cast<int16_t>(n)) && DwgKitBlobWriteByte(c, 0xC0) &&
               DwgKitBlobWrite(c, item.text, n);
    }
    case GroupKind::Point: return DwgKitBlobWritePoint3(c, item.point);
    case GroupKind::Real: return DwgKitBlobWriteDouble(c, item.real);
    case GroupKind::Short: return DwgKitBlobWriteShort(c, item.i16);
    case GroupKind::Long: return DwgKitBlobWriteLong(c, item.i32);
    case GroupKind::Binary:
        return DwgKitBlobWriteByte(c, item.binaryLength) && DwgKitBlobWrite(c, item.binary, item.binaryLength);
    case GroupKind::Handle: return DwgKitBlobWriteHandle(c, item.handle);
    default: return 1;
    }
}

// A failure part way leaves the cursor behind the pieces already read, so a caller that wants to
// try again must seek back itself.
int DwgKitBlobReadGroupItem(DwgKitBlobCursor* c, DwgKitGroupItem* item)
{
    if (!c) {
        DwgKitSetError(161);
        return 0;
    }
    if (!DwgKitBlobReadShort(c, &item->code))
        return 0;
    switch (KindOfGroup(item->code, false)) {
    case GroupKind::Text: {
        int16_t n = 0;
        uint8_t marker = 0;
        if (!DwgKitBlobReadShort(c, &n) || !DwgKitBlobReadByte(c, &marker))
            return 0;
        // One place in the array is kept for the terminator, so a length equal to its size is
        // refused too.
        if (n < 0 || static_cast<size_t>(n) >= sizeof(item->text)) {
            DwgKitCallFatal(5);
            return 0;
        }
        if (!DwgKitBlobRead(c, item->text, static_cast<size_t>(n)))
            return 0;
        item->text[n] = 0;
        return 1;
    }
    case GroupKind::Point: return DwgKitBlobReadPoint3(c, &item->point);
    case GroupKind::Real: return DwgKitBlobReadDouble(c, &item->real);
    case GroupKind::Short: return DwgKitBlobReadShort(c, &item->i16);
    case GroupKind::Long: return DwgKitBlobReadLong(c, &item->i32);
    case GroupKind::Binary:
        return DwgKitBlobReadByte(c, &item->binaryLength) && DwgKitBlobRead(c, item->binary, item->binaryLength);
    case GroupKind::Handle: return DwgKitBlobReadHandle(c, &item->handle);
    // Without a known kind the size of the value is unknown too, so the item cannot be skipped.
    default: DwgKitSetError(164); return 0;
    }
}

namespace {

// Gives the number of value bytes to store. Only 1000 and 1004 vary with the content; a code not
// listed gets 0 and is written as a head alone.
int EedValueLength(const DwgKitEedItem& item)
{
    switch (item.code) {
    case 1000: return static_cast<int>(strnlen(item.Text(), sizeof(item.value) - 1));
    case 1001:
    case 1003:
    case 1005: return 8;
    case 1002: return 1;
    case 1004: return std::clamp<int>(item.length, 0, 255);
    case 1010:
    case 1011:
    case 1012:
    case 1013: return 24;
    case 1040:
    case 1041:
    case 1042: return 8;
    case 1070: return 2;
    case 1071: return 4;
    default: return 0;
    }
}

} // namespace

// Writes an 8-byte head, with the code in bytes 0 and 1, the length in 2 and 3 and zeros after
// them, then the value: a 1070 item takes 8 + 2 = 10 bytes.
int DwgKitBlobWriteEedItem(DwgKitBlobCursor* c, DwgKitEedItem* item)
{
    int n = EedValueLength(*item);
    uint8_t head[8] = {};
    int16_t len = static_cast<int16_t>(n);
    std::memcpy(head, &item->code, 2);
    std::memcpy(head + 2, &len, 2);
    return DwgKitBlobWrite(c, head, 8) && DwgKitBlobWrite(c, item->value, static_cast<size_t>(n));
}

int DwgKitBlobReadEedItem(DwgKitBlobCursor* c, DwgKitEedItem* item)
{
    uint8_t head[8];
    if (!DwgKitBlobRead(c, head, 8))
        return 0;
    int16_t len;
    std::memcpy(&item->code, head, 2);
    std::memcpy(&len, head + 2, 2);
    if (len < 0 || len > 255)
        return 0;
    // Cleared whole, so nothing of an earlier item remains behind a shorter value.
    std::memset(item->value, 0, sizeof(item->value));
    if (!DwgKitBlobRead(c, item->value, static_cast<size_t>(len)))
        return 0;
    // Only 1004 needs its length kept; EedValueLength finds the others from the code or the text.
    item->length = item->code == 1004 ? len : 0;
    return 1;
}
