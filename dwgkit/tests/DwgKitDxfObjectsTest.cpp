// The DXF objects that keep fields of their own, proxy objects and owners: read from a DXF file,
// written to DXF and DWG and read back with the same fields; ezdxf's audit has nothing to mend.
#include "DwgKitEzdxf.h"
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"

#include <cstdio>
#include <sstream>

namespace {

std::string FixturePath()
{
    return std::string(DWGKIT_TEST_DIR) + "/regressions/dxf_fuzz/field_objects_AC1014.dxf";
}

std::string HandleText(const DwgKitHandle& h)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(h.Value()));
    return buffer;
}

// The handles of a blob of 8-byte handles.
std::string Handles(DwgKitBlob* blob)
{
    std::string text;
    DwgKitBlobCursor* c = DwgKitBlobOpenRead(blob);
    DwgKitHandle h;
    while (c && DwgKitBlobReadHandle(c, &h))
        text += HandleText(h) + " ";
    DwgKitBlobClose(c);
    return text;
}

// What a drawing holds of the objects 2A to 30, field by field, the kinds by their class names.
std::string Describe(DwgKitDrawing* d)
{
    std::ostringstream out;
    for (uint64_t value = 0x2A; value <= 0x31; ++value) {
        DwgKitObjectRecord o;
        DwgKitObjectData data;
        out << std::hex << value << std::dec << ": ";
        if (!DwgKitFindObjectByHandle(d, DwgKitHandle::FromValue(value), &o, &data)) {
            out << "none\n";
            continue;
        }
        const DwgKitClassRecord* cls = DwgKitFindClassByNumber(d, o.kind);
        out << (cls ? cls->dxfName : "?");
        if (o.kind == d->classCodes[kDwgKitClassDictionaryVar])
            out << " " << data.schema << " " << data.value;
        if (o.kind == d->classCodes[kDwgKitClassLayerIndex] || o.kind == d->classCodes[kDwgKitClassSpatialIndex])
            out << " stamp " << data.stampDays << "+" << data.stampMs;
        if (o.kind == d->classCodes[kDwgKitClassLayerIndex]) {
            out << " entries " << data.entryCount << " buffers " << Handles(data.handles);
            DwgKitBlobCursor* c = DwgKitBlobOpenRead(data.data);
            int32_t count = 0;
            char name[257];
            while (c && DwgKitBlobRead(c, &count, 4) && DwgKitBlobReadCountedString(c, name, sizeof name))
                out << name << "=" << count << " ";
            DwgKitBlobClose(c);
        }
        if (o.kind == d->classCodes[kDwgKitClassSortentsTable])
            out << " block " << HandleText(data.block) << " entities " << Handles(data.handles) << "sorts "
                << Handles(data.data);
        if (o.kind == d->classCodes[kDwgKitClassSpatialFilter]) {
            out << " points " << data.pointCount << " (";
            DwgKitBlobCursor* c = DwgKitBlobOpenRead(data.data);
            double v = 0;
            while (c && DwgKitBlobRead(c, &v, sizeof v))
                out << v << " ";
            DwgKitBlobClose(c);
            out << ") origin " << data.origin.x << "," << data.origin.y << " normal " << data.normal.z << " display "
                << data.displayBoundary << " front " << data.frontClip << "@" << data.frontDistance << " back "
                << data.backClip << " transforms";
            for (const double* m : {data.inverseBlockTransform, data.clipTransform})
                for (int i = 0; i < 12; ++i)
                    out << " " << m[i];
        }
        if (cls && std::string(cls->dxfName) == "WIPEOUTVARIABLES") {
            out << " bits " << data.dataBits << " ids " << data.idCount << " (";
            DwgKitBlobCursor* c = DwgKitBlobOpenRead(data.ids);
            DwgKitHandleRef ref;
            while (c && DwgKitBlobReadHandleRef(c, &ref))
                out << HandleText(ref.handle) << "/" << int(ref.kind) << " ";
            DwgKitBlobClose(c);
            out << ")";
        }
        out << "\n";
    }
    return out.str();
}

} // namespace

TEST_F(DwgKitTest, FieldObjectsAndProxyObjectsKeepTheirFieldsThroughDxfAndDwg)
{
    DrawingPtr d(DwgKitLoadDrawing(FixturePath().c_str(), 1));
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    const std::string read = Describe(d.get());
    // Layer 0 then RAILS; sort handles in their entities' order; the first transform column by column;
    // the proxy's 20 bits of its three bytes and its ids as a soft and a hard owner's pointer.
    EXPECT_EQ(read,
              "2a: DICTIONARYVAR 0 STANDARD\n"
              "2b: LAYER_INDEX stamp 2451544+43200000 entries 2 buffers 0 0 0=3 RAILS=7 \n"
              "2c: OBJECT_PTR\n"
              "2d: SORTENTSTABLE block 1F entities 50 51 sorts 60 61 \n"
              "2e: SPATIAL_FILTER points 2 (1 2 3 4 ) origin 5,6 normal 1 display 1 front 1@2.5 back 0 transforms"
              " 10 14 18 11 15 19 12 16 20 13 17 21 22 26 30 23 27 31 24 28 32 25 29 33\n"
              "2f: SPATIAL_INDEX stamp 2451545+21600000\n"
              "30: WIPEOUTVARIABLES bits 20 ids 2 (2A/4 2F/3 )\n"
              "31: none\n");

    for (const int form : {kDwgKitAsciiDxf, kDwgKitDwg}) {
        SCOPED_TRACE(form);
        const std::string path = Path(form == kDwgKitDwg ? "objects.dwg" : "objects.dxf");
        ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), form, kDwgKitAC1014, 0, 6, 1, 1), 1) << DwgKitLastError();
        DrawingPtr back(DwgKitLoadDrawing(path.c_str(), 1));
        ASSERT_NE(back, nullptr) << DwgKitLastError();
        EXPECT_EQ(Describe(back.get()), read);
    }
}

// Dictionaries and objects whose owner names nothing the file holds are given the root dictionary:
// ezdxf's audit would delete them.
TEST_F(DwgKitTest, ObjectsWhoseOwnerIsGoneAreOwnedByTheRootInDxf)
{
    DrawingPtr d(DwgKitLoadDrawing(FixturePath().c_str(), 1));
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    const std::string path = Path("owners.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitAsciiDxf, kDwgKitAC1014, 0, 6, 1, 1), 1)
        << DwgKitLastError();
    std::string text = ReadFileText(path);
    std::erase(text, '\r');
    const std::string root = HandleText(d->namedObjectDict);
    const size_t orphan = text.find("DICTIONARY\n  5\n32\n");
    ASSERT_NE(orphan, std::string::npos);
    EXPECT_EQ(text.substr(orphan, text.find("100\nAcDbDictionary", orphan) - orphan),
              "DICTIONARY\n  5\n32\n102\n{ACAD_REACTORS\n330\n99\n102\n}\n330\n" + root + "\n");
    if (!EzdxfAvailable())
        GTEST_SKIP() << "ezdxf is not installed";
    std::vector<std::string> fixes;
    EXPECT_EQ(RunEzdxfScript("fixes " + path, &fixes), 0);
    EXPECT_EQ(::testing::PrintToString(fixes), "{}");
}
