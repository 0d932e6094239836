// Outside checks with the ezdxf library: it reads and audits the files we write, and we read the
// files it writes.
#include "DwgKitDrawingBuilder.h"
#include "DwgKitEzdxf.h"
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

bool gFlat = false;

std::string Pt(const DwgKitPoint3& p)
{
    return "(" + EzdxfNumber(p.x) + "," + EzdxfNumber(p.y) + "," + EzdxfNumber(gFlat ? 0 : p.z) + ")";
}

double Degrees(double radians)
{
    double d = std::fmod(radians * 180.0 / M_PI, 360.0);
    return d < 0 ? d + 360.0 : d;
}

std::string LayerName(DwgKitDrawing* d, const DwgKitHandle& h)
{
    DwgKitListNode* n = DwgKitIndexLookup(d, h);
    return n ? DwgKitNodeRecord<DwgKitLayerRecord>(n).name : "?";
}

// The model-space entities in the helper script's form, sorted.
std::vector<std::string> Canonical(DwgKitDrawing* d)
{
    std::vector<std::string> out;
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    std::string pline;
    double elevation = 0;
    bool in3d = false, inPline = false;
    for (DwgKitListNode* n = d->modelSpace->first; n; n = n->next) {
        DwgKitUnpackEntity(n, &c, &data);
        std::string s = LayerName(d, c.layer) + " ";
        switch (c.type) {
        case kDwgKitLine: out.push_back(s + "LINE " + Pt(data.line.start) + Pt(data.line.end)); break;
        case kDwgKitCircle: out.push_back(s + "CIRCLE " + Pt(data.circle.centre) + EzdxfNumber(data.circle.radius)); break;
        case kDwgKitArc:
            out.push_back(s + "ARC " + Pt(data.arc.centre) + EzdxfNumber(data.arc.radius) + " " +
                          EzdxfNumber(Degrees(data.arc.startAngle)) + " " + EzdxfNumber(Degrees(data.arc.endAngle)));
            break;
        case kDwgKitPoint: out.push_back(s + "POINT " + Pt(data.point.position)); break;
        case kDwgKitText:
            out.push_back(s + "TEXT " + data.textValue + " " + Pt(data.text.insertion) + EzdxfNumber(data.text.height));
            break;
        case kDwgKitSolid:
        case kDwgKit3dFace: {
            s += c.type == kDwgKitSolid ? "SOLID " : "3DFACE ";
            const DwgKitPoint3* corners = c.type == kDwgKitSolid ? data.corners.corner : data.face.corner;
            for (int i = 0; i < 4; ++i)
                s += Pt(corners[i]);
            out.push_back(s);
            break;
        }
        case kDwgKitDimension: out.push_back(s + "DIMENSION " + Pt(data.dimension.def10)); break;
        case kDwgKitMline:
            out.push_back(s + "MLINE " + std::to_string(data.mline.vertexCount) + " " + Pt(data.mline.start));
            break;
        case kDwgKitLeader: {
            s += "LEADER ";
            DwgKitBlobCursor* cur = DwgKitBlobOpenRead(data.leader.vertices);
            DwgKitPoint3 p;
            while (DwgKitBlobReadPoint3(cur, &p))
                s += Pt(p);
            DwgKitBlobClose(cur);
            out.push_back(s);
            break;
        }
        case kDwgKitInsert: {
            DwgKitListNode* b = DwgKitIndexLookup(d, data.insert.block);
            out.push_back(s + "INSERT " + DwgKitNodeRecord<DwgKitBlockHeaderRecord>(b).name + " " +
                          Pt(data.insert.insertion));
            break;
        }
        case kDwgKitPolyline:
            in3d = (data.polyline.flags & 8) != 0;
            elevation = data.polyline.elevation;
            pline = s + (in3d ? "PLINE3D " : "PLINE ") + ((data.polyline.flags & 1) ? "closed " : "");
            inPline = true;
            break;
        case kDwgKitVertex:
            if (inPline) {
                DwgKitPoint3 p = data.vertex.location;
                if (!in3d)
                    p.z = elevation;
                pline += Pt(p) + "b" + EzdxfNumber(data.vertex.bulge);
            }
            break;
        case kDwgKitSeqend:
            if (inPline)
                out.push_back(pline);
            inPline = false;
            break;
        default:
            if (c.type == DwgKitHatchTypeCode(d)) {
                out.push_back(s + "HATCH " + data.hatch.pattern + " " + std::to_string(data.hatch.pathCount) + " " +
                              std::to_string(data.hatch.solid));
                break;
            }
            if (c.type == DwgKitLwPolylineTypeCode(d)) {
                const DwgKitLwPolylineData& l = data.lwpolyline;
                s += std::string("PLINE ") + ((l.flags & kDwgKitLwClosed) ? "closed " : "");
                for (const LwVertex& v : LwPolylineVertices(l))
                    s += Pt({v.point.x, v.point.y, l.elevation}) + "b" + EzdxfNumber(v.bulge);
                out.push_back(s);
            }
            break;
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

class DwgKitEzdxfWrite : public DwgKitTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(DwgKitEzdxfWrite, EzdxfReadsAndAuditsOurFiles)
{
    if (!EzdxfAvailable())
        GTEST_SKIP() << "ezdxf is not installed";
    auto [version, form] = GetParam();
    DwgKitDrawing* d = BuildSampleDrawing();
    std::string path = Path("ours.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), form, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    // What the file holds, as we read it back.
    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(back, nullptr);
    // Before AC1006 the z of an entity is its elevation, which ezdxf does not apply.
    gFlat = version < 3;
    std::vector<std::string> expected = Canonical(back);
    gFlat = false;
    DwgKitFreeDrawing(back);
    DwgKitFreeDrawing(d);
    std::vector<std::string> lines;
    ASSERT_EQ(RunEzdxfScript("read " + path + (version < 3 ? " flat" : ""), &lines), 0);
    EXPECT_EQ(Sorted(lines), expected);
}

INSTANTIATE_TEST_SUITE_P(AllVersions, DwgKitEzdxfWrite,
                         ::testing::Combine(::testing::Range(0, 7), ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(DwgKitVersionTag(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) == 1 ? "_ascii" : "_binary");
                         });

class DwgKitEzdxfRead : public DwgKitTest, public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(DwgKitEzdxfRead, WeReadEzdxfFiles)
{
    if (!EzdxfAvailable())
        GTEST_SKIP() << "ezdxf is not installed";
    auto [version, fmt] = GetParam();
    std::string path = Path("theirs.dxf");
    ASSERT_EQ(RunEzdxfScript(std::string("write ") + version + " " + fmt + " " + path, nullptr), 0);
    std::vector<std::string> lines;
    ASSERT_EQ(RunEzdxfScript("read " + path, &lines), 0);
    DwgKitDrawing* d = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(d, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    EXPECT_EQ(d->version, 4);
    EXPECT_EQ(Canonical(d), Sorted(lines));
    DwgKitHandle h;
    EXPECT_EQ(DwgKitFindBlockHeader(d, "SIGNAL", &h), 1);
    EXPECT_EQ(DwgKitBlockEntityCount(d, h), 3u);
    // What we loaded saves again and loads back the same.
    std::string again = Path("again.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, again.c_str(), 1, 6, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitDrawing* back = DwgKitLoadDrawing(again.c_str(), 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Canonical(back), Canonical(d));
    for (int version : {4, 6}) {
        ASSERT_EQ(DwgKitSaveDrawing(d, again.c_str(), 1, version, 0, 6, 1, 1), 1) << DwgKitLastError();
        std::vector<std::string> ours;
        EXPECT_EQ(RunEzdxfScript("read " + again, &ours), 0) << version;
        // R12 has no hatches, leaders or multilines.
        std::vector<std::string> expected = lines;
        if (version < 5)
            std::erase_if(expected, [](const std::string& l) {
                return l.find(" HATCH ") != std::string::npos || l.find(" LEADER ") != std::string::npos ||
                       l.find(" MLINE ") != std::string::npos;
            });
        EXPECT_EQ(Sorted(ours), Sorted(expected)) << version;
    }
    DwgKitFreeDrawing(back);
    DwgKitFreeDrawing(d);
}

INSTANTIATE_TEST_SUITE_P(Versions, DwgKitEzdxfRead,
                         ::testing::Combine(::testing::Values("R12", "R2000", "R2010", "R2018"),
                                            ::testing::Values("asc", "bin")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

TEST_F(DwgKitTest, AttachedImagesShareTheirDefinition)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    std::vector<DwgKitHandle> images;
    for (double x : {0.0, 100.0}) {
        c.type = DwgKitImageTypeCode(d);
        DwgKitEntityDefaults(d, &c, &data);
        DwgKitImageData& image = data.image;
        image.insertion = {x, 0, 0};
        image.u = {0.1, 0, 0};
        image.v = {0, 0.1, 0};
        image.width = 640;
        image.height = 480;
        image.display = 7;
        image.clipType = 1;
        image.corner1 = {-0.5, -0.5};
        image.corner2 = {639.5, 479.5};
        image.brightness = 50;
        image.contrast = 50;
        DwgKitNextHandle(d, &c.handle);
        images.push_back(c.handle);
        ASSERT_EQ(DwgKitAttachImage(d, d->modelSpace, &c, &data, "layout", "plans/layout.png", {640, 480},
                                    {0.1, 0.1}, 0),
                  1)
            << DwgKitLastError();
    }
    DwgKitEntityRecord back;
    DwgKitEntityData backData;
    ASSERT_EQ(DwgKitFindEntityByHandle(d, d->modelSpace, images[0], &back, &backData), 1);
    DwgKitHandle definition = backData.image.imageDef;
    ASSERT_EQ(DwgKitFindEntityByHandle(d, d->modelSpace, images[1], &back, &backData), 1);
    EXPECT_EQ(backData.image.imageDef, definition);
    DwgKitObjectRecord o;
    DwgKitObjectData od;
    ASSERT_EQ(DwgKitFindObjectByHandle(d, definition, &o, &od), 1);
    EXPECT_EQ(o.reactorCount, 3);
    EXPECT_STREQ(od.filePath, "plans/layout.png");

    std::string path = Path("images.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, 6, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);
    DwgKitDrawing* loaded = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(loaded, nullptr) << DwgKitLastError();
    ASSERT_EQ(DwgKitFindEntityByHandle(loaded, loaded->modelSpace, images[1], &back, &backData), 1);
    EXPECT_EQ(back.type, DwgKitImageTypeCode(loaded));
    EXPECT_EQ(backData.image.imageDef, definition);
    EXPECT_EQ(backData.image.corner2.x, 639.5);
    ASSERT_EQ(DwgKitFindObjectByHandle(loaded, definition, &o, &od), 1);
    EXPECT_STREQ(od.filePath, "plans/layout.png");
    DwgKitFreeDrawing(loaded);

    if (!EzdxfAvailable())
        GTEST_SKIP() << "ezdxf is not installed";
    std::vector<std::string> lines;
    ASSERT_EQ(RunEzdxfScript("read " + path, &lines), 0);
    EXPECT_EQ(Sorted(lines), (std::vector<std::string>{"0 IMAGE (0,0,0) plans/layout.png",
                                                       "0 IMAGE (100,0,0) plans/layout.png"}));
}

class DwgKitEzdxfDwg : public DwgKitTest, public ::testing::WithParamInterface<int> {};

// Our DWG file, read by our reader and written as DXF, is what strict ezdxf reads.
TEST_P(DwgKitEzdxfDwg, OurDwgThroughOurReaderGivesTheDxfEzdxfReads)
{
    if (!EzdxfAvailable())
        GTEST_SKIP() << "ezdxf is not installed";
    int version = GetParam();
    DrawingPtr d(BuildSampleDrawing());
    std::string dwg = Path("ours.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), dwg.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DrawingPtr back(DwgKitLoadDrawing(dwg.c_str(), 1));
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    std::string dxf = Path("from_dwg.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(back.get(), dxf.c_str(), kDwgKitAsciiDxf, kDwgKitAC1009, 0, 6, 1, 1), 1);
    std::vector<std::string> lines;
    ASSERT_EQ(RunEzdxfScript("read " + dxf, &lines), 0);
    EXPECT_EQ(Sorted(lines), Canonical(back.get()));
}

INSTANTIATE_TEST_SUITE_P(Versions, DwgKitEzdxfDwg, ::testing::Range(0, 7),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });

namespace {

// The version, corners and data of the first OLE frame of model space.
std::string OleFrame(DwgKitDrawing* d)
{
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    for (DwgKitListNode* n = d->modelSpace->first; n; n = n->next) {
        if (!DwgKitUnpackEntity(n, &c, &data) || c.type != DwgKitOle2FrameTypeCode(d))
            continue;
        const DwgKitOle2FrameData& o = data.ole;
        std::string s = std::to_string(o.version) + " " + EzdxfNumber(o.corner1.x) + "," + EzdxfNumber(o.corner1.y) + " " +
                        EzdxfNumber(o.corner2.x) + "," + EzdxfNumber(o.corner2.y) + " ";
        if (o.data)
            s += std::string(o.data->bytes.begin(), o.data->bytes.end());
        return s;
    }
    return "none";
}

} // namespace

// Every entity type and class object, through an R14 DWG and our reader, gives R14 DXF that strict
// ezdxf reads, OLE frame included; our DXF reader takes the frame back whole.
TEST_F(DwgKitTest, EveryR14EntityThroughOurDwgReadsInEzdxf)
{
    if (!EzdxfAvailable())
        GTEST_SKIP() << "ezdxf is not installed";
    DrawingPtr d(BuildEveryR13Entity());
    std::string dwg = Path("every.dwg"), dxf = Path("every.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), dwg.c_str(), kDwgKitDwg, kDwgKitAC1014, 0, 6, 1, 1), 1) << DwgKitLastError();
    DrawingPtr back(DwgKitLoadDrawing(dwg.c_str(), 1));
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    ASSERT_EQ(DwgKitSaveDrawing(back.get(), dxf.c_str(), kDwgKitAsciiDxf, kDwgKitAC1014, 0, 6, 1, 1), 1);
    std::vector<std::string> lines;
    ASSERT_EQ(RunEzdxfScript("read " + dxf, &lines), 0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0 OLE2FRAME"), lines.end());
    DrawingPtr fromDxf(DwgKitLoadDrawing(dxf.c_str(), 1));
    ASSERT_NE(fromDxf, nullptr) << DwgKitLastError();
    EXPECT_NE(OleFrame(d.get()), "none");
    EXPECT_EQ(OleFrame(back.get()), OleFrame(d.get()));
    EXPECT_EQ(OleFrame(fromDxf.get()), OleFrame(d.get()));
}

// The R14 objects of a drawing read from a later DXF name their owner: ezdxf's audit keeps the
// placeholder that a dictionary with a default holds (it removes one whose owner is not valid).
TEST_F(DwgKitTest, PlaceholderObjectsKeepTheirOwnerInR14Dxf)
{
    if (!EzdxfAvailable())
        GTEST_SKIP() << "ezdxf is not installed";
    const std::string source = Path("ezdxf_r2000.dxf"), out = Path("ours_r14.dxf");
    ASSERT_EQ(RunEzdxfScript("write R2000 asc " + source, nullptr), 0);
    std::string r14 = ReadFileText(source);
    r14.replace(r14.find("AC1015"), 6, "AC1014");
    std::ofstream(source, std::ios::binary) << r14;
    DrawingPtr d(DwgKitLoadDrawing(source.c_str(), 1));
    ASSERT_NE(d, nullptr) << DwgKitLastError();
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), out.c_str(), kDwgKitAsciiDxf, kDwgKitAC1014, 0, 6, 1, 1), 1) << DwgKitLastError();
    std::string text = ReadFileText(out);
    std::erase(text, '\r');
    ASSERT_NE(text.find("ACDBPLACEHOLDER"), std::string::npos);
    std::vector<std::string> fixes;
    EXPECT_EQ(RunEzdxfScript("fixes " + out, &fixes), 0);
    for (const std::string& fix : fixes)
        EXPECT_EQ(fix.find("ACDBPLACEHOLDER"), std::string::npos) << fix;
    // Its owner is the dictionary with a default that holds it as "Normal".
    auto lineAfter = [&](const std::string& head) {
        const size_t at = text.find(head);
        return at == std::string::npos ? std::string("?")
                                       : text.substr(at + head.size(), text.find('\n', at + head.size()) - at - head.size());
    };
    const std::string handle = lineAfter("ACDBPLACEHOLDER\n  5\n");
    const std::string owner = lineAfter("ACDBPLACEHOLDER\n  5\n" + handle + "\n330\n");
    const size_t dictionary = text.find("ACDBDICTIONARYWDFLT\n  5\n" + owner + "\n");
    ASSERT_NE(dictionary, std::string::npos) << owner;
    EXPECT_NE(text.find("Normal\n350\n" + handle + "\n", dictionary), std::string::npos);
}

// A proxy entity read from a DWG keeps its data bits as they came, line breaks, NULs and all: an R14
// DXF carries them as binary chunks that we and ezdxf read back, and that come back byte for byte.
TEST_F(DwgKitTest, DwgProxyDataGoesIntoR14DxfAsBinaryChunks)
{
    DrawingPtr d(DwgKitNewDrawing(nullptr));
    ASSERT_NE(d, nullptr);
    std::vector<uint8_t> bits;
    for (int i = 0; i < 300; ++i)
        bits.push_back(static_cast<uint8_t>(i * 7 + (i % 3 == 0 ? 10 : 13)));
    bits[5] = '\n';
    bits[6] = 0;
    const std::vector<uint8_t> graphics = {8, 0, 0, 0, 0, 0, 0, 0, '\r', '\n', 0, 0xFF};
    {
        DwgKitEntityRecord c;
        DwgKitEntityData data;
        c.type = kDwgKitProxyEntity;
        DwgKitEntityDefaults(d.get(), &c, &data);
        data.proxy.proxyClassId = kDwgKitProxyEntity;
        data.proxy.dataBits = static_cast<int32_t>(bits.size() * 8 - 3);
        data.proxy.stream = DwgKitBlobNew();
        data.proxy.stream->bytes = bits;
        data.proxy.graphics = DwgKitBlobNew();
        data.proxy.graphics->bytes = graphics;
        DwgKitNextHandle(d.get(), &c.handle);
        ASSERT_EQ(DwgKitAddEntity(d.get(), d->modelSpace, &c, &data), 1) << DwgKitLastError();
    }
    const std::string out = Path("proxy_r14.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), out.c_str(), kDwgKitAsciiDxf, kDwgKitAC1014, 0, 6, 1, 1), 1)
        << DwgKitLastError();
    DrawingPtr back(DwgKitLoadDrawing(out.c_str(), 1));
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    ASSERT_EQ(DwgKitListCount(back->modelSpace), 1u);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    DwgKitEntityRewind(back->modelSpace);
    ASSERT_EQ(DwgKitEntityNext(back->modelSpace, &c, &data), 1);
    ASSERT_NE(data.proxy.stream, nullptr);
    EXPECT_EQ(data.proxy.stream->bytes, bits);
    EXPECT_EQ(data.proxy.dataBits, static_cast<int32_t>(bits.size() * 8 - 3));
    ASSERT_NE(data.proxy.graphics, nullptr);
    EXPECT_EQ(data.proxy.graphics->bytes, graphics);
    // Written again, the same chunks.
    const std::string again = Path("proxy_again.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(back.get(), again.c_str(), kDwgKitAsciiDxf, kDwgKitAC1014, 0, 6, 1, 1), 1);
    const auto chunks = [](const std::string& text) {
        const size_t from = text.find("AcDbProxyEntity");
        return text.substr(from, text.find("\n 94\n", from) - from);
    };
    EXPECT_EQ(chunks(ReadFileText(again)), chunks(ReadFileText(out)));

    if (!EzdxfAvailable())
        GTEST_SKIP() << "ezdxf is not installed";
    std::vector<std::string> fixes;
    EXPECT_EQ(RunEzdxfScript("fixes " + out, &fixes), 0);
    EXPECT_TRUE(fixes.empty()) << fixes.front();
}
