/*
 * Reads the objects of a DXF file into an object record and its data, one object per call. The
 * peek names the type of the next object without consuming it; the dictionary, group and class
 * readers then read it through one shared loop, which keeps the common groups and hands the rest
 * to a small function for the type. The value of the current group sits in the drawing's reader
 * state and is overwritten by the next read. A reader starts on the object's group 0 and, when it
 * ends at the next one, leaves that unread. The class reader answers 1 for an object read, 0 for a
 * failure and -1 for one passed over.
 */
#include "dwgkit/dxf/DxfReader.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfFieldObjects.h"
#include "dwgkit/dxf/DxfProxyStream.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Handles are packed back to back, 8 bytes each, and the blob is made with the first one, so a
// null blob means an empty list.
void AppendHandle(DwgKitBlob*& blob, const DwgKitHandle& h)
{
    if (!blob)
        blob = DwgKitBlobNew();
    blob->bytes.insert(blob->bytes.end(), h.b, h.b + 8);
}

// Reads an object's groups up to the next group 0. The handle, reactors and extension dictionary go
// to the common record; every other group goes to `store` (with whether a subclass marker was seen).
template <class Store>
int ReadObject(DwgKitDrawing* d, DwgKitObjectRecord* o, uint8_t* hasXdata, Store store)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    // The extended data gathered for the previous object must not run into this one.
    s.xdata.clear();
    if (hasXdata)
        *hasXdata = 0;
    // The object's own group 0 is taken here, which is why callers that look ahead seek back to it
    // first.
    if (!DwgKitDxfReadGroup(d) || s.code != 0)
        return 0;
    bool subclassSeen = false;
    while (true) {
        size_t before = s.pos;
        // Errors 297 and 298 fail the object. When reading stops with another last error, the
        // groups gathered so far count as the whole object.
        if (!DwgKitDxfReadGroup(d))
            return DwgKitLastError() == 297 || DwgKitLastError() == 298 ? 0 : 1;
        int code = s.code;
        if (code == 0) {
            // This group 0 opens the next object or ends the section, so it is put back for the
            // next call.
            DwgKitDxfSeek(d, before);
            return 1;
        }
        // Extended data is taken out here and does not reach the store; the flag turns 1 once a
        // group of it is accepted.
        if (code >= 1000) {
            if (DwgKitDxfAddXdataGroup(d, code) && hasXdata)
                *hasXdata = 1;
            continue;
        }
        // Only a 5 ahead of the first subclass marker is the object's handle. After the marker it
        // belongs to the class: the sortents table has its sort handles under 5.
        if (code == 5 && !subclassSeen) {
            o->handle = s.handle;
            continue;
        }
        if (code == 102 && s.value == "{ACAD_REACTORS") {
            // Inside the braces a 330 is a reactor, so the list is read by a loop of its own that
            // also takes the closing 102.
            while (DwgKitDxfReadGroup(d) && s.code != 102 && s.code != 0)
                if (s.code == 330) {
                    AppendHandle(o->reactors, s.handle);
                    ++o->reactorCount;
                }
            continue;
        }
        if (code == 102 && s.value == "{ACAD_XDICTIONARY") {
            while (DwgKitDxfReadGroup(d) && s.code != 102 && s.code != 0)
                if (s.code == 360)
                    o->xdictionary = s.handle;
            continue;
        }
        // The braces of other such lists are dropped, while the groups between them are handled
        // like groups outside a list.
        if (code == 102)
            continue;
        if (code == 100)
            subclassSeen = true;
        // A 330 ahead of the first marker is dropped. Without this, the classes that collect 330
        // groups, such as the id buffer, would take it as one of their ids.
        if (code == 330 && !subclassSeen)
            continue;
        store(code);
    }
}

// Objects that some writers leave out of the class list. Passed over, they would leave the
// dictionary entries naming them (ACAD_PLOTSTYLENAME's) pointing at nothing; their class is added.
int ClassOfKnownObject(DwgKitDrawing* d, std::string_view dxfName)
{
    static const std::pair<std::string_view, const char*> kKnown[] = {
        {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault"},
        {"ACDBPLACEHOLDER", "AcDbPlaceHolder"},
    };
    // The match is exact, and a name outside the table answers 0, on which the caller passes the
    // object over.
    for (const auto& [name, className] : kKnown) {
        if (dxfName != name)
            continue;
        // 1 answers a class of that name there already (an entity class): not one to keep the object by.
        const int number = DwgKitAddClassIfMissing(d, std::string(name).c_str(), className, "ObjectDBX Classes", 0,
                                                   kDwgKitProxyObject, 0);
        return number >= 500 ? number : 0;
    }
    return 0;
}

// The bytes go in as they lie in memory, without padding or a length, so whoever reads the blob
// must know the order and size of what was appended.
void AppendBytes(DwgKitBlob*& blob, const void* bytes, size_t n)
{
    if (!blob)
        blob = DwgKitBlobNew();
    const auto* first = static_cast<const uint8_t*>(bytes);
    blob->bytes.insert(blob->bytes.end(), first, first + n);
}

// A blob cursor closed however the reading ends.
struct CloseCursor {
    void operator()(DwgKitBlobCursor* c) const { DwgKitBlobClose(c); }
};
using AppendCursor = std::unique_ptr<DwgKitBlobCursor, CloseCursor>;

AppendCursor OpenAppend(DwgKitBlob*& blob)
{
    if (!blob)
        blob = DwgKitBlobNew();
    return AppendCursor(DwgKitBlobOpenAppend(blob));
}

// The cursor is a temporary that closes at the end of the statement. That matters because the
// layer index appends to the same blob directly between two strings.
void AppendCountedString(DwgKitBlob*& blob, const char* text)
{
    DwgKitBlobWriteCountedString(OpenAppend(blob).get(), text);
}

// A time stamp as the header's dates: a Julian date, days and milliseconds.
void ReadStamp(const DwgKitDxfReaderState& s, DwgKitObjectData* data)
{
    // The limit keeps the day count inside 32 bits, whose largest value is 2147483647. A value
    // beyond it, or one that is not finite, leaves the stamp as it was.
    if (!std::isfinite(s.dval) || std::fabs(s.dval) >= 2e9)
        return;
    // The cast cuts off the fraction, which then becomes milliseconds: 2451545.25 gives 2451545
    // days and 21600000 ms.
    data->stampDays = static_cast<int32_t>(s.dval);
    data->stampMs = static_cast<int32_t>((s.dval - data->stampDays) * 86400000.0);
}

// The double of the group after a clip flag, when it has the code; the file stays put otherwise.
double NextDistance(DwgKitDrawing* d, int code)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    const size_t here = s.pos;
    if (DwgKitDxfReadGroup(d) && s.code == code)
        return s.dval;
    DwgKitDxfSeek(d, here);
    return 0;
}

int ReadLayerIndex(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    // An entry is its name (8), its id buffer (360) and its index count (90), kept once the next begins.
    bool pending = false;
    std::string name;
    DwgKitHandle buffer;
    int32_t indexCount = 0;
    // Writes the entry in hand to two blobs kept in step: the buffer handle to the handles, the
    // count and then the name to the data. Doing nothing when no entry is pending makes it
    // harmless before the first name and at the end of an empty index.
    const auto flush = [&] {
        if (!pending)
            return;
        AppendHandle(data->handles, buffer);
        AppendBytes(data->data, &indexCount, sizeof indexCount);
        AppendCountedString(data->data, name.c_str());
        ++data->entryCount;
        pending = false;
    };
    const int r = ReadObject(d, o, hasXdata, [&](int code) {
        switch (code) {
        case 40: ReadStamp(s, data); break;
        case 8:
            // A new name closes the entry before it. With the groups 8 "A", 360, 90, 8 "B", entry
            // A is written when "B" arrives.
            flush();
            pending = true;
            name.assign(s.value.substr(0, 256));
            // Handle and count start afresh, so an entry without a 360 or a 90 does not inherit
            // those of the entry before.
            buffer = DwgKitHandle();
            indexCount = 0;
            break;
        case 360: buffer = s.handle; break;
        case 90: indexCount = s.i32; break;
        default: break;
        }
    });
    // No further name follows the last entry, so it is written here.
    flush();
    return r;
}

int ReadSpatialFilter(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    int matrixValues = 0;
    return ReadObject(d, o, hasXdata, [&](int code) {
        switch (code) {
        case 10:
        // Boundary points are stored flat, x then y, as raw doubles in file order.
        case 20: AppendBytes(data->data, &s.dval, sizeof s.dval); break;
        case 11: data->origin.x = s.dval; break;
        case 21: data->origin.y = s.dval; break;
        case 31: data->origin.z = s.dval; break;
        case 210: data->normal.x = s.dval; break;
        case 220: data->normal.y = s.dval; break;
        case 230: data->normal.z = s.dval; break;
        case 70: data->pointCount = s.i16; break;
        case 71: data->displayBoundary = s.i16; break;
        case 72:
            data->frontClip = s.i16;
            // Code 40 also carries the matrix values. Taking the distance together with its flag
            // keeps it out of the matrix, where it would shift each later value by one place.
            if (data->frontClip)
                data->frontDistance = NextDistance(d, 40);
            break;
        case 73:
            data->backClip = s.i16;
            if (data->backClip)
                data->backDistance = NextDistance(d, 41);
            break;
        case 40: {
            // Two transforms of four rows and three columns, each given column by column.
            if (matrixValues >= 24)
                break;
            // The first 12 values fill the inverse block transform and the next 12 the clip
            // transform.
            double* m = matrixValues < 12 ? data->inverseBlockTransform : data->clipTransform;
            const int at = matrixValues % 12;
            // The values come by column but are stored by row, three to a row. Value 5 is row 1,
            // column 1 and goes to m[4]; value 3 is row 3, column 0 and goes to m[9].
            m[(at % 4) * 3 + at / 4] = s.dval;
            ++matrixValues;
            break;
        }
        default: break;
        }
    });
}

int ReadFieldObject(DwgKitDrawing* d, int cls, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    // The kind is the number this drawing gives the class, so it can differ from one drawing to
    // the next.
    o->kind = d->classCodes[cls];
    switch (cls) {
    case kDwgKitClassDictionaryVar:
        return ReadObject(d, o, hasXdata, [&](int code) {
            if (code == 280)
                data->schema = s.i16;
            else if (code == 1)
                DwgKitCopyText(data->value, sizeof data->value, s.value.data(), s.value.size());
        });
    case kDwgKitClassLayerIndex: return ReadLayerIndex(d, o, data, hasXdata);
    case kDwgKitClassSortentsTable:
        return ReadObject(d, o, hasXdata, [&](int code) {
            if (code == 330) {
                data->block = s.handle;
            } else if (code == 331) {
                // Entities (331) and their sort handles (5) go to two separate blobs, each in file
                // order; the entry count follows the 331 groups.
                AppendHandle(data->handles, s.handle);
                ++data->entryCount;
            } else if (code == 5) {
                AppendHandle(data->data, s.handle);
            }
        });
    case kDwgKitClassSpatialFilter: return ReadSpatialFilter(d, o, data, hasXdata);
    case kDwgKitClassSpatialIndex:
        return ReadObject(d, o, hasXdata, [&](int code) {
            // Of a spatial index only the time stamp is kept besides the common groups.
            if (code == 40)
                ReadStamp(s, data);
        });
    // Other classes keep just what the shared loop stores in the record.
    default: return ReadObject(d, o, hasXdata, [](int) {});
    }
}

// A zombie or proxy object keeps the data bits and object ids of its class, numbered as the class list
// numbers it. One whose class the drawing lacks, or a class read into records of its own, is passed over.
int ReadProxyObject(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    o->kind = kDwgKitObjProxy;
    int32_t classNumber = 0;
    // Opened at the first reference and kept open for the following ones, so an object without
    // references gets no id blob.
    AppendCursor ids;
    const int r = ReadObject(d, o, hasXdata, [&](int code) {
        if (code == 91) {
            classNumber = s.i32;
        } else if (code == 93) {
            data->dataBits = s.i32;
        } else if (code == 310) {
            uint8_t bytes[255];
            int n = 0;
            // 510 hex digits are 255 bytes, the size of the buffer.
            const std::string hex(s.value.substr(0, 510));
            DwgKitHexToBytes(hex.c_str(), bytes, &n, 255);
            AppendBytes(data->data, bytes, static_cast<size_t>(n));
        } else if (code >= 330 && code <= 369) {
            if (!ids)
                ids = OpenAppend(data->ids);
            DwgKitHandleRef ref;
            ref.handle = s.handle;
            // The group code tells what sort of reference this is, so that is stored along with
            // the handle.
            ref.kind = DwgKitDxfReferenceOfCode(code);
            DwgKitBlobWriteHandleRef(ids.get(), ref);
            ++data->idCount;
        }
    });
    // The cursor must be closed before the data, and with it the blob it writes to, can be freed
    // below.
    ids.reset();
    const DwgKitClassRecord* cls = DwgKitFindClassByNumber(d, classNumber);
    // A code of 0 stands for a class the drawing does not have; skipping it keeps a missing class
    // number, also 0, from matching.
    const bool known = std::any_of(std::begin(d->classCodes), std::end(d->classCodes),
                                   [&](int16_t code) { return code != 0 && code == classNumber; });
    if (r == 1 && cls != nullptr && cls->itemKind == kDwgKitProxyObject && !known) {
        o->kind = static_cast<int16_t>(classNumber);
        data->classNumber = static_cast<int16_t>(classNumber);
        // The size in bits comes from the file and is held to what really arrived. With 10 bytes
        // stored, a claim of 75 bits stays, 100 becomes 80 and -1 becomes 0. The 64-bit product
        // cannot overflow on the way.
        const int64_t stored = data->data ? static_cast<int64_t>(data->data->bytes.size()) * 8 : 0;
        data->dataBits = static_cast<int32_t>(std::clamp<int64_t>(data->dataBits, 0, stored));
        return 1;
    }
    if (r != 1)
        return r;
    DwgKitFreeObjectData(o, data);
    // The object's groups are already consumed, so after -1 the caller can go on with the next
    // object.
    return -1;
}

} // namespace

int DwgKitDxfPeekObjectType(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    size_t here = s.pos;
    if (!DwgKitDxfReadGroup(d))
        return 0;
    // The seek moves the position back, but the code and value of the group just read stay in the
    // state and are used below.
    DwgKitDxfSeek(d, here);
    std::string_view v = s.value;
    if (v == "ENDSEC" || s.code != 0)
        return 0;
    if (v == "DICTIONARY")
        return kDwgKitObjDictionary;
    if (v == "MLINESTYLE")
        return kDwgKitObjMlineStyle;
    if (v == "CLASS")
        return 34;
    if (v == "GROUP")
        return kDwgKitObjGroup;
    // The number of this type depends on the drawing's classes. It is 0 when the class is absent,
    // and the name then goes through the tests that follow.
    if (v == "XRECORD" && DwgKitXrecordTypeCode(d))
        return DwgKitXrecordTypeCode(d);
    if (v == "IDBUFFER" && DwgKitIdBufferTypeCode(d))
        return DwgKitIdBufferTypeCode(d);
    if (const int cls = DwgKitDxfFieldClassOfName(d, v); cls >= 0)
        return d->classCodes[cls];
    // Names not told apart here share the proxy type; the class reader looks at the name again to
    // sort them.
    return kDwgKitObjProxy;
}

int DwgKitDxfReadDictionary(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    o->kind = kDwgKitObjDictionary;
    DwgKitObjectDefaults(d, o, data);
    // The item blob is made at once, so a dictionary without entries has an empty blob, not a null
    // one.
    data->items = DwgKitBlobNew();
    DwgKitDicItem item;
    bool pending = false;
    return ReadObject(d, o, hasXdata, [&](int code) {
        if (code == 280) {
            data->hardOwner = s.i16;
        } else if (code == 3) {
            // Starting from a fresh item keeps the end of a longer earlier name out of the 64 name
            // bytes stored for this one.
            item = DwgKitDicItem();
            DwgKitCopyText(item.name, sizeof item.name, s.value.data(), s.value.size());
            // An entry is stored only when its handle follows. A name followed by another name is
            // replaced, and a handle without a name is ignored.
            pending = true;
        } else if ((code == 350 || code == 360) && pending) {
            item.handle = s.handle;
            // Entries have a fixed size of 72 bytes, 64 of name and 8 of handle, so entry 2 starts
            // at byte 144.
            data->items->bytes.insert(data->items->bytes.end(), reinterpret_cast<uint8_t*>(item.name),
                                      reinterpret_cast<uint8_t*>(item.name) + 64);
            data->items->bytes.insert(data->items->bytes.end(), item.handle.b, item.handle.b + 8);
            ++data->entryCount;
            pending = false;
        }
    });
}

int DwgKitDxfReadGroupObject(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    o->kind = kDwgKitObjGroup;
    DwgKitObjectDefaults(d, o, data);
    return ReadObject(d, o, hasXdata, [&](int code) {
        switch (code) {
        case 300:
            DwgKitCopyText(data->groupDescription, sizeof data->groupDescription, s.value.data(), s.value.size());
            break;
        case 70: data->unnamed = s.i16; break;
        case 71: data->selectable = s.i16; break;
        case 340:
            // Members keep their file order, and the count grows with each handle stored.
            AppendHandle(data->members, s.handle);
            ++data->memberCount;
            break;
        default: break;
        }
    });
}

// Reads an object whose type hangs on the drawing's classes. The tests run from the special to the
// general: xrecord, id buffer, image classes, classes with fields of their own, stored proxies,
// and last any object class of the drawing, kept as a proxy stream. Record and data are reset
// first, so nothing they held before is kept or freed here.
int DwgKitDxfReadClassObject(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    int kind = DwgKitDxfPeekObjectType(d);
    *data = DwgKitObjectData();
    *o = DwgKitObjectRecord();
    // Both sides are 0 when there is no object to read and the drawing has no such class, hence
    // the second test.
    if (kind == DwgKitXrecordTypeCode(d) && kind != 0) {
        o->kind = static_cast<int16_t>(kind);
        data->data = DwgKitBlobNew();
        DwgKitBlobCursor* c = DwgKitBlobOpenWrite(data->data);
        auto item = std::make_unique<DwgKitGroupItem>();
        int r = ReadObject(d, o, hasXdata, [&](int code) {
            *item = DwgKitGroupItem();
            item->code = static_cast<int16_t>(code);
            if ((code >= 1 && code <= 9) || code == 102) {
                DwgKitCopyText(item->text, sizeof item->text, s.value.data(), s.value.size());
            } else if (code >= 10 && code <= 19) {
                // A point is one item under the code of its x: groups 11, 21 and 31 become a
                // single item with code 11.
                item->point.x = s.dval;
                size_t here = s.pos;
                if (DwgKitDxfReadGroup(d) && s.code == code + 10) {
                    item->point.y = s.dval;
                    // Once y is taken the return point moves behind it, so a missing z gives back
                    // only the group that was looked at, and z keeps its default.
                    here = s.pos;
                    if (DwgKitDxfReadGroup(d) && s.code == code + 20)
                        item->point.z = s.dval;
                    else
                        DwgKitDxfSeek(d, here);
                } else {
                    // Without a matching y, the group read ahead is put back to be stored as an
                    // item of its own.
                    DwgKitDxfSeek(d, here);
                }
            } else if ((code >= 40 && code <= 59) || (code >= 140 && code <= 147)) {
                item->real = s.dval;
            } else if ((code >= 60 && code <= 79) || (code >= 170 && code <= 175)) {
                item->i16 = s.i16;
            } else if (code >= 90 && code <= 99) {
                item->i32 = s.i32;
            } else if (code >= 310 && code <= 319) {
                int n = 0;
                // At most 255 bytes fit the item, whose length is a single byte, so the hex text
                // is cut at 510 digits.
                std::string hex(s.value.substr(0, 510));
                DwgKitHexToBytes(hex.c_str(), item->binary, &n, 255);
                item->binaryLength = static_cast<uint8_t>(n);
            } else if (code >= 330 && code <= 369) {
                item->handle = s.handle;
            } else {
                // Codes with no place in an item, the subclass marker 100 among them, are left out
                // of the record.
                return;
            }
            DwgKitBlobWriteGroupItem(c, *item);
        });
        DwgKitBlobClose(c);
        // The length is taken after the cursor is closed, when the blob is complete, and turned
        // from bytes into bits.
        data->dataBits = static_cast<int32_t>(DwgKitBlobLength(data->data) * 8);
        return r;
    }
    if (kind == DwgKitIdBufferTypeCode(d) && kind != 0) {
        o->kind = static_cast<int16_t>(kind);
        return ReadObject(d, o, hasXdata, [&](int code) {
            if (code == 330) {
                AppendHandle(data->data, s.handle);
                ++data->idCount;
            }
        });
    }
    // Image definitions, their reactors and the raster variables.
    size_t at = s.pos;
    // The type number does not tell proxies apart, so the name itself is read. It is copied
    // because the groups read later replace the value in the reader state.
    std::string name;
    if (DwgKitDxfReadGroup(d))
        name = s.value;
    DwgKitDxfSeek(d, at);
    // A class the drawing lacks has code 0 here, which makes the test below fail and leaves the
    // object to the later branches.
    int16_t imageDef = d->classCodes[kDwgKitClassImageDef];
    int16_t imageReactor = d->classCodes[kDwgKitClassImageDefReactor];
    int16_t raster = d->classCodes[kDwgKitClassRasterVariables];
    if ((name == "IMAGEDEF" && imageDef) || (name == "IMAGEDEF_REACTOR" && imageReactor) ||
        (name == "RASTERVARIABLES" && raster)) {
        o->kind = name == "IMAGEDEF" ? imageDef : (name == "IMAGEDEF_REACTOR" ? imageReactor : raster);
        return ReadObject(d, o, hasXdata, [&](int code) {
            switch (code) {
            case 1: DwgKitCopyText(data->filePath, sizeof data->filePath, s.value.data(), s.value.size()); break;
            case 10: data->imageSize.x = s.dval; break;
            case 20: data->imageSize.y = s.dval; break;
            case 11: data->pixelSize.x = s.dval; break;
            case 21: data->pixelSize.y = s.dval; break;
            case 90: data->classVersion = s.i32; break;
            case 280: data->loaded = s.i16; break;
            case 281: data->resolutionUnits = s.i16; break;
            case 70: data->displayFrame = s.i16; break;
            case 71: data->displayQuality = s.i16; break;
            case 72: data->units = s.i16; break;
            case 330:
                if (name == "IMAGEDEF_REACTOR") {
                    // One handle is kept, the last one given. The pointer must be cleared after
                    // the free, since the append makes a new blob only for a null pointer.
                    DwgKitBlobFree(data->data);
                    data->data = nullptr;
                    AppendHandle(data->data, s.handle);
                }
                break;
            default: break;
            }
        });
    }
    if (const int cls = DwgKitDxfFieldClassOfName(d, name); cls >= 0)
        return ReadFieldObject(d, cls, o, data, hasXdata);
    if (name == "ACAD_ZOMBIE_OBJECT" || name == "ACAD_PROXY_OBJECT")
        return ReadProxyObject(d, o, data, hasXdata);
    // Objects of other classes of the drawing are kept as proxy data.
    size_t here = s.pos;
    int16_t classNumber = 0;
    if (DwgKitDxfReadGroup(d)) {
        for (DwgKitListNode* n = d->classes->first; n; n = n->next) {
            const auto& cls = DwgKitNodeRecord<DwgKitClassRecord>(n);
            // The class must be one for objects; an entity class of the same name does not count.
            // The first match in the list wins.
            if (cls.itemKind == kDwgKitProxyObject && s.value == cls.dxfName) {
                classNumber = cls.number;
                break;
            }
        }
    }
    // Only a name missing from the class list gets here, and a known one adds its class to the
    // drawing.
    if (classNumber == 0 && s.code == 0)
        classNumber = static_cast<int16_t>(ClassOfKnownObject(d, s.value));
    // The shared loop expects to read the object's group 0 itself.
    DwgKitDxfSeek(d, here);
    if (classNumber != 0) {
        o->kind = kDwgKitProxyObject;
        data->classNumber = classNumber;
        DwgKitProxyStream stream;
        DwgKitDxfBeginProxyStream(stream, kDwgKitProxyObject, classNumber);
        // Streaming a point or graphics reads further groups on its own, and the loop goes on from
        // where it stopped.
        int r = ReadObject(d, o, hasXdata, [&](int) { DwgKitDxfStreamGroup(d, stream); });
        data->data = DwgKitDxfFinishProxyStream(stream, &data->dataBits);
        // The id blob passes from the stream to the object here. The graphics blob is not handed
        // over, so it is freed below.
        data->ids = stream.ids;
        data->idCount = stream.idCount;
        DwgKitBlobFree(stream.graphics);
        return r;
    }
    // Anything else is passed over.
    if (!ReadObject(d, o, hasXdata, [](int) {}))
        return 0;
    // The common groups were read along with the rest, so the reactors gathered for the dropped
    // object have to be freed.
    DwgKitBlobFree(o->reactors);
    o->reactors = nullptr;
    return -1;
}
