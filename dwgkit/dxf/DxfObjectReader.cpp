#include "dwgkit/dxf/DxfReader.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfProxyStream.h"

#include <string>
#include <string_view>
#include <utility>

namespace {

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
    s.xdata.clear();
    if (hasXdata)
        *hasXdata = 0;
    if (!DwgKitDxfReadGroup(d) || s.code != 0)
        return 0;
    bool subclassSeen = false;
    while (true) {
        size_t before = s.pos;
        if (!DwgKitDxfReadGroup(d))
            return DwgKitLastError() == 297 || DwgKitLastError() == 298 ? 0 : 1;
        int code = s.code;
        if (code == 0) {
            DwgKitDxfSeek(d, before);
            return 1;
        }
        if (code >= 1000) {
            if (DwgKitDxfAddXdataGroup(d, code) && hasXdata)
                *hasXdata = 1;
            continue;
        }
        if (code == 5 && !subclassSeen) {
            o->handle = s.handle;
            continue;
        }
        if (code == 102 && s.value == "{ACAD_REACTORS") {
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
        if (code == 102)
            continue;
        if (code == 100)
            subclassSeen = true;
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

} // namespace

int DwgKitDxfPeekObjectType(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    size_t here = s.pos;
    if (!DwgKitDxfReadGroup(d))
        return 0;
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
    if (v == "XRECORD" && DwgKitXrecordTypeCode(d))
        return DwgKitXrecordTypeCode(d);
    if (v == "IDBUFFER" && DwgKitIdBufferTypeCode(d))
        return DwgKitIdBufferTypeCode(d);
    return kDwgKitObjProxy;
}

int DwgKitDxfReadDictionary(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    o->kind = kDwgKitObjDictionary;
    DwgKitObjectDefaults(d, o, data);
    data->items = DwgKitBlobNew();
    DwgKitDicItem item;
    bool pending = false;
    return ReadObject(d, o, hasXdata, [&](int code) {
        if (code == 280) {
            data->hardOwner = s.i16;
        } else if (code == 3) {
            item = DwgKitDicItem();
            DwgKitCopyText(item.name, sizeof item.name, s.value.data(), s.value.size());
            pending = true;
        } else if ((code == 350 || code == 360) && pending) {
            item.handle = s.handle;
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
            AppendHandle(data->members, s.handle);
            ++data->memberCount;
            break;
        default: break;
        }
    });
}

int DwgKitDxfReadClassObject(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    int kind = DwgKitDxfPeekObjectType(d);
    *data = DwgKitObjectData();
    *o = DwgKitObjectRecord();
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
                item->point.x = s.dval;
                size_t here = s.pos;
                if (DwgKitDxfReadGroup(d) && s.code == code + 10) {
                    item->point.y = s.dval;
                    here = s.pos;
                    if (DwgKitDxfReadGroup(d) && s.code == code + 20)
                        item->point.z = s.dval;
                    else
                        DwgKitDxfSeek(d, here);
                } else {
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
                std::string hex(s.value.substr(0, 510));
                DwgKitHexToBytes(hex.c_str(), item->binary, &n, 255);
                item->binaryLength = static_cast<uint8_t>(n);
            } else if (code >= 330 && code <= 369) {
                item->handle = s.handle;
            } else {
                return;
            }
            DwgKitBlobWriteGroupItem(c, *item);
        });
        DwgKitBlobClose(c);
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
    std::string name;
    if (DwgKitDxfReadGroup(d))
        name = s.value;
    DwgKitDxfSeek(d, at);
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
                    DwgKitBlobFree(data->data);
                    data->data = nullptr;
                    AppendHandle(data->data, s.handle);
                }
                break;
            default: break;
            }
        });
    }
    // Objects of other classes of the drawing are kept as proxy data.
    size_t here = s.pos;
    int16_t classNumber = 0;
    if (DwgKitDxfReadGroup(d)) {
        for (DwgKitListNode* n = d->classes->first; n; n = n->next) {
            const auto& cls = DwgKitNodeRecord<DwgKitClassRecord>(n);
            if (cls.itemKind == kDwgKitProxyObject && s.value == cls.dxfName) {
                classNumber = cls.number;
                break;
            }
        }
    }
    if (classNumber == 0 && s.code == 0)
        classNumber = static_cast<int16_t>(ClassOfKnownObject(d, s.value));
    DwgKitDxfSeek(d, here);
    if (classNumber != 0) {
        o->kind = kDwgKitProxyObject;
        data->classNumber = classNumber;
        DwgKitProxyStream stream;
        DwgKitDxfBeginProxyStream(stream, kDwgKitProxyObject, classNumber);
        int r = ReadObject(d, o, hasXdata, [&](int) { DwgKitDxfStreamGroup(d, stream); });
        data->data = DwgKitDxfFinishProxyStream(stream, &data->dataBits);
        data->ids = stream.ids;
        data->idCount = stream.idCount;
        DwgKitBlobFree(stream.graphics);
        return r;
    }
    // Anything else is passed over.
    if (!ReadObject(d, o, hasXdata, [](int) {}))
        return 0;
    DwgKitBlobFree(o->reactors);
    o->reactors = nullptr;
    return -1;
}
